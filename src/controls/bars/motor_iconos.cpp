// Bar icons: the base pictures, the icon folder, the item's PNG files and
// their hover and disabled variants, and the drawing of an icon into the
// item's icon surface. Files are read at every paint (no cache), so an icon
// replaced on disk shows at the item's next arrangement.
#include "controls/bars/motor_barra.h"

#include "controls/bars/mod_util_korvel_bar.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"

#include <QImage>
#include <QLoggingCategory>
#include <QString>

#include <cmath>
#include <filesystem>
#include <optional>

// Diagnostic lines of the icon load; off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcIconosBarra, "trelvox.bars.icons", QtWarningMsg)

namespace bars {

namespace fs = std::filesystem;

namespace {

// Trims and lower-cases before testing the suffix, so " Icon.PNG " counts as a PNG; a name shorter
// than four characters fails before `compare`, so the offset can never go below zero.
bool terminaEnPng(const std::string &ruta)
{
    const std::string t = rt::LCase(rt::Trim(ruta));
    return t.size() >= 4 && t.compare(t.size() - 4, 4, ".png") == 0;
}

// A plain, visible file. Hidden files are those whose name starts with ".".
bool esArchivoVisible(const std::string &ruta)
{
    // The `error_code` overload turns a missing path or a refused access into `false` instead of
    // an exception.
    std::error_code ec;
    const fs::path p(ruta);
    if (!fs::is_regular_file(p, ec))
        return false;
    // Only the last path component is tested, so a visible file inside a hidden folder still
    // counts.
    const std::string nombre = p.filename().string();
    return !nombre.empty() && nombre[0] != '.';
}

// "imagenes/img_menu" under `base`, each part found without regard to case.
std::string subcarpetaSinCaso(const std::string &base, const std::string &relativa)
{
    // Each part is looked up in the folder built so far, and the name found on disk is appended
    // with "/", so the result always ends in "/"; with base "/opt/app/" and a disk holding
    // "Imagenes/IMG_MENU", "imagenes/img_menu" gives "/opt/app/Imagenes/IMG_MENU/".
    std::string actual = base;
    for (const std::string &parte : rt::Split(relativa, "/")) {
        // An empty base is searched as ".", but "." is not added to the result, which stays
        // relative.
        const std::string carpeta = actual.empty() ? "." : actual;
        const std::string hallada = platform::findFileNoCase(carpeta, parte);
        const std::string nombre = fs::path(hallada).filename().string();
        actual += nombre + "/";
    }
    return actual;
}

bool esDirectorio(const std::string &ruta)
{
    // Any filesystem error reads as "not a folder" rather than throwing.
    std::error_code ec;
    return fs::is_directory(fs::path(ruta), ec);
}

// Read as a named file: a setting may name a database's file the program holds.
QImage imagenDe(const std::string &archivo)
{
    // No bytes, or bytes that `loadFromData` cannot decode, leave the image null, which callers
    // test with `isNull`.
    const std::optional<std::string> bytes = platform::readNamedFile(archivo);
    QImage im;
    if (bytes)
        im.loadFromData(QByteArray::fromStdString(*bytes));
    return im;
}

// A null picture becomes an empty `Imagen`, so callers only need to test the pointer.
Imagen leerImagen(const std::string &archivo)
{
    QImage im = imagenDe(archivo);
    if (im.isNull())
        return {};
    return std::make_shared<const QImage>(std::move(im));
}

// `nearbyint` follows the current rounding mode; under the default round-half-to-even, 10.5 gives
// 10 and 11.5 gives 12.
int redondear(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Row i lists up to four names that select base picture i; entries left out are null and the
// lookup skips them. Row order must match the faces 0 to 18 that `CapturarIconosBase` reads, so
// "CAJA" selects picture 11.
constexpr const char *kBaseIconos[][4] = {
    {"NUEVO"},
    {"BORRAR"},
    {"REPORTE"},
    {"CONSULTAR"},
    {"PLANILLA"},
    {"CANCELAR"},
    {"GRABAR"},
    {"CERRAR"},
    {"CLIENTE"},
    {"PEDIDO"},
    {"REMITO"},
    {"CAJERO", "CAJA"},
    {"UNIDADNEGOCIO", "UNIDAD DE NEGOCIO", "CAMBIAR", "CHANGE"},
    {"IMPORTAR"},
    {"PROCESARIA", "PROCESAR IA", "PROCESAR CON IA", "PROCESAR CON I.A."},
    {"PANTALLA"},
    {"IMPRESORA"},
    {"COMPARTIR"},
    {"AJUSTES"},
};

} // namespace

// ---- Base pictures.

void MotorBarra::CapturarIconosBase()
{
    // Runs once, so pictures later written onto the faces never replace the captured set.
    if (iconosBaseCapturados_)
        return;
    // Always 19 entries; a face that does not exist leaves an empty `Imagen` in its place.
    iconosBase_.assign(19, Imagen{});
    for (int i = 0; i <= 18; ++i) {
        if (controles_.existe(Arreglo::PicItem, i))
            iconosBase_[i] = pic(i).picture;
    }
    iconosBaseCapturados_ = true;
}

int MotorBarra::IndiceIconoBase(const std::string &nombre) const
{
    // Only the input is normalised; the table already holds upper-case names, so "procesar con
    // i.a." becomes "PROCESAR CON I.A." and selects 14.
    const std::string clave = rt::UCase(rt::Trim(nombre));
    for (int i = 0; i < 19; ++i) {
        for (const char *n : kBaseIconos[i])
            if (n && clave == n)
                return i;
    }
    // "CONSULTA" shares CONSULTAR's picture only when the policy's `iconoConsulta` is set;
    // otherwise it gives -1.
    if (politica_.iconoConsulta && clave == "CONSULTA")
        return 3;
    return -1;
}

void MotorBarra::AsignarIconoBase(int index, const std::string &nombre)
{
    if (index < 0 || index > ultimoSlot())
        return;
    CapturarIconosBase();
    // An unknown name (k < 0) leaves the face's picture as it was.
    const int k = IndiceIconoBase(nombre);
    if (k >= 0 && controles_.existe(Arreglo::PicItem, index))
        pic(index).picture = iconosBase_[k];
}

void MotorBarra::UsarIconoBase(int index)
{
    if (index < 0 || index > ultimoSlot())
        return;
    CapturarIconosBase();
    // A name without a base picture falls back to the slot's own position, so a slot 5 named "XYZ"
    // gets picture 5.
    int k = IndiceIconoBase(items_[index].Nombre);
    if (k < 0)
        k = index;
    // The item's image and the icon surface are emptied so that only the face's base picture
    // shows.
    items_[index].Imagen.reset();
    if (controles_.existe(Arreglo::ImgIcon, index))
        img(index).picture.reset();
    // A slot above 18 whose name has no base icon keeps its face's picture.
    if (k < static_cast<int>(iconosBase_.size()) && controles_.existe(Arreglo::PicItem, index))
        pic(index).picture = iconosBase_[k];
}

// ---- Folders and files.

std::string MotorBarra::NormalizarCarpeta(const std::string &ruta)
{
    // An empty result means "no folder"; any other result ends in "/".
    std::string r = platform::toLocalPath(rt::Trim(ruta));
    if (r.empty())
        return r;
    if (r.back() != '/')
        r += '/';
    return r;
}

bool MotorBarra::ExisteCarpeta(const std::string &ruta)
{
    // A blank path is rejected without touching the disk.
    const std::string r = NormalizarCarpeta(ruta);
    if (r.empty())
        return false;
    return esDirectorio(r);
}

bool MotorBarra::ExisteArchivo(const std::string &ruta)
{
    // No trailing "/" is added here, and a hidden file counts as missing.
    const std::string r = platform::toLocalPath(rt::Trim(ruta));
    if (r.empty())
        return false;
    return esArchivoVisible(r);
}

std::string MotorBarra::CarpetaModuloHost() const
{
    // The bars live in the program itself, so the module's folder is the
    // program folder.
    return ModUtilKorvelBar::CompletarBarra(platform::programFolder());
}

// The set `imageFolder_` wins if it exists; otherwise the three candidates are tried under the
// host folder, then under the program folder when that one differs. The first candidate that is a
// folder wins.
std::string MotorBarra::ResolverCarpetaImagenes() const
{
    // An empty `imageFolder_` normalises to "" and fails `ExisteCarpeta`, which sends the search
    // to the candidates.
    const std::string f = NormalizarCarpeta(imageFolder_);
    if (ExisteCarpeta(f))
        return f;

    static const char *const kCandidatas[] = {"img_menu", "imagenes/img_menu", "images/img_menu"};
    const std::string h = CarpetaModuloHost();
    for (const char *c : kCandidatas) {
        const std::string ruta = subcarpetaSinCaso(h, c);
        // An empty candidate path is tested as the current folder.
        if (esDirectorio(ruta.empty() ? "." : ruta))
            return ruta;
    }
    const std::string a = ModUtilKorvelBar::CompletarBarra(platform::programFolder());
    if (a != h) {
        for (const char *c : kCandidatas) {
            const std::string ruta = subcarpetaSinCaso(a, c);
            if (esDirectorio(ruta))
                return ruta;
        }
    }
    // The program folder itself is no candidate: a folder without icons
    // resolves to its "img_menu", whether it exists or not.
    return a + "img_menu/";
}

std::string MotorBarra::RutaPng(const std::string &carpeta, const std::string &nombre)
{
    // An empty result means there is no usable file.
    if (carpeta.empty() || nombre.empty())
        return {};
    std::string base = carpeta;
    // Trailing slashes are stripped, but a lone "/" is kept so the root stays the root; "/icons//"
    // becomes "/icons".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The file is found regardless of case, so an upper-case "NUEVO" matches "nuevo.png"; a result
    // that is not a visible regular file is dropped.
    const std::string completa = platform::findFileNoCase(base, nombre + ".png");
    return esArchivoVisible(completa) ? completa : std::string();
}

std::string MotorBarra::RutaPngVariante(const std::string &carpeta, const std::string &nombre,
                                        const std::string &sufijo)
{
    if (carpeta.empty() || nombre.empty() || sufijo.empty())
        return {};
    // For example, "GRABAR" with suffix "Over" looks for "GRABAR_over.png", again regardless of
    // case.
    return RutaPng(carpeta, nombre + "_" + rt::LCase(sufijo));
}

void MotorBarra::cargarArchivosIcono(int slot, const std::string &carpeta)
{
    // The slot is not checked here; callers pass slots below `cantidadItems_`.
    ElementoBarra &it = items_[slot];
    // All three paths are recomputed on each call, so a variant removed from disk clears its path.
    const std::string n = rt::UCase(it.Nombre);
    it.ArchivoIcono = RutaPng(carpeta, n);
    it.ArchivoIconoHover = RutaPngVariante(carpeta, n, "over");
    it.ArchivoIconoDeshabilitado = RutaPngVariante(carpeta, n, "dis");
}

// ---- Loading and painting.

void MotorBarra::RegistrarDebug(const std::string &mensaje)
{
    // The last message is kept even when the logging category is off.
    ultimaLineaDebug_ = mensaje;
    qCDebug(lcIconosBarra).noquote() << QString::fromStdString(mensaje);
}

void MotorBarra::CargarIconosItem(int index)
{
    if (index < 0 || index >= cantidadItems_)
        return;
    ElementoBarra &it = items_[index];
    const std::string f = rt::Trim(it.ArchivoIcono);
    try {
        // The record of the last drawing is cleared before any branch runs. -1 is the value
        // `SetItemAttention` treats as "no colour".
        it.UltimoPngDibujado.clear();
        it.UltimoColorDibujado = -1;
        if (f.empty()) {
            it.PngCargado = false;
            UsarIconoBase(index);
            RegistrarDebug("Tag=" + it.Nombre + " sin PNG. Se usa icono base.");
            return;
        }
        // A file that is hidden or not a regular file is treated as missing, and the base icon is
        // used.
        if (!ExisteArchivo(f)) {
            it.PngCargado = false;
            UsarIconoBase(index);
            RegistrarDebug("Tag=" + it.Nombre + " PNG inexistente: " + f + " | Se usa icono base.");
            return;
        }
        // Set before drawing, because `DibujarIconoItem` returns at once while `PngCargado` is
        // false.
        it.PngCargado = true;
        it.Imagen.reset();
        // The face and the icon surface lose their pictures so that only the drawn PNG shows.
        pic(index).picture.reset();
        img(index).picture.reset();
        DibujarIconoItem(index);
        RegistrarDebug("Tag=" + it.Nombre + " PNG cargado: " + f);
    } catch (const rt::Error &e) {
        it.PngCargado = false;
        UsarIconoBase(index);
        RegistrarDebug("Tag=" + it.Nombre + " ERROR al cargar PNG: " + f + " | " + std::to_string(e.number()) + " - " +
                       e.description() + " | Se usa icono base.");
    } catch (const std::exception &e) {
        it.PngCargado = false;
        UsarIconoBase(index);
        RegistrarDebug("Tag=" + it.Nombre + " ERROR al cargar PNG: " + f + " | 0 - " + e.what() +
                       " | Se usa icono base.");
    }
}

// The disabled variant wins over the hover variant. An item counts as disabled when it or the
// whole bar is. The hover file serves both the hovered and the active item. An enabled, hovered
// item with an "_over" file gets that file; if the whole bar is disabled and no "_dis" file
// exists, it gets the plain file.
std::string MotorBarra::IconoSegunEstado(int index) const
{
    if (index < 0 || index >= cantidadItems_)
        return {};
    const ElementoBarra &it = items_[index];
    const bool habilitado = it.Habilitado && enabled_;
    if (!it.ArchivoIconoDeshabilitado.empty() && !habilitado)
        return it.ArchivoIconoDeshabilitado;
    if (!it.ArchivoIconoHover.empty() && habilitado && (index == indiceHover_ || index == indiceActivo_))
        return it.ArchivoIconoHover;
    return it.ArchivoIcono;
}

// Returns 0 for every name, so icons sit centred with no horizontal offset.
std::int16_t MotorBarra::AjusteIconoX(const std::string &) const
{
    return 0;
}

// Returns 0 for every name, so there is no vertical offset either.
std::int16_t MotorBarra::AjusteIconoY(const std::string &) const
{
    return 0;
}

// Returns 1.0 for every name, so the icon side is the pixel size unscaled.
double MotorBarra::EscalaIcono(const std::string &) const
{
    return 1.0;
}

void MotorBarra::DibujarIconoItem(int index)
{
    if (index < 0 || index >= cantidadItems_ || !items_[index].PngCargado)
        return;
    ElementoBarra &it = items_[index];
    // Report bars use 42 pixels whatever `iconPx_` holds.
    const int px = esReporte() ? 42 : iconPx_;
    const double lado = px * EscalaIcono(it.Nombre);
    const int ax = AjusteIconoX(it.Nombre);
    const int ay = AjusteIconoY(it.Nombre);
    const Color color = ColorIcono(index);

    std::string f = IconoSegunEstado(index);
    if (f.empty())
        f = it.ArchivoIcono;
    if (f.empty())
        return;

    const auto ladoPx = static_cast<std::int16_t>(redondear(lado));
    bool dibujado = false;
    // PNG files go through `DibujarPngGdiPlus`. Other files, or a PNG that method cannot draw,
    // take the twip-based path below.
    if (terminaEnPng(f)) {
        const float req = PixelesATwips(ladoPx);
        dibujado = DibujarPngGdiPlus(index, f, req, req, color);
    }
    if (!dibujado) {
        // If the file cannot be read, `it.Imagen` is tried. `CargarIconosItem` empties it before
        // drawing, so then nothing is drawn and the record of the last drawing stays cleared.
        Imagen p = CargarImagen(f);
        if (!p)
            p = it.Imagen;
        if (!p)
            return;
        Elemento &superficie = img(index);
        const double pw = p->width() * twipsPorPixel_;
        const double ph = p->height() * twipsPorPixel_;
        if (!(pw > 0) || !(ph > 0))
            return;
        // The box is a square of the requested side; a side that rounds to zero falls back to the
        // surface's size.
        double mw = PixelesATwips(ladoPx);
        double mh = mw;
        if (!(mw > 0))
            mw = superficie.width;
        if (!(mh > 0))
            mh = superficie.height;
        float w = static_cast<float>(pw);
        float h = static_cast<float>(ph);
        // Only shrinks. The ratio comes from the width and switches to the height if the height
        // still overflows: a 1200×600-twip picture in a 600×600 box gets r = 0.5 and is drawn
        // 600×300.
        if (pw > mw || ph > mh) {
            double r = mw / pw;
            if (static_cast<float>(ph * r) > mh)
                r = mh / ph;
            w = static_cast<float>(pw * r);
            h = static_cast<float>(ph * r);
        }
        // The picture is centred in the surface with the pixel offsets converted to twips. A
        // picture larger than the surface is clamped to start at the top-left corner.
        float x = (superficie.width - w) / 2 + PixelesATwips(static_cast<std::int16_t>(ax));
        float y = (superficie.height - h) / 2 + PixelesATwips(static_cast<std::int16_t>(ay));
        if (x < 0)
            x = 0;
        if (y < 0)
            y = 0;
        // Cleared first so the new icon does not draw over the old one.
        superficie.limpiar();
        superficie.imagen(p, x, y, w, h);
    }
    // Recorded only when something was drawn; the early returns leave the record cleared.
    it.UltimoPngDibujado = f;
    it.UltimoColorDibujado = color;
}

bool MotorBarra::DibujarPngGdiPlus(int index, const std::string &archivo, float ancho, float alto, Color)
{
    if (index < 0 || index > ultimoSlot())
        return false;
    if (!ExisteArchivo(archivo))
        return false;
    const int ax = AjusteIconoX(items_[index].Nombre);
    const int ay = AjusteIconoY(items_[index].Nombre);

    // The file is decoded again here, independently of `CargarImagen`.
    QImage im = imagenDe(archivo);
    if (im.isNull())
        return false;
    const int iw = im.width();
    const int ih = im.height();
    if (iw <= 0 || ih <= 0)
        return false;

    Elemento &superficie = img(index);
    // All of the layout below is in whole pixels. A requested size under one pixel falls back to
    // the surface size. A zero-size surface returns false, so the caller tries its twip path
    // instead.
    const int bw = TwipsAPixeles(superficie.width);
    const int bh = TwipsAPixeles(superficie.height);
    int rw = TwipsAPixeles(ancho);
    int rh = TwipsAPixeles(alto);
    if (rw < 1)
        rw = bw;
    if (rh < 1)
        rh = bh;
    if (bw <= 0 || bh <= 0)
        return false;

    // Reduce, never enlarge.
    int w = iw;
    int h = ih;
    // A 64×32 image requested at 32×32 gets r = 0.5 and becomes 32×16; a 16×16 image stays 16×16.
    if (iw > rw || ih > rh) {
        double r = static_cast<double>(rw) / iw;
        if (ih * r > rh)
            r = static_cast<double>(rh) / ih;
        w = redondear(iw * r);
        h = redondear(ih * r);
    }
    // Rounding can give 0 for a very thin image, so each side is kept at one pixel at least.
    w = std::max(w, 1);
    h = std::max(h, 1);
    int x = (bw - w) / 2 + ax; // centred on the whole surface, truncated
    int y = (bh - h) / 2 + ay;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;

    superficie.limpiar();
    // Scaling is skipped when the size is unchanged. `IgnoreAspectRatio` is used because w and h
    // already keep the ratio.
    QImage escalada = (w == iw && h == ih) ? im : im.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Position and size go back to twips, the unit the surface takes.
    const auto t = static_cast<float>(twipsPorPixel_);
    superficie.imagen(std::make_shared<const QImage>(std::move(escalada)), x * t, y * t, w * t, h * t);
    return true;
}

// Any format is tried first. Then `CargarPngGdiPlus` retries only ".png" names, with the path
// trimmed, so " x.png " can still load on the second try.
Imagen MotorBarra::CargarImagen(const std::string &archivo) const
{
    Imagen p = leerImagen(archivo);
    if (p)
        return p;
    return CargarPngGdiPlus(archivo);
}

Imagen MotorBarra::CargarPngGdiPlus(const std::string &archivo) const
{
    if (!terminaEnPng(archivo))
        return {};
    return leerImagen(rt::Trim(archivo));
}

// Nothing is drawn for an empty or null picture, for a slot without an icon surface, or for a
// non-positive size.
void MotorBarra::PintarImagenEscalada(int index, const Imagen &imagen, float x, float y, float ancho, float alto)
{
    if (!imagen || imagen->isNull())
        return;
    if (!controles_.existe(Arreglo::ImgIcon, index))
        return;
    if (ancho <= 0 || alto <= 0)
        return;
    img(index).imagen(imagen, x, y, ancho, alto);
}

// ---- Public operations.

bool MotorBarra::SetItemIcon(const std::string &, const std::string &)
{
    // Returns false for every tag and file, and changes nothing.
    return false;
}

void MotorBarra::RefreshIcons()
{
    // The folder is resolved once for all items. Then each item's three paths are recomputed and
    // loaded, and the bar is arranged once at the end.
    const std::string carpeta = ResolverCarpetaImagenes();
    for (int i = 0; i < cantidadItems_; ++i) {
        cargarArchivosIcono(i, carpeta);
        CargarIconosItem(i);
    }
    AcomodarBotones();
}

void MotorBarra::LoadIconsFromFolder(const std::string &zFolder)
{
    // The normalised folder is stored before the refresh, so `ResolverCarpetaImagenes` tries it
    // first; an empty or missing folder falls back to the candidates.
    imageFolder_ = NormalizarCarpeta(zFolder);
    RefreshIcons();
}

} // namespace bars
