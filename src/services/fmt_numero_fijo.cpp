#include "services/fmt_numero_fijo.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "services/separador_decimal.h"

namespace FmtNroAS400 {

namespace {

// Val reads only a "." mark, so the part before the regional mark is read as
// the whole number it is.
std::string integerPart(const std::string &text, int enteros)
{
    return rt::Format(rt::Variant(rt::Val(text)), rt::String(enteros, "0"));
}

} // namespace

std::string FmtNumeroFijo(const std::string &numero, int enteros, int decimales)
{
    const std::string mark = ModGlobal::SeparadorDecimal() == "," ? "," : ".";
    const long at = rt::InStr(numero, mark);

    std::string whole;
    std::string fraction;
    if (at == 0) {
        whole = integerPart(numero, enteros);
        fraction = rt::String(decimales, "0");
    } else {
        whole = integerPart(rt::Left(numero, at - 1), enteros);
        fraction = rt::Trim(rt::Mid(numero, at + 1));
        const long have = rt::Len(fraction);
        if (have < decimales)
            fraction += rt::String(decimales - have, "0");
        else
            fraction = rt::Left(fraction, decimales);
    }
    // A whole part longer than its field is written whole: the record comes out
    // longer rather than with a wrong amount.
    return whole + rt::Trim(fraction);
}

} // namespace FmtNroAS400
