#include "transfer/nombre_archivo.h"

#include <cstdio>

namespace transferencia {

namespace {

bool esC0oDel(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// U+0080 to U+009F are written in UTF-8 as C2 80 to C2 9F.
bool esC1(std::string_view texto, std::size_t i)
{
    return static_cast<unsigned char>(texto[i]) == 0xC2 && i + 1 < texto.size() &&
           static_cast<unsigned char>(texto[i + 1]) >= 0x80 && static_cast<unsigned char>(texto[i + 1]) <= 0x9F;
}

} // namespace

FallaNombre FallaDeNombre(std::string_view nombre)
{
    if (nombre.empty())
        return FallaNombre::Vacio;
    if (nombre == "." || nombre == "..")
        return FallaNombre::Carpeta;
    for (std::size_t i = 0; i < nombre.size(); ++i)
        if (esC0oDel(static_cast<unsigned char>(nombre[i])) || esC1(nombre, i))
            return FallaNombre::Control;
    if (nombre.find_first_of("/\\") != std::string_view::npos)
        return FallaNombre::Separador;
    if (nombre.size() > LargoMaximoNombre)
        return FallaNombre::Largo;
    return FallaNombre::Ninguna;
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
    }
    return {};
}

std::string NombreVisible(std::string_view nombre)
{
    std::string visible;
    for (std::size_t i = 0; i < nombre.size(); ++i) {
        const auto c = static_cast<unsigned char>(nombre[i]);
        if (esC0oDel(c)) {
            // The Control Pictures block: U+2400 + c, and U+2421 for DEL.
            const unsigned punto = c == 0x7F ? 0x2421 : 0x2400 + c;
            visible += static_cast<char>(0xE0 | (punto >> 12));
            visible += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
            visible += static_cast<char>(0x80 | (punto & 0x3F));
        } else if (esC1(nombre, i)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(nombre[i + 1]));
            visible += hex;
            ++i;
        } else {
            visible += static_cast<char>(c);
        }
    }
    return visible;
}

} // namespace transferencia
