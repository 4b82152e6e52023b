#include "services/estado_fecha.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/variant.h"

#include <regex>

namespace ModGlobal {

namespace {

// The Gregorian calendar's days in a month, December of 9999 included (the
// runtime's month arithmetic has no month after it).
int diasDelMes(int mes, int anio)
{
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
    return mes == 2 && bisiesto ? 29 : dias[mes - 1];
}

} // namespace

EstadoFecha EstadoDeFecha(const std::string &texto)
{
    if (texto.find_first_not_of(" /") == std::string::npos)
        return EstadoFecha::Vacia;
    if (texto.find(' ') != std::string::npos)
        return EstadoFecha::Parcial;
    // Day, month and year in the field's order. The runtime would also read
    // "10/30/2026" as the 30th of October; typed in a date field, it is a
    // thirtieth month.
    static const std::regex partes(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)");
    std::smatch m;
    if (std::regex_match(texto, m, partes)) {
        const int dia = std::stoi(m[1]);
        const int mes = std::stoi(m[2]);
        const int anio = std::stoi(m[3]);
        const bool existe = anio >= 1 && mes >= 1 && mes <= 12 && dia >= 1 &&
                            dia <= diasDelMes(mes, anio);
        return existe ? EstadoFecha::Entera : EstadoFecha::Parcial;
    }
    return rt::IsDate(rt::Variant(texto)) ? EstadoFecha::Entera : EstadoFecha::Parcial;
}

} // namespace ModGlobal
