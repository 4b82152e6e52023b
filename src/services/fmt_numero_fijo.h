// FmtNroAS400: numbers for fixed-position records, where the decimal point is
// implied by the field's layout and never written.
#pragma once

#include <string>

namespace FmtNroAS400 {

// The integer part zero-filled to `enteros` digits (a longer one kept whole),
// then the decimal digits filled with "0" or cut to `decimales` (never
// rounded); "12,05" with 4 and 2 gives "001205". The decimal mark looked for
// is the regional one.
std::string FmtNumeroFijo(const std::string &numero, int enteros, int decimales);

} // namespace FmtNroAS400
