// The bar's creation, its items and the item operations hosts call by name.
#include "controls/bars/motor_barra.h"

#include "controls/bars/medidor_texto.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace bars {

namespace {

// Slots 0 to 18 are the fixed-policy capacity and line up with the 19 base pictures.
constexpr int kSlotsFijos = 19;
constexpr int kUltimoSlotFijo = 18;

struct FilaDefecto
{
    const char *nombre;
    const char *titulo;
    const char *ayuda;
};

// Row i sits at slot i after `ClearItems`, and the order matches `kBaseIconos`, so each standard
// button's name selects the base picture at its own position.
constexpr FilaDefecto kBotonesEstandar[] = {
    {"NUEVO", "Nuevo", "Crear nuevo"},
    {"BORRAR", "Borrar", "Borrar actual"},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"PLANILLA", "Planilla", "Abrir planilla"},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso"},
    {"GRABAR", "Grabar", "Grabar cambios"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
    {"CLIENTE", "Cliente", "Seleccionar cliente"},
    {"PEDIDO", "Pedido", "Facturar desde pedido"},
    {"REMITO", "Remito", "Facturar desde remito"},
    {"CAJERO", "Caja", "Opciones de caja"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio"},
    {"IMPORTAR", "Importar", "Importar datos"},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial"},
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"AJUSTES", "Ajustes", "Ajustes"},
};

struct FilaMuestra
{
    const char *nombre;
    const char *titulo;
    const char *ayuda;
};

// None of these names has a base picture, so `UsarIconoBase` falls back to each slot's position.
constexpr FilaMuestra kMuestra[] = {
    {"FILES", "Files", "Explorador"}, {"SEARCH", "Search", "Busqueda"}, {"GIT", "Source", "Control de codigo"},
    {"RUN", "Run", "Run y debug"},    {"EXT", "Ext", "Extensiones"},    {"AI", "AI", "Asistente"},
};

std::string claveItem(const std::string &nombre)
{
    return rt::UCase(rt::Trim(nombre));
}

} // namespace

MotorBarra::MotorBarra(const PoliticaBarra &politica) : politica_(politica), medidor_(std::make_shared<MedidorFijo>())
{
    // Report bars get a taller item, a wider gap, and an IMPRESORA item that is not checkable.
    if (esReporte()) {
        itemHeight_ = 840;
        itemGap_ = 120;
        impresoraCheckable_ = false;
    }

    // The elements the bar is designed with.
    Elemento cara;
    cara.width = 840;
    cara.height = 720;
    cara.visible = false;
    // Nineteen hidden 840×720 faces are placed; the icon, text, badge and bar arrays get only
    // their element 0 here.
    const int caras = kSlotsFijos; // faces 0 to 18 carry the base pictures
    for (int i = 0; i < caras; ++i)
        controles_.colocar(Arreglo::PicItem, i, cara);

    Elemento icono;
    icono.visible = false;
    icono.autoRedraw = true;
    controles_.colocar(Arreglo::ImgIcon, 0, icono);

    Elemento texto;
    texto.caption = "Nuevo";
    texto.foreColor = RGB(218, 218, 218);
    texto.opaco = false;
    texto.alineacion = AlinCentro;
    texto.visible = false;
    controles_.colocar(Arreglo::LblText, 0, texto);

    Elemento badge;
    badge.caption = "1";
    badge.backColor = RGB(0, 120, 215);
    badge.foreColor = RGB(255, 255, 255);
    badge.opaco = false;
    badge.alineacion = AlinCentro;
    badge.visible = false;
    badge.fuente = Fuente{"MS Sans Serif", 8.25f};
    controles_.colocar(Arreglo::LblBadge, 0, badge);

    Elemento barra;
    barra.backColor = RGB(58, 162, 242);
    barra.opaco = false;
    barra.visible = false;
    controles_.colocar(Arreglo::LblBar, 0, barra);

    fondoSuperficie_ = normalBackColor_;
    // Runs during construction, so a new bar already holds its slots, controls and base pictures.
    Inicializar();
}

MotorBarra::~MotorBarra() = default;

void MotorBarra::Inicializar()
{
    // Fixed policy: `items_` is sized to 19 only when empty. Otherwise `AsegurarCapacidad(18)`
    // makes the first growth, to slot 18, clearing slots 0 to 18.
    if (politica_.slotsFijos) {
        if (items_.empty())
            items_.resize(kSlotsFijos);
        indiceMaximoItems_ = kUltimoSlotFijo;
        CrearControles();
    } else {
        AsegurarCapacidad(kUltimoSlotFijo);
        CrearControles(indiceMaximoItems_);
    }
    // The controls are created first, so the faces exist when the base pictures are captured.
    CapturarIconosBase();
    AplicarFuenteTitulos();
    AcomodarBotones();
}

void MotorBarra::setMedidor(std::shared_ptr<MedidorTexto> medidor)
{
    medidor_ = std::move(medidor);
}

void MotorBarra::setTamanoSuperficie(float ancho, float alto)
{
    // The new size takes effect at once through the rearrangement.
    anchoEscala_ = ancho;
    altoEscala_ = alto;
    AcomodarBotones();
}

void MotorBarra::anunciar(const std::string &propiedad)
{
    // With no handler set, nothing is announced.
    if (propiedadCambiada)
        propiedadCambiada(propiedad);
}

void MotorBarra::repintar()
{
    // With no `invalidar` handler set, a repaint request is dropped.
    if (invalidar)
        invalidar();
}

int MotorBarra::ultimoSlot() const
{
    // The fixed policy always ends at 18; the growing policy ends at its current capacity.
    return politica_.slotsFijos ? kUltimoSlotFijo : indiceMaximoItems_;
}

// ---- Internal steps.

int MotorBarra::BuscarItem(const std::string &nombre) const
{
    // An empty or blank name never matches, not even an emptied slot. Only the used slots are
    // searched, and the first match wins. Stored names are compared upper-cased but not trimmed.
    const std::string buscado = claveItem(nombre);
    if (buscado.empty())
        return -1;
    for (int i = 0; i < cantidadItems_; ++i)
        if (rt::UCase(items_[i].Nombre) == buscado)
            return i;
    return -1;
}

void MotorBarra::LimpiarItem(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(items_.size()))
        return;
    // The slot goes back to a default `ElementoBarra`; an out-of-range slot is ignored.
    items_[slot] = ElementoBarra{};
}

void MotorBarra::AsegurarCapacidad(int slot)
{
    // The fixed policy never grows.
    if (slot < 0 || politica_.slotsFijos)
        return;
    int nuevoUltimo;
    int primeroNuevo;
    // First growth: the capacity becomes at least slot 18, and clearing starts at slot 0.
    if (indiceMaximoItems_ <= 0) {
        nuevoUltimo = std::max(kUltimoSlotFijo, slot);
        primeroNuevo = 0;
    } else {
        if (slot <= indiceMaximoItems_)
            return;
        // Doubling: 18, 37, 75, 151 ... The whole growth is checked against the
        // 16-bit range before anything is enlarged.
        long ultimo = indiceMaximoItems_;
        // From 18, slot 19 gives 37, and slot 40 goes 37 and then 75.
        while (ultimo < slot) {
            ultimo = ultimo * 2 + 1;
            if (ultimo > 32767)
                throw rt::Error::runtime(rt::errnum::Overflow);
        }
        nuevoUltimo = static_cast<int>(ultimo);
        primeroNuevo = indiceMaximoItems_ + 1;
    }
    // Covers the first growth, where a slot above 32767 skips the doubling check.
    if (nuevoUltimo > 32767)
        throw rt::Error::runtime(rt::errnum::Overflow);
    items_.resize(nuevoUltimo + 1);
    indiceMaximoItems_ = nuevoUltimo;
    // The capacity is recorded before the controls are created for it, and the new slots are
    // cleared afterwards.
    CrearControles(nuevoUltimo);
    for (int i = primeroNuevo; i <= nuevoUltimo; ++i)
        LimpiarItem(i);
}

bool MotorBarra::EsBotonEstandar(const std::string &nombre)
{
    // Only these seven start visible when the defaults are loaded.
    static const char *const kVisibles[] = {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"};
    const std::string clave = claveItem(nombre);
    return std::any_of(std::begin(kVisibles), std::end(kVisibles), [&](const char *n) { return clave == n; });
}

void MotorBarra::AgregarItemDefecto(const std::string &nombre, const std::string &titulo, const std::string &ayuda)
{
    // A full fixed bar ignores the row without any signal.
    if (politica_.slotsFijos && cantidadItems_ >= kSlotsFijos)
        return;
    AsegurarCapacidad(cantidadItems_);
    const int slot = cantidadItems_;
    ++cantidadItems_;
    // The caption is always the table's. (The face's tag, which the report set
    // also writes, is no caption source: it would give the standard buttons
    // the report buttons' captions.)
    ElementoBarra &it = items_[slot];
    it.Nombre = nombre;
    it.Titulo = titulo;
    it.Ayuda = ayuda;
    it.Visible = EsBotonEstandar(nombre);
    it.Habilitado = true;
    it.Contador = 0;
    // The face's tag is given the caption too.
    if (controles_.existe(Arreglo::PicItem, slot))
        pic(slot).tag = titulo;
}

// IMPRESORA and COMPARTIR keep their check state in bar-wide fields, so it outlives `LimpiarItem`;
// other names use the item's `Marcable`. An out-of-range slot, such as the -1 from `BuscarItem`,
// gives false.
bool MotorBarra::ItemCheckableAt(int slot) const
{
    if (slot < 0 || slot >= cantidadItems_)
        return false;
    const std::string nombre = rt::UCase(items_[slot].Nombre);
    if (nombre == "IMPRESORA")
        return impresoraCheckable_;
    if (nombre == "COMPARTIR")
        return compartirCheckable_;
    return items_[slot].Marcable;
}

bool MotorBarra::ItemCheckedAt(int slot) const
{
    if (slot < 0 || slot >= cantidadItems_)
        return false;
    const std::string nombre = rt::UCase(items_[slot].Nombre);
    if (nombre == "IMPRESORA")
        return impresoraChecked_;
    if (nombre == "COMPARTIR")
        return compartirChecked_;
    return items_[slot].Marcado;
}

void MotorBarra::SetItemCheckedAt(int slot, bool valor)
{
    // For names other than IMPRESORA and COMPARTIR, `Marcado` is written only under
    // `conAtencionYMarca`.
    if (slot < 0 || slot >= cantidadItems_)
        return;
    const std::string nombre = rt::UCase(items_[slot].Nombre);
    if (nombre == "IMPRESORA")
        impresoraChecked_ = valor;
    else if (nombre == "COMPARTIR")
        compartirChecked_ = valor;
    else if (politica_.conAtencionYMarca)
        items_[slot].Marcado = valor;
}

// ---- Built-in sets.

void MotorBarra::ClearItems()
{
    // Every slot up to the capacity is cleared, not only those in use. The capacity itself does
    // not shrink.
    for (int i = 0; i <= ultimoSlot(); ++i)
        LimpiarItem(i);
    cantidadItems_ = 0;
    indiceActivo_ = -1;
    indiceHover_ = -1;
    AcomodarBotones();
}

void MotorBarra::LoadDefaultItems()
{
    // Under `defectoEsReportes` the report set replaces the standard buttons.
    if (politica_.defectoEsReportes) {
        cargarSetReportes();
        return;
    }
    ClearItems();
    for (const FilaDefecto &f : kBotonesEstandar)
        AgregarItemDefecto(f.nombre, f.titulo, f.ayuda);
    // With `ClearItems` having run first, the 19 rows fill slots 0 to 18 in table order.
    indiceActivo_ = -1;
    AcomodarBotones();
}

void MotorBarra::LoadDefaultItemsReportes()
{
    cargarSetReportes();
}

void MotorBarra::cargarSetReportes()
{
    struct FilaReporte
    {
        const char *nombre;
        std::string titulo;
        std::string ayuda;
        int icono;
    };
    // The policy's `tituloCompartir` serves as both the caption and the help of COMPARTIR.
    const std::string compartir = politica_.tituloCompartir;
    // `icono` is the base picture's index, matching the `kBaseIconos` rows for these names.
    const FilaReporte filas[] = {
        {"PANTALLA", "Pantalla", "Enviar a pantalla", 15}, {"IMPRESORA", "Impresora", "Imprimir", 16},
        {"CONSULTAR", "Consultar", "Consultar", 3},        {"COMPARTIR", compartir, compartir, 17},
        {"CERRAR", "Cerrar", "Cerrar formulario", 7},
    };

    if (!iconosBaseCapturados_)
        CapturarIconosBase();
    // Slots 0 to 4 take the table rows in order; every later slot is cleared and hidden.
    // `ultimoSlot()` is at least 18 after construction, so the five rows always fit.
    for (int i = 0; i <= ultimoSlot(); ++i) {
        LimpiarItem(i);
        if (i >= 5) {
            items_[i].Visible = false;
            continue;
        }
        ElementoBarra &it = items_[i];
        it.Nombre = filas[i].nombre;
        it.Titulo = filas[i].titulo;
        it.Ayuda = filas[i].ayuda;
        it.Visible = true;
        it.Habilitado = true;
        it.Contador = 0;
        if (controles_.existe(Arreglo::PicItem, i)) {
            Elemento &cara = pic(i);
            // The picture is set only if that index was captured.
            if (filas[i].icono < static_cast<int>(iconosBase_.size()))
                cara.picture = iconosBase_[filas[i].icono];
            cara.tag = filas[i].titulo;
        }
    }
    // The count is always 5, and no icon folder is read for this set.
    cantidadItems_ = 5;
    indiceActivo_ = -1;
    indiceHover_ = -1;
    AcomodarBotones();
}

void MotorBarra::LoadVSCodeSample()
{
    // Each sample row goes through `AddItem`, so it is visible and not checkable.
    ClearItems();
    for (const FilaMuestra &f : kMuestra)
        AddItem(f.nombre, f.titulo, f.ayuda, false);
}

// ---- Adding and updating.

bool MotorBarra::AddItem(const std::string &BTag, const std::string &BCaption, const std::string &BToolTip,
                         bool bCheckable)
{
    const std::string nombre = rt::Trim(BTag);
    if (nombre.empty())
        return false;

    // A tag that already exists updates its slot in place (caption, help, icons) instead of adding
    // a duplicate.
    int slot = BuscarItem(nombre);
    if (slot < 0) {
        // A full fixed bar returns false.
        if (politica_.slotsFijos && cantidadItems_ >= kSlotsFijos)
            return false;
        AsegurarCapacidad(cantidadItems_);
        slot = cantidadItems_;
        ++cantidadItems_;
        // Only a new slot is enabled here; an existing slot keeps its enabled state.
        items_[slot].Habilitado = true;
    }

    ElementoBarra &it = items_[slot];
    it.Nombre = nombre;
    AsignarIconoBase(slot, nombre);
    it.Titulo = BCaption;
    // A blank tooltip falls back to the caption.
    it.Ayuda = rt::Trim(BToolTip).empty() ? BCaption : BToolTip;
    it.Visible = true;

    const std::string carpeta = ResolverCarpetaImagenes();
    // When a folder resolves, the item's PNG paths are looked up and loaded; otherwise they are
    // cleared and the base icon is used.
    if (!carpeta.empty()) {
        cargarArchivosIcono(slot, carpeta);
        CargarIconosItem(slot);
    } else {
        it.ArchivoIcono.clear();
        it.ArchivoIconoHover.clear();
        it.ArchivoIconoDeshabilitado.clear();
        it.PngCargado = false;
        UsarIconoBase(slot);
    }

    AcomodarBotones();
    // Applied after the arrangement; an existing item made non-checkable also loses its check
    // mark.
    if (politica_.conAtencionYMarca)
        SetItemCheckable(items_[slot].Nombre, bCheckable);
    return true;
}

// ---- State of one item.

void MotorBarra::SetItemBadge(const std::string &BTag, std::int32_t nCount)
{
    const int slot = BuscarItem(BTag);
    if (slot < 0)
        return;
    // A negative count is stored as 0.
    items_[slot].Contador = nCount < 0 ? 0 : nCount;
    AcomodarItem(slot);
    repintar();
}

void MotorBarra::SetItemAttention(const std::string &BTag, bool bAttention, Color nColor)
{
    if (!politica_.conAtencionYMarca)
        return;
    const int slot = BuscarItem(BTag);
    if (slot < 0)
        return;
    items_[slot].Atencion = bAttention;
    // -1 keeps the previous attention colour.
    if (nColor != -1)
        items_[slot].ColorAtencion = nColor;
    AcomodarItem(slot);
    repintar();
}

bool MotorBarra::ItemAttention(const std::string &BTag) const
{
    const int slot = BuscarItem(BTag);
    return slot >= 0 && items_[slot].Atencion;
}

void MotorBarra::SetItemAviso(const std::string &BTag, bool bAviso, Color nColor)
{
    SetItemAttention(BTag, bAviso, nColor);
}

bool MotorBarra::ItemAviso(const std::string &BTag) const
{
    return ItemAttention(BTag);
}

void MotorBarra::SetItemVisible(const std::string &BTag, bool bVisible)
{
    const int slot = BuscarItem(BTag);
    // An unchanged value skips the rearrangement. Hiding the active item clears the active index;
    // the hover index is left alone.
    if (slot < 0 || items_[slot].Visible == bVisible)
        return;
    items_[slot].Visible = bVisible;
    if (!bVisible && indiceActivo_ == slot)
        indiceActivo_ = -1;
    AcomodarBotones();
}

bool MotorBarra::ItemVisible(const std::string &BTag) const
{
    const int slot = BuscarItem(BTag);
    return slot >= 0 && items_[slot].Visible;
}

void MotorBarra::SetItemEnabled(const std::string &BTag, bool bEnabled)
{
    const int slot = BuscarItem(BTag);
    if (slot < 0 || items_[slot].Habilitado == bEnabled)
        return;
    items_[slot].Habilitado = bEnabled;
    // Disabling clears the active and hover indices. Only this item is refreshed, not the whole
    // bar.
    if (!bEnabled) {
        if (indiceActivo_ == slot)
            indiceActivo_ = -1;
        if (indiceHover_ == slot)
            indiceHover_ = -1;
    }
    RefrescarItem(slot);
}

bool MotorBarra::ItemEnabled(const std::string &BTag) const
{
    const int slot = BuscarItem(BTag);
    return slot >= 0 && items_[slot].Habilitado;
}

void MotorBarra::SetActive(const std::string &BTag)
{
    const int slot = BuscarItem(BTag);
    // Only a visible, enabled item can become active; the whole bar is then rearranged.
    if (slot < 0 || !items_[slot].Visible || !items_[slot].Habilitado)
        return;
    indiceActivo_ = slot;
    AcomodarBotones();
}

// ---- Check state.

void MotorBarra::SetItemCheckable(const std::string &BTag, bool bCheckable)
{
    if (!politica_.conAtencionYMarca)
        return;
    const int slot = BuscarItem(BTag);
    if (slot < 0)
        return;
    // Matched against the trimmed, upper-cased tag, which equals the stored name `BuscarItem` just
    // found.
    const std::string nombre = claveItem(BTag);
    if (nombre == "IMPRESORA") {
        impresoraCheckable_ = bCheckable;
        // Making an item non-checkable also clears its check, so no check can remain without a
        // check box.
        if (!bCheckable)
            impresoraChecked_ = false;
    } else if (nombre == "COMPARTIR") {
        compartirCheckable_ = bCheckable;
        if (!bCheckable)
            compartirChecked_ = false;
    } else {
        items_[slot].Marcable = bCheckable;
        if (!bCheckable)
            items_[slot].Marcado = false;
    }
    RefrescarItem(slot);
}

bool MotorBarra::ItemCheckable(const std::string &BTag) const
{
    if (!politica_.conAtencionYMarca)
        return false;
    // An unknown tag gives -1, which `ItemCheckableAt` answers with false.
    return ItemCheckableAt(BuscarItem(BTag));
}

void MotorBarra::SetItemChecked(const std::string &BTag, bool bChecked)
{
    if (!politica_.conAtencionYMarca)
        return;
    const int slot = BuscarItem(BTag);
    // A non-checkable item ignores the call.
    if (slot < 0 || !ItemCheckableAt(slot))
        return;
    SetItemCheckedAt(slot, bChecked);
    RefrescarItem(slot);
}

bool MotorBarra::ItemChecked(const std::string &BTag) const
{
    if (!politica_.conAtencionYMarca)
        return false;
    return ItemCheckedAt(BuscarItem(BTag));
}

} // namespace bars
