/*
 * Converts ten thirds to text and answers a comma when one appears, otherwise a point.
 */
#include "services/separador_decimal.h"

#include "platform/runtime/variant.h"

namespace ModGlobal {

std::string SeparadorDecimal()
{
    std::string text = rt::Variant(10.0 / 3.0).toString();
    return text.find(',') != std::string::npos ? "," : ".";
}

} // namespace ModGlobal
