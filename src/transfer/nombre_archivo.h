// Whether a text is one file name inside one folder: what an upload may be
// published under and what the job may write into its local folder. A line
// break, a carriage return or a tab would split the job's command file into
// several names; "/", "\" and ".." would leave the folder (beside the program
// folder, into another customer's folder on the server); so would "." and an
// empty name, which name the folder itself. Past 255 bytes no file system
// the program runs on holds the name.
#pragma once

#include <string>
#include <string_view>

namespace transferencia {

enum class FallaNombre {
    Ninguna,
    Vacio,
    Carpeta,   // "." or ".."
    Separador, // "/" or "\"
    Control,   // a control character: C0 (NUL, TAB, LF, CR...), DEL or C1
    Largo,     // more than LargoMaximoNombre bytes
};

constexpr std::size_t LargoMaximoNombre = 255;

FallaNombre FallaDeNombre(std::string_view nombre);

// Why, in Spanish, after "su nombre ": "tiene un salto de línea...".
std::string MotivoFalla(FallaNombre falla);

// The name as a box or a message may show it: each C0 control character and
// DEL as its picture ("␊" for a line feed, "␉" for a tab), each C1 one as
// "\x" and its two hexadecimal digits, so that none breaks or hides the text.
std::string NombreVisible(std::string_view nombre);

} // namespace transferencia
