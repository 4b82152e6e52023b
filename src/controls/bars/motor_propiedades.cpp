// The bar's properties with their setter rules and announcements, the
// standard button properties, the style settings and the persistence in the
// host's design-time property store.
#include "controls/bars/motor_barra.h"

#include "controls/bars/almacen_propiedades.h"
#include "controls/bars/mod_util_korvel_bar.h"
#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/program_folder.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace bars {

namespace {

// Settings file read for the caption font and the system path.
const char *const kArchivoIni = "zo000do.ini";

// The 24 button prefixes: the item each addresses and the key prefix under
// which each bar keeps the pair (nullptr: not kept).
struct PrefijoBoton
{
    const char *prefijo;
    const char *item;
    const char *claveCargaUtil;
    const char *claveGuardaUtil;
    const char *claveRep;
};

// Rows are searched in order. The non-report bar reads claveCargaUtil and writes claveGuardaUtil;
// the report bar uses claveRep for both. "Consulta" has no non-report keys, so that bar never
// loads or saves it. "consultar" addresses the same CONSULTAR item and is loaded as "Consultar"
// but saved as "consultar".
constexpr PrefijoBoton kPrefijos[] = {
    {"Nuevo", "NUEVO", "Nuevo", "Nuevo", "Nuevo"},
    {"Borrar", "BORRAR", "Borrar", "Borrar", "Borrar"},
    {"Reporte", "REPORTE", "Reporte", "Reporte", "Reporte"},
    {"Consulta", "CONSULTAR", nullptr, nullptr, "Consulta"},
    {"consultar", "CONSULTAR", "Consultar", "consultar", "consultar"},
    {"Planilla", "PLANILLA", "Planilla", "Planilla", "Planilla"},
    {"Cancelar", "CANCELAR", "Cancelar", "Cancelar", "Cancelar"},
    {"Grabar", "GRABAR", "Grabar", "Grabar", "Grabar"},
    {"Cerrar", "CERRAR", "Cerrar", "Cerrar", "Cerrar"},
    {"Cliente", "CLIENTE", "Cliente", "Cliente", "Cliente"},
    {"Pedido", "PEDIDO", "Pedido", "Pedido", "Pedido"},
    {"Remito", "REMITO", "Remito", "Remito", "Remito"},
    {"Cajero", "CAJERO", "Cajero", "Cajero", "Cajero"},
    {"Caja", "CAJA", "Caja", "Caja", "Caja"},
    {"UnidadNegocio", "UNIDADNEGOCIO", "UnidadNegocio", "UnidadNegocio", "UnidadNegocio"},
    {"Importar", "IMPORTAR", "Importar", "Importar", "Importar"},
    {"ProcesarIA", "PROCESARIA", "ProcesarIA", "ProcesarIA", "ProcesarIA"},
    {"Pantalla", "PANTALLA", "Pantalla", "Pantalla", "Pantalla"},
    {"Impresora", "IMPRESORA", "Impresora", "Impresora", "Impresora"},
    {"Compartir", "COMPARTIR", "Compartir", "Compartir", "Compartir"},
    {"Ajustes", "AJUSTES", "Ajustes", "Ajustes", "Ajustes"},
    {"Cambiar", "CAMBIAR", "Cambiar", "Cambiar", "Cambiar"},
    {"Change", "CHANGE", "Change", "Change", "Change"},
    {"Caus", "CAUS", "Caus", "Caus", "Caus"},
};

// Result of buscarPropiedadBoton; prefijo stays null when the name is not a button property.
struct PropiedadBotonHallada
{
    const PrefijoBoton *prefijo = nullptr;
    bool enabled = false;
    std::string nombre; // the property's own spelling
};

// "NuevoEnabled", "consultarVisible" ... Letter case does not matter except
// that "Consulta" and "consultar" are two prefixes of one button.
PropiedadBotonHallada buscarPropiedadBoton(const std::string &propiedad)
{
    PropiedadBotonHallada r;
    const std::string p = rt::LCase(propiedad);
    for (const char *fin : {"enabled", "visible"}) {
        const std::string f = fin;
        if (p.size() <= f.size() || p.compare(p.size() - f.size(), f.size(), f) != 0)
            continue;
        const std::string pre = p.substr(0, p.size() - f.size());
        for (const PrefijoBoton &pb : kPrefijos) {
            if (rt::LCase(pb.prefijo) == pre) {
                r.prefijo = &pb;
                r.enabled = f == "enabled";
                r.nombre = std::string(pb.prefijo) + (r.enabled ? "Enabled" : "Visible");
                return r;
            }
        }
    }
    return r;
}

float aSingle(const rt::Variant &v)
{
    return static_cast<float>(v.toDouble());
}

} // namespace

// ---- Layout settings.

void MotorBarra::SetGroupGap(float valor)
{
    // Negative gaps are clamped to zero.
    groupGap_ = valor < 0 ? 0 : valor;
    AcomodarBotones();
    anunciar("GroupGap");
}

void MotorBarra::SetGroupBreakAfterTag(const std::string &valor)
{
    // Stored trimmed and upper-cased.
    groupBreakTag_ = rt::UCase(rt::Trim(valor));
    AcomodarBotones();
    anunciar("GroupBreakAfterTag");
}

void MotorBarra::SetGroupBreakTag(const std::string &valor)
{
    // The called setter announces GroupBreakAfterTag, then this alias announces its own name too;
    // the other alias setters below follow the same pattern.
    SetGroupBreakAfterTag(valor);
    anunciar("GroupBreakTag");
}

void MotorBarra::SetSoloTitulo(bool valor)
{
    // Without the caption-only policy the call is ignored and nothing is announced.
    if (!politica_.conSoloTitulo)
        return;
    soloTitulo_ = valor;
    AcomodarBotones();
    anunciar("SoloTitulo");
}

void MotorBarra::SetShowCaptions(bool valor)
{
    showCaptions_ = valor;
    AcomodarBotones();
    anunciar("ShowCaptions");
}

void MotorBarra::SetMostrarTitulo(bool valor)
{
    SetShowCaptions(valor);
    anunciar("MostrarTitulo");
}

rt::Variant MotorBarra::ConTitulo() const
{
    return rt::Variant(showCaptions_);
}

void MotorBarra::SetConTitulo(const rt::Variant &valor)
{
    SetShowCaptions(valor.toBool());
    anunciar("ConTitulo");
}

void MotorBarra::SetHorizontal(bool valor)
{
    horizontal_ = valor;
    // Choosing an orientation explicitly turns automatic orientation off.
    autoOrientacion_ = false;
    AcomodarBotones();
    anunciar("Horizontal");
}

void MotorBarra::SetModoHorizontal(bool valor)
{
    SetHorizontal(valor);
    anunciar("ModoHorizontal");
}

void MotorBarra::SetAutoOrientacion(bool valor)
{
    autoOrientacion_ = valor;
    AcomodarBotones();
    anunciar("AutoOrientacion");
}

rt::Variant MotorBarra::Enabled() const
{
    return rt::Variant(enabled_);
}

void MotorBarra::SetEnabled(const rt::Variant &valor)
{
    enabled_ = valor.toBool();
    // Disabling the bar drops the hover index, so no item stays highlighted.
    if (!enabled_)
        indiceHover_ = -1;
    AcomodarBotones();
    anunciar("Enabled");
}

void MotorBarra::SetItemHeight(float valor)
{
    itemHeight_ = valor < 480 ? 480 : valor;
    AcomodarBotones();
    anunciar("ItemHeight");
}

void MotorBarra::SetItemGap(float valor)
{
    // The report bar gets 120 whatever the value; the other bar keeps the value with a floor of
    // -300. The ButtonGap and SeparacionBotones aliases below do nothing on the report bar.
    if (esReporte())
        itemGap_ = 120; // the report toolbar has no item gap of its own
    else
        itemGap_ = valor < -300 ? -300 : valor;
    AcomodarBotones();
    anunciar("ItemGap");
}

void MotorBarra::SetButtonGap(float valor)
{
    if (esReporte())
        return;
    SetItemGap(valor);
    anunciar("ButtonGap");
}

void MotorBarra::SetSeparacionBotones(float valor)
{
    if (esReporte())
        return;
    SetItemGap(valor);
    anunciar("SeparacionBotones");
}

void MotorBarra::SetTopOffset(float valor)
{
    topOffset_ = valor;
    AcomodarBotones();
    anunciar("TopOffset");
}

void MotorBarra::SetTopBotones(float valor)
{
    SetTopOffset(valor);
    anunciar("TopBotones");
}

void MotorBarra::SetIconSize(float valor)
{
    // The report bar is fixed at 42 pixels. Otherwise a value that is not positive, NaN included,
    // is ignored without an announcement. A positive twips value whose pixel conversion is 0 or
    // less sets iconPx_ to 42, while iconSize_ keeps the value given.
    if (esReporte()) {
        iconPx_ = 42;
        iconSize_ = PixelesATwips(42);
    } else {
        if (!(valor > 0))
            return;
        iconSize_ = valor;
        const std::int16_t px = TwipsAPixeles(valor);
        iconPx_ = px > 0 ? px : std::int16_t(42);
    }
    AcomodarBotones();
    anunciar("IconSize");
}

void MotorBarra::SetIconPx(std::int16_t valor)
{
    // The report bar or a non-positive value gives 42, and the twips size is then derived from the
    // pixels.
    iconPx_ = (esReporte() || valor <= 0) ? std::int16_t(42) : valor;
    iconSize_ = PixelesATwips(iconPx_);
    AcomodarBotones();
    anunciar("IconPx");
}

void MotorBarra::SetTamanoIcono(std::int16_t valor)
{
    SetIconPx(valor);
    anunciar("TamanoIcono");
}

void MotorBarra::SetImageFolder(const std::string &valor)
{
    imageFolder_ = NormalizarCarpeta(valor);
    RefreshIcons();
    anunciar("ImageFolder");
}

void MotorBarra::SetDebugMode(bool valor)
{
    debugMode_ = valor;
    anunciar("DebugMode");
}

void MotorBarra::SetContextUserName(const std::string &valor)
{
    contextUserName_ = rt::Trim(valor);
    // A new context re-reads the style configured for the user and database and applies it,
    // replacing the three colours even if they were set by hand.
    ApplyColorStyle(static_cast<std::int16_t>(NormalizarEstilo(EstiloConfigurado())));
    anunciar("ContextUserName");
}

void MotorBarra::SetContextDbName(const std::string &valor)
{
    contextDbName_ = rt::Trim(valor);
    ApplyColorStyle(static_cast<std::int16_t>(NormalizarEstilo(EstiloConfigurado())));
    anunciar("ContextDbName");
}

void MotorBarra::SetEstiloVSCode(bool valor)
{
    // Turning the flag off only clears it; the height, gap, orientation and colours forced by
    // AplicarEstiloVSCode stay until they are changed.
    estiloVSCode_ = valor;
    if (valor)
        AplicarEstiloVSCode(showCaptions_, iconPx_);
    AcomodarBotones();
    anunciar("EstiloVSCode");
}

void MotorBarra::SetEstilo(std::int16_t valor)
{
    ApplyColorStyle(static_cast<std::int16_t>(NormalizarEstilo(valor)));
    anunciar("Estilo");
}

void MotorBarra::SetTheme(std::int16_t)
{
    // The value is not used: the palette configured for the context is re-read.
    ApplyColorStyle(static_cast<std::int16_t>(NormalizarEstilo(EstiloConfigurado())));
    anunciar("Theme");
}

void MotorBarra::SetNormalBackColor(Color valor)
{
    normalBackColor_ = valor;
    // Same surface-colour rule as ApplyColorStyle.
    fondoSuperficie_ = esReporte() ? valor : ColorNormalEfectivo();
    AcomodarBotones();
    anunciar("NormalBackColor");
}

void MotorBarra::SetActiveBackColor(Color valor)
{
    activeBackColor_ = valor;
    AcomodarBotones();
    anunciar("ActiveBackColor");
}

void MotorBarra::SetActiveBarColor(Color valor)
{
    activeBarColor_ = valor;
    AcomodarBotones();
    anunciar("ActiveBarColor");
}

// ---- Check properties.

void MotorBarra::SetImpresoraCheckable(bool valor)
{
    impresoraCheckable_ = valor;
    // Turning checkability off also unchecks. SetImpresoraChecked is ignored while the button is
    // not checkable, so checkable must be set first; the COMPARTIR pair works the same way.
    if (!valor)
        impresoraChecked_ = false;
    AcomodarBotones();
    anunciar("ImpresoraCheckable");
}

void MotorBarra::SetImpresoraChecked(bool valor)
{
    if (!impresoraCheckable_)
        return;
    impresoraChecked_ = valor;
    AcomodarBotones();
    anunciar("ImpresoraChecked");
}

void MotorBarra::SetCompartirCheckable(bool valor)
{
    compartirCheckable_ = valor;
    if (!valor)
        compartirChecked_ = false;
    AcomodarBotones();
    anunciar("CompartirCheckable");
}

void MotorBarra::SetCompartirChecked(bool valor)
{
    if (!compartirCheckable_)
        return;
    compartirChecked_ = valor;
    AcomodarBotones();
    anunciar("CompartirChecked");
}

rt::Variant MotorBarra::MensajesVisible() const
{
    return rt::Variant(mensajesVisible_);
}

void MotorBarra::SetMensajesVisible(const rt::Variant &valor)
{
    mensajesVisible_ = valor.toBool();
    anunciar("MensajesVisible");
}

rt::Variant MotorBarra::MensajeEnabled() const
{
    return rt::Variant(mensajeEnabled_);
}

void MotorBarra::SetMensajeEnabled(const rt::Variant &valor)
{
    mensajeEnabled_ = valor.toBool();
    anunciar("MensajeEnabled");
}

// ---- Standard button properties.

bool MotorBarra::EsPropiedadBoton(const std::string &propiedad)
{
    return buscarPropiedadBoton(propiedad).prefijo != nullptr;
}

void MotorBarra::AsegurarItemsDefecto()
{
    // Button properties can be read or set before any items exist, because the default items are
    // loaded on first use.
    if (cantidadItems_ < 1)
        LoadDefaultItems();
}

bool MotorBarra::LeerBotonEnabled(const std::string &nombreItem)
{
    AsegurarItemsDefecto();
    return ItemEnabled(nombreItem);
}

bool MotorBarra::LeerBotonVisible(const std::string &nombreItem)
{
    AsegurarItemsDefecto();
    return ItemVisible(nombreItem);
}

void MotorBarra::FijarBotonEnabled(const std::string &nombreItem, const rt::Variant &valor,
                                   const std::string &propiedad)
{
    AsegurarItemsDefecto();
    const bool b = valor.toBool();
    SetItemEnabled(nombreItem, b);
    anunciar(propiedad);
}

void MotorBarra::FijarBotonVisible(const std::string &nombreItem, const rt::Variant &valor,
                                   const std::string &propiedad)
{
    AsegurarItemsDefecto();
    const bool b = valor.toBool();
    SetItemVisible(nombreItem, b);
    anunciar(propiedad);
}

rt::Variant MotorBarra::PropiedadBoton(const std::string &propiedad)
{
    const PropiedadBotonHallada p = buscarPropiedadBoton(propiedad);
    // An unknown name raises a NotSupported runtime error.
    if (!p.prefijo)
        throw rt::Error::runtime(rt::errnum::NotSupported);
    return rt::Variant(p.enabled ? LeerBotonEnabled(p.prefijo->item) : LeerBotonVisible(p.prefijo->item));
}

void MotorBarra::SetPropiedadBoton(const std::string &propiedad, const rt::Variant &valor)
{
    const PropiedadBotonHallada p = buscarPropiedadBoton(propiedad);
    if (!p.prefijo)
        throw rt::Error::runtime(rt::errnum::NotSupported);
    if (p.enabled)
        FijarBotonEnabled(p.prefijo->item, valor, p.nombre);
    else
        FijarBotonVisible(p.prefijo->item, valor, p.nombre);
}

void MotorBarra::LeerPropiedadesBotones(const AlmacenPropiedades &almacen)
{
    AsegurarItemsDefecto();
    for (const PrefijoBoton &pb : kPrefijos) {
        // The key depends on the bar kind, and a null key skips the row. Each item's current state
        // is the default, so a key missing from the store leaves that item as it is.
        const char *clave = esReporte() ? pb.claveRep : pb.claveCargaUtil;
        if (!clave)
            continue;
        const std::string k = clave;
        const bool e = almacen.Leer(k + "Enabled", rt::Variant(ItemEnabled(pb.item))).toBool();
        SetItemEnabled(pb.item, e);
        const bool v = almacen.Leer(k + "Visible", rt::Variant(ItemVisible(pb.item))).toBool();
        SetItemVisible(pb.item, v);
    }
}

void MotorBarra::GuardarPropiedadesBotones(AlmacenPropiedades &almacen) const
{
    for (const PrefijoBoton &pb : kPrefijos) {
        // Mirrors the load, but with the save spellings.
        const char *clave = esReporte() ? pb.claveRep : pb.claveGuardaUtil;
        if (!clave)
            continue;
        const std::string k = clave;
        almacen.Escribir(k + "Enabled", rt::Variant(ItemEnabled(pb.item)));
        almacen.Escribir(k + "Visible", rt::Variant(ItemVisible(pb.item)));
    }
}

// ---- Style settings.

std::int16_t MotorBarra::EstiloConfigurado() const
{
    // The style configured for the context user and database, normalized.
    return static_cast<std::int16_t>(NormalizarEstilo(ModUtilKorvelBar::EstiloBarra(contextUserName_, contextDbName_)));
}

std::int16_t MotorBarra::EstiloAPaleta(std::int16_t estilo)
{
    return ModUtilKorvelBar::EstiloAPaleta(estilo);
}

void MotorBarra::AplicarFuenteTitulos()
{
    // Any exception is swallowed, so a failure part way can leave some captions with the new font
    // and some with the old.
    try {
        // The section is the upper-cased current user and database joined by "_", followed by
        // "Font"; a blank value falls back to the default font. The report bar updates labels 0 to
        // 18, the other bar up to the last created index.
        const std::string seccion = rt::UCase(ModUtilKorvelBar::UsuarioActual()) + "_" +
                                    rt::UCase(ModUtilKorvelBar::BaseDatosActual()) + "Font";
        std::string fuente = rt::Trim(ModUtilKorvelBar::LeerIni(kArchivoIni, seccion, "Font", "Segoe UI"));
        if (fuente.empty())
            fuente = "Segoe UI";
        const int ultimo = esReporte() ? 18 : ultimoIndiceCreado_;
        for (int i = 0; i <= ultimo; ++i)
            if (controles_.existe(Arreglo::LblText, i))
                lblText(i).fuente.nombre = fuente;
    } catch (const std::exception &) {
    }
}

std::int16_t MotorBarra::LeerEstiloArchivo(const std::string &archivo) const
{
    if (!ExisteArchivo(archivo))
        return 0;
    // The Theme key is preferred over Estilo. The value is rounded to the nearest integer and kept
    // only in 1..5: "3" gives 3 and "7" gives 0. A missing file or an empty value also gives 0.
    std::string v = rt::Trim(ModUtilKorvelBar::LeerIni(archivo, "UtilKorvelBar", "Theme", ""));
    if (v.empty())
        v = rt::Trim(ModUtilKorvelBar::LeerIni(archivo, "UtilKorvelBar", "Estilo", ""));
    if (v.empty())
        return 0;
    const double n = std::nearbyint(rt::Val(rt::Variant(v)));
    return n >= 1 && n <= 5 ? static_cast<std::int16_t>(n) : std::int16_t(0);
}

std::int16_t MotorBarra::LeerSkinArchivo(const std::string &archivo) const
{
    if (!ExisteArchivo(archivo))
        return 0;
    const std::string u = rt::UCase(ModUtilKorvelBar::UsuarioActual());
    const std::string d = rt::UCase(ModUtilKorvelBar::BaseDatosActual());
    // Three places are tried in turn: the user_database section, then a section with the database
    // name on both sides, then the Skin key. A rounded value outside the 16-bit range raises
    // Overflow; any other value is mapped through EstiloAPaleta.
    std::string v = rt::Trim(ModUtilKorvelBar::LeerIni(archivo, u + "_" + d + "Styles", "Styles", ""));
    if (v.empty())
        v = rt::Trim(ModUtilKorvelBar::LeerIni(archivo, d + "_" + d + "Styles", "Styles", ""));
    if (v.empty())
        v = rt::Trim(ModUtilKorvelBar::LeerIni(archivo, "UtilKorvelBar", "Skin", ""));
    if (v.empty())
        return 0;
    const double n = std::nearbyint(rt::Val(rt::Variant(v)));
    if (!(n >= -32768.0 && n <= 32767.0))
        throw rt::Error::runtime(rt::errnum::Overflow);
    return EstiloAPaleta(static_cast<std::int16_t>(n));
}

// ---- Persistence.

void MotorBarra::InitProperties()
{
    // Without fixed slots, room for 18 items is ensured first.
    if (!politica_.slotsFijos)
        AsegurarCapacidad(18);
    // Defaults differ by kind: the report bar uses height 840 and gap 120, the other bar 520 and
    // 0.
    itemHeight_ = esReporte() ? 840 : 520;
    topOffset_ = 10;
    itemGap_ = esReporte() ? 120 : 0;
    groupGap_ = 0;
    groupBreakTag_.clear();
    iconPx_ = 42;
    iconSize_ = PixelesATwips(42);
    showCaptions_ = true;
    soloTitulo_ = false;
    horizontal_ = false;
    autoOrientacion_ = true;
    indiceActivo_ = -1;
    indiceHover_ = -1;
    estilo_ = EstiloConfigurado();
    ApplyColorStyle(estilo_);
    imageFolder_.clear();
    debugMode_ = false;
    estiloVSCode_ = false;
    enabled_ = true;
    // Only the non-report bar starts with the print button checkable.
    impresoraCheckable_ = !esReporte();
    impresoraChecked_ = false;
    compartirCheckable_ = false;
    compartirChecked_ = false;
    if (esReporte())
        LoadDefaultItemsReportes();
    else
        LoadDefaultItems();
}

void MotorBarra::ReadProperties(const AlmacenPropiedades &a)
{
    // SuspenderAcomodo and ReanudarAcomodo bracket the whole load, on success and on failure
    // alike.
    SuspenderAcomodo();
    try {
        enabled_ = a.Leer("Enabled", true).toBool();
        showCaptions_ = a.Leer("ShowCaptions", true).toBool();
        if (politica_.conSoloTitulo)
            soloTitulo_ = a.Leer("SoloTitulo", false).toBool();
        // Each alias is read with the previous value as its default, so the last key present wins:
        // ShowCaptions, then MostrarTitulo, then ConTitulo. The same chain applies to Horizontal
        // and then ModoHorizontal.
        showCaptions_ = a.Leer("MostrarTitulo", showCaptions_).toBool();
        showCaptions_ = a.Leer("ConTitulo", showCaptions_).toBool();
        horizontal_ = a.Leer("Horizontal", false).toBool();
        horizontal_ = a.Leer("ModoHorizontal", horizontal_).toBool();
        autoOrientacion_ = a.Leer("AutoOrientacion", true).toBool();
        // The command bar's load default is the value its save leaves out, so
        // that a saved 520 loads as 520.
        itemHeight_ = aSingle(a.Leer("ItemHeight", esReporte() ? 840.0f : 520.0f));

        if (esReporte()) {
            // The report bar reads ItemGap with no floor and ignores the aliases.
            itemGap_ = aSingle(a.Leer("ItemGap", 30.0f));
        } else {
            const float ga = aSingle(a.Leer("ItemGap", 30.0f));
            // 32767 marks a missing alias. ButtonGap wins, then SeparacionBotones, then ItemGap,
            // whose missing default of 30 is taken as 0. So nothing stored gives 0, only
            // ItemGap=45 gives 45, and ButtonGap=-500 gives -300 after the floor.
            const float gb = aSingle(a.Leer("ButtonGap", 32767.0f));
            float gap;
            if (gb != 32767.0f) {
                gap = gb;
            } else {
                const float gc = aSingle(a.Leer("SeparacionBotones", 32767.0f));
                gap = gc != 32767.0f ? gc : (ga == 30.0f ? 0.0f : ga);
            }
            itemGap_ = gap < -300 ? -300 : gap;
        }

        // TopOffset wins; TopBotones serves only as its default, and 10 after that.
        topOffset_ = aSingle(a.Leer("TopOffset", a.Leer("TopBotones", 10.0f)));
        groupGap_ = aSingle(a.Leer("GroupGap", 0.0f));
        groupBreakTag_ = rt::UCase(rt::Trim(a.Leer("GroupBreakAfterTag", a.Leer("GroupBreakTag", "")).toString()));

        // The pixel size starts from IconSize converted to pixels, then IconPx and TamanoIcono
        // override it in turn. The report bar or a value below 1 gives 42, and iconSize_ is
        // rebuilt from the pixels so the two agree.
        iconSize_ = aSingle(a.Leer("IconSize", 480.0f));
        std::int16_t px = TwipsAPixeles(iconSize_);
        px = a.Leer("IconPx", px).toInt();
        px = a.Leer("TamanoIcono", px).toInt();
        iconPx_ = px < 1 || esReporte() ? std::int16_t(42) : px;
        iconSize_ = PixelesATwips(iconPx_);

        // The palette comes from the configuration for the process's own user
        // and database; the stored colours and style are not read.
        estilo_ = EstiloConfigurado();
        ApplyColorStyle(estilo_);
        // The report bar's surface takes the raw normal colour.
        if (esReporte())
            fondoSuperficie_ = normalBackColor_;

        // The image folder is not read from the store. It is img_menu/ under PathSistema from the
        // settings file, or under the program folder when that is blank. The report bar passes an
        // empty default, so a missing key also ends at the program folder.
        const std::string programa = ModUtilKorvelBar::CompletarBarra(platform::programFolder());
        const std::string sistema = ModUtilKorvelBar::LeerIni(kArchivoIni, "TalvexGestion", "PathSistema",
                                                              esReporte() ? std::string() : programa);
        if (!rt::Trim(sistema).empty())
            imageFolder_ = ModUtilKorvelBar::CompletarBarra(sistema) + "img_menu/";
        else
            imageFolder_ = programa + "img_menu/";

        contextUserName_ = a.Leer("ContextUserName", "").toString();
        contextDbName_ = a.Leer("ContextDbName", "").toString();
        debugMode_ = a.Leer("DebugMode", false).toBool();
        estiloVSCode_ = a.Leer("EstiloVSCode", false).toBool();
        if (esReporte())
            impresoraCheckable_ = false; // every load starts with the print button not checkable
        else
            impresoraCheckable_ = a.Leer("ImpresoraCheckable", true).toBool();
        impresoraChecked_ = a.Leer("ImpresoraChecked", false).toBool();
        compartirCheckable_ = a.Leer("CompartirCheckable", false).toBool();
        compartirChecked_ = a.Leer("CompartirChecked", false).toBool();

        // Applied after the other values, so its forced height, gap, orientation and colours
        // replace those just read.
        if (estiloVSCode_)
            AplicarEstiloVSCode(showCaptions_, iconPx_);
        // Button states are read last, after the style and the image folder are in place.
        LeerPropiedadesBotones(a);
        AcomodarBotones();
    } catch (...) {
        // A load that fails part way still leaves a bar laid out once.
        acomodoPendiente_ = true;
        ReanudarAcomodo();
        throw;
    }
    ReanudarAcomodo();
    // Icons are refreshed only after a load that completed.
    RefreshIcons();
}

void MotorBarra::WriteProperties(AlmacenPropiedades &a) const
{
    using rt::Variant;
    // Every value is written with its default as the third argument. Each alias pair is written
    // with the same value, so whichever name a load reads gives the same result.
    const bool rep = esReporte();
    a.Escribir("Enabled", Variant(enabled_), Variant(true));
    a.Escribir("ShowCaptions", Variant(showCaptions_), Variant(true));
    if (!rep)
        a.Escribir("SoloTitulo", Variant(soloTitulo_), Variant(false));
    a.Escribir("MostrarTitulo", Variant(showCaptions_), Variant(true));
    a.Escribir("ConTitulo", Variant(showCaptions_), Variant(true));
    a.Escribir("Horizontal", Variant(horizontal_), Variant(false));
    a.Escribir("ModoHorizontal", Variant(horizontal_), Variant(false));
    a.Escribir("AutoOrientacion", Variant(autoOrientacion_), Variant(true));
    a.Escribir("ItemHeight", Variant(itemHeight_), Variant(rep ? 840.0f : 520.0f));
    a.Escribir("ItemGap", Variant(itemGap_), Variant(rep ? 30.0f : 0.0f));
    if (!rep) {
        a.Escribir("ButtonGap", Variant(itemGap_), Variant(0.0f));
        a.Escribir("SeparacionBotones", Variant(itemGap_), Variant(0.0f));
    }
    a.Escribir("TopOffset", Variant(topOffset_), Variant(10.0f));
    a.Escribir("TopBotones", Variant(topOffset_), Variant(10.0f));
    a.Escribir("GroupGap", Variant(groupGap_), Variant(0.0f));
    a.Escribir("GroupBreakAfterTag", Variant(groupBreakTag_), Variant(""));
    a.Escribir("GroupBreakTag", Variant(groupBreakTag_), Variant(""));
    a.Escribir("IconSize", Variant(iconSize_), Variant(480.0f));
    a.Escribir("IconPx", Variant(iconPx_), Variant(std::int16_t(32)));
    a.Escribir("TamanoIcono", Variant(iconPx_), Variant(std::int16_t(32)));
    a.Escribir("Estilo", Variant(estilo_), Variant(std::int16_t(2)));
    a.Escribir("Theme", Variant(estilo_), Variant(std::int16_t(2)));
    a.Escribir("NormalBackColor", Variant(normalBackColor_), Variant(RGB(52, 52, 52)));
    a.Escribir("ActiveBackColor", Variant(activeBackColor_), Variant(RGB(64, 64, 64)));
    a.Escribir("ActiveBarColor", Variant(activeBarColor_), Variant(RGB(255, 255, 255)));
    a.Escribir("ImageFolder", Variant(imageFolder_), Variant(""));
    a.Escribir("ContextUserName", Variant(contextUserName_), Variant(""));
    a.Escribir("ContextDbName", Variant(contextDbName_), Variant(""));
    a.Escribir("DebugMode", Variant(debugMode_), Variant(false));
    a.Escribir("EstiloVSCode", Variant(estiloVSCode_), Variant(false));
    a.Escribir("ImpresoraCheckable", Variant(impresoraCheckable_), Variant(true));
    a.Escribir("ImpresoraChecked", Variant(impresoraChecked_), Variant(false));
    a.Escribir("CompartirCheckable", Variant(compartirCheckable_), Variant(false));
    a.Escribir("CompartirChecked", Variant(compartirChecked_), Variant(false));
    GuardarPropiedadesBotones(a);
}

} // namespace bars
