// Rt_ImgThumbs: thumbnails of the pictures sent over WhatsApp, the fitting
// of a size into a box that the send window and the image viewer share, the
// folder routines and the completion of a path on the program folder.
#pragma once

#include <cstdint>
#include <string>

class QImage;

namespace Rt_ImgThumbs {

// Fits `Ancho` x `Alto` into `AnchoMax` x `AltoMax` keeping the proportion,
// never enlarging: the wider side is cut first (the width when both exceed
// and the picture is at least as wide as high), then the other side if it
// still exceeds. 32-bit floats, as the sizes always were.
void AjustarProporcion(float &Ancho, float &Alto, float &AnchoMax, float &AltoMax, float &AnchoFinal, float &AltoFinal);
// One cut: `Medida` loses `Reduccion` and `OtroLado` follows in proportion.
void ReducirProporcional(float &Medida, float &OtroLado, float &Reduccion);

// Copies `Archivo` to the program folder + `Carpeta` + the trimmed `Id`
// (+ "_" and `Indice` when it is not 0) + its extension, and writes the
// copy reduced to fit `AnchoMax` x `AltoMax` pixels as a bitmap file
// "thumbs5/" + `Id` + ".bmp" under the same folder. `Nombre` receives the
// copy's name relative to the program folder. False when the copy could not
// be made (told to the user), or the picture could not be read or written.
bool GenerarMiniatura(const std::string &Carpeta, const std::string &Archivo, const std::string &Id,
                      std::int16_t Indice, std::string &Nombre, std::int16_t AnchoMax, std::int16_t AltoMax);

// The picture made from a bitmap: here the bitmap itself, handed over whole
// (a null one stays null).
QImage BitmapAPicture(QImage Bitmap);

// Writes `Imagen` as a bitmap file at `Ruta` (a local path), as a named file:
// a database's file the program holds is never written, whatever link or
// path names it. False when the file cannot be written.
bool GuardarBmp(const QImage &Imagen, const std::string &Ruta);

bool ExisteCarpeta(const std::string &Ruta);
// Creates one folder level; the folder made, or rt::Error when it cannot be.
std::string CrearCarpeta(const std::string &Ruta);

// A path on the program folder: "" for two characters or fewer; a file
// (its first "." from the second character on) that is absolute ("\\",
// "/" or a drive letter first) comes back unchanged, a relative one gets
// the program folder in front; a folder ends in one separator, with the
// program folder in front when it is relative.
std::string RutaCompleta(const std::string &Ruta);

// The size of the thumbnails and the folders of pictures, under the
// program folder.
inline constexpr std::int16_t AnchoMiniatura = 1100;
inline constexpr std::int16_t AltoMiniatura = 950;
inline constexpr const char *CarpetaImagenes = "IMAGENES/";
inline constexpr const char *CarpetaMiniaturas = "IMAGENES/thumbs5/";

} // namespace Rt_ImgThumbs
