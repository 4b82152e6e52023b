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
    Blancos,   // a blank at either end, which the FTP client trims from what it sends
};

constexpr std::size_t LargoMaximoNombre = 255;

FallaNombre FallaDeNombre(std::string_view nombre);

// A name as it is to be stored on the FTP server: one name, and sent whole.
// The client trims the blanks at both ends of every file and folder name it
// sends, so " lead.pdf" would be stored as "lead.pdf", over another
// document: such a name is refused rather than stored under another name.
FallaNombre FallaDeNombreRemoto(std::string_view nombre);

// A new name's "_2", "_3"... before its extension (after its last "."),
// for a name already taken: "FC_2024.pdf" and 2 give "FC_2024_2.pdf".
std::string ConSufijo(std::string_view nombre, int sufijo);
// The last suffix tried: a name taken that many times is not stored.
constexpr int SufijosMaximos = 99;

// Why, in Spanish, after "su nombre ": "tiene un salto de línea...".
std::string MotivoFalla(FallaNombre falla);

// The name as a box or a message may show it: each C0 control character and
// DEL as its picture ("␊" for a line feed, "␉" for a tab), each C1 one as
// "\x" and its two hexadecimal digits, so that none breaks or hides the text.
std::string NombreVisible(std::string_view nombre);

} // namespace transferencia
