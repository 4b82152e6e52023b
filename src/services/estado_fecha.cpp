#include "services/estado_fecha.h"

#include "platform/runtime/datetime.h"

#include <regex>

namespace ModGlobal {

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
    if (!std::regex_match(texto, m, partes))
        return EstadoFecha::Parcial;
    const int dia = std::stoi(m[1]);
    const int mes = std::stoi(m[2]);
    const int anio = std::stoi(m[3]);
    // The runtime reads no year below 100 as a date: "01/01/0026" would
    // pass here and be emptied by the mask's own check on Enter.
    const bool existe = anio >= 100 && mes >= 1 && mes <= 12 && dia >= 1 && dia <= rt::DaysInMonth(anio, mes);
    return existe ? EstadoFecha::Entera : EstadoFecha::Parcial;
}

} // namespace ModGlobal
