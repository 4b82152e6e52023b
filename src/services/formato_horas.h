// FormatoHoras: a number of minutes as hours text, with the hour separator of
// the setting "SeparadorHora".
#pragma once

#include <cstdint>
#include <string>

namespace ModGlobal {

// With a separator other than "." (":" when `ForzarDosPuntos` or when the
// setting is blank): "hh" + separator + "mm", at least two digits each, and
// the hours and the rest copied to the out arguments. With ".": the hours as
// a decimal number with two decimals ("1.50", ".50"), the out arguments
// untouched.
std::string FormatoHoras(double Minutos, std::int32_t &Horas, std::int32_t &Resto, bool ForzarDosPuntos = false);

} // namespace ModGlobal
