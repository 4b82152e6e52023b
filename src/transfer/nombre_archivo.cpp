/*
 * Judges whether a text is a single file name, states the reason for a failure in Spanish, builds
 * a suffixed alternative name, and turns control characters into visible text. The checks and the
 * visible form walk the text one UTF-8 character at a time through the runtime's charLength and
 * decode, and share esControl. A malformed byte is therefore copied or accepted as it stands
 * rather than treated as control.
 */
#include "transfer/nombre_archivo.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"

#include <cstdio>

namespace transferencia {

namespace {

// Whether the character at texto[i] is a control character: C0 or DEL (one
// byte) or C1 (U+0080 to U+009F, two bytes). A byte that starts no
// well-formed character is none, whatever its value.
bool esControl(std::string_view texto, std::size_t i)
{
    const char32_t c = rt::utf8::decode(texto, i);
    if (rt::utf8::charLength(texto, i) == 1)
        return c < 0x20 || c == 0x7F;
    return c >= 0x80 && c <= 0x9F;
}

} // namespace

FallaNombre FallaDeNombre(std::string_view nombre)
{
    if (nombre.empty())
        return FallaNombre::Vacio;
    if (nombre == "." || nombre == "..")
        return FallaNombre::Carpeta;
    // Checks run in a fixed order and the first failure wins. For example, "a\n/b" reports Control
    // rather than Separador, because this loop runs before the separator search.
    for (std::size_t i = 0; i < nombre.size(); i += rt::utf8::charLength(nombre, i))
        if (esControl(nombre, i))
            return FallaNombre::Control;
    if (nombre.find_first_of("/\\") != std::string_view::npos)
        return FallaNombre::Separador;
    // The limit counts bytes, not characters: 128 two-byte characters make 256 bytes and fail.
    if (nombre.size() > LargoMaximoNombre)
        return FallaNombre::Largo;
    return FallaNombre::Ninguna;
}

FallaNombre FallaDeNombreRemoto(std::string_view nombre)
{
    const FallaNombre falla = FallaDeNombre(nombre);
    if (falla != FallaNombre::Ninguna)
        return falla;
    // Blancos is reported only after every local check passes. What counts as a blank is whatever
    // rt::Trim removes from the ends.
    return rt::Trim(nombre) == nombre ? FallaNombre::Ninguna : FallaNombre::Blancos;
}

std::string ConSufijo(std::string_view nombre, int sufijo)
{
    // Only the last dot splits off the extension. With no dot the whole name is the base: "LEEME"
    // and 3 give "LEEME_3". A leading dot leaves an empty base: ".env" and 2 give "_2.env".
    const std::size_t punto = nombre.rfind('.');
    const std::string_view base = nombre.substr(0, punto);
    const std::string_view extension = punto == std::string_view::npos ? std::string_view() : nombre.substr(punto);
    return std::string(base) + "_" + std::to_string(sufijo) + std::string(extension);
}

std::string MotivoFalla(FallaNombre falla)
{
    switch (falla) {
    case FallaNombre::Ninguna:
        return {};
    case FallaNombre::Vacio:
        return "está vacío";
    case FallaNombre::Carpeta:
        return "es \".\" o \"..\", que nombran una carpeta y no un archivo";
    case FallaNombre::Separador:
        return "tiene \"/\" o \"\\\", que separan carpetas: el archivo quedaría fuera de su carpeta";
    case FallaNombre::Control:
        return "tiene un carácter de control (salto de línea, retorno de carro, tabulación u otro), que lo "
               "partiría en varios nombres";
    case FallaNombre::Largo:
        return "pasa de los " + std::to_string(LargoMaximoNombre) + " bytes que admite el sistema de archivos";
    case FallaNombre::Blancos:
        return "empieza o termina con un blanco, que el envío por FTP quita: se guardaría con otro nombre";
    }
    // Reached only for a value outside the enumerators, which then reads like Ninguna.
    return {};
}

std::string NombreVisible(std::string_view nombre)
{
    std::string visible;
    // The index advances by whole characters, so a multi-byte character that is not control is
    // copied unchanged.
    for (std::size_t i = 0; i < nombre.size();) {
        const std::size_t largo = rt::utf8::charLength(nombre, i);
        const char32_t c = rt::utf8::decode(nombre, i);
        if (!esControl(nombre, i)) {
            visible.append(nombre.substr(i, largo));
        } else if (largo == 1) {
            // The Control Pictures block: U+2400 + c, and U+2421 for DEL.
            rt::utf8::append(visible, c == 0x7F ? 0x2421 : 0x2400 + c);
        } else {
            // A C1 character is always two hex digits: U+0085 gives "\x85". The buffer holds those
            // four characters and the terminator.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            visible += hex;
        }
        i += largo;
    }
    return visible;
}

} // namespace transferencia
