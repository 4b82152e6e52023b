/*
 * Makes the thumbnails of pictures. GenerarMiniatura copies the picture under the program folder
 * and loads the copy with QImage. It fits the picture's size into the box with AjustarProporcion,
 * which cuts through ReducirProporcional, then scales it and writes it as a BMP in thumbs5 through
 * GuardarBmp. ExisteCarpeta and CrearCarpeta serve the folder steps, and RutaCompleta completes
 * paths on the program folder.
 */
#include "sending/rt_img_thumbs.h"

#include "data/executable_name.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "services/file_services.h"

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <filesystem>
#include <optional>

namespace Rt_ImgThumbs {

namespace {

// This is the program folder as BarraFinal leaves it, so relative names can be appended directly.
std::string carpetaPrograma()
{
    return Dll_Funciones().BarraFinal(platform::programFolder());
}

// Halves to even, as the runtime rounds into a 16-bit integer.
int enteroCorto(float valor)
{
    // Under the default rounding mode, nearbyint rounds halves to even: 2.5 becomes 2 and 3.5
    // becomes 4.
    return static_cast<int>(std::nearbyint(valor));
}

} // namespace

// The ratio is kept as a percentage. A Medida of 0 or less gives 0, so OtroLado becomes 0.
// Example: Medida 2000, OtroLado 1000, Reduccion 900 gives a ratio of 50, then 1100 and 550.
void ReducirProporcional(float &Medida, float &OtroLado, float &Reduccion)
{
    const float porcentaje = Medida > 0 ? OtroLado * 100.0f / Medida : 0.0f;
    Medida = Medida - Reduccion;
    OtroLado = Medida * porcentaje / 100.0f;
}

// Example: 2000x1000 into 1100x950. The width exceeds; the height of 1000 also exceeds, but the
// picture is not taller, so the width is cut, giving 1100x550, and the next pass breaks. A
// 1000x2000 picture has only its height cut, giving 475x950.
void AjustarProporcion(float &Ancho, float &Alto, float &AnchoMax, float &AltoMax, float &AnchoFinal, float &AltoFinal)
{
    float ancho = Ancho, alto = Alto;
    // Each pass makes one side fit; two passes at most.
    for (;;) {
        if (ancho > AnchoMax) {
            // When both sides exceed and the picture is taller than wide, the height is cut first.
            if (alto > AltoMax && ancho < alto) {
                float reduccion = alto - AltoMax;
                ReducirProporcional(alto, ancho, reduccion);
            } else {
                float reduccion = ancho - AnchoMax;
                ReducirProporcional(ancho, alto, reduccion);
            }
        } else if (alto > AltoMax) {
            float reduccion = alto - AltoMax;
            ReducirProporcional(alto, ancho, reduccion);
        } else {
            break;
        }
    }
    AnchoFinal = ancho;
    AltoFinal = alto;
}

bool GenerarMiniatura(const std::string &Carpeta, const std::string &Archivo, const std::string &Id,
                      std::int16_t Indice, std::string &Nombre, std::int16_t AnchoMax, std::int16_t AltoMax)
{
    bool resultado = false;
    const std::string base = carpetaPrograma();
    // Each step passes over its own failure; a missing thumbnail is what the
    // caller looks for.
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });
    std::string carpeta, archivo, extension;
    run([&] { Dll_Funciones().SeparaRuta(Archivo, carpeta, archivo, extension); });
    // Example: Carpeta "IMAGENES/", Id " 12 ", Indice 0 and extension "jpg" give
    // "IMAGENES/12.jpg".
    Nombre = Carpeta + rt::Trim(Id);
    if (Indice != 0)
        Nombre += "_" + rt::Str(rt::Variant(static_cast<std::int32_t>(Indice)));
    Nombre += "." + extension;
    // A picture already at the copy's place, named relative or in full, is not copied onto itself.
    const bool enSuLugar = Nombre == Archivo || base + Nombre == Archivo;
    // When CrearCarpeta throws, the runner ignores it; a missing folder then shows up as a failed
    // copy or save.
    run([&] {
        if (!ExisteCarpeta(base + Carpeta))
            CrearCarpeta(base + Carpeta);
    });
    run([&] {
        if (!ExisteCarpeta(base + Carpeta + "thumbs5"))
            CrearCarpeta(base + Carpeta + "thumbs5");
    });
    // This is the only failure told to the user; the others just return false.
    if (!enSuLugar && !ModGlobal::CopiarArchivo(Archivo, base + Nombre)) {
        ui::dialogs().msgBox("No se pudo cargar la imagen " + Archivo + "\r\nen " + Nombre, vb::OKOnly,
                             data::executableName());
        return false;
    }
    const std::optional<std::string> bytes = platform::readNamedFile(platform::toLocalPath(base + Nombre));
    QImage origen;
    // An unreadable file, bytes that are no image, or an image with no pixels gives false without
    // a message.
    if (!bytes || !origen.loadFromData(QByteArray::fromStdString(*bytes)) || origen.width() < 1 || origen.height() < 1)
        return false;
    float ancho = static_cast<float>(origen.width()), alto = static_cast<float>(origen.height());
    float anchoMax = AnchoMax, altoMax = AltoMax, anchoFinal = 0, altoFinal = 0;
    AjustarProporcion(ancho, alto, anchoMax, altoMax, anchoFinal, altoFinal);
    const QImage miniatura = BitmapAPicture(
        origen.scaled(enteroCorto(anchoFinal), enteroCorto(altoFinal), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888));
    const std::string destino = platform::toLocalPath(base + Carpeta + "thumbs5/" + Id + ".bmp");
    // If GuardarBmp throws, resultado stays false.
    run([&] { resultado = GuardarBmp(miniatura, destino); });
    return resultado;
}

QImage BitmapAPicture(QImage Bitmap)
{
    return Bitmap;
}

bool GuardarBmp(const QImage &Imagen, const std::string &Ruta)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The image is encoded in memory first, so nothing is written unless encoding succeeded.
    if (!buffer.open(QIODevice::WriteOnly) || !Imagen.save(&buffer, "BMP"))
        return false;
    return platform::writeNamedFile(Ruta, bytes.toStdString());
}

bool ExisteCarpeta(const std::string &Ruta)
{
    std::error_code ec;
    // The error_code overload does not throw; any error reads as "no folder".
    return std::filesystem::is_directory(platform::toLocalPath(Ruta), ec);
}

std::string CrearCarpeta(const std::string &Ruta)
{
    const std::string ruta = platform::toLocalPath(Ruta);
    std::error_code ec;
    // create_directory also returns false for a folder that already exists, so that case throws
    // too; callers check ExisteCarpeta first.
    if (!std::filesystem::create_directory(ruta, ec) || ec)
        throw rt::Error(76, "Path not found", "Rt_ImgThumbs");
    return ruta;
}

std::string RutaCompleta(const std::string &Ruta)
{
    if (rt::Len(Ruta) <= 2)
        return {};
    const Dll_Funciones f;
    // Mid is 1-based: a ":" as the second character marks a drive, as in "C:\fotos".
    const bool absoluta = Ruta.rfind("\\\\", 0) == 0 || Ruta.front() == '/' || rt::Mid(Ruta, 2, 1) == ":";
    // InStr is 1-based, so a "." at the very first character, as in "./fotos", makes the path
    // count as a folder. For example, "fotos/a.jpg" gets the program folder in front, and "fotos"
    // also gets a final separator.
    if (rt::InStr(Ruta, ".") >= 2)
        return absoluta ? Ruta : carpetaPrograma() + platform::toLocalPath(Ruta);
    return f.BarraFinal(absoluta ? Ruta : carpetaPrograma() + platform::toLocalPath(Ruta));
}

} // namespace Rt_ImgThumbs
