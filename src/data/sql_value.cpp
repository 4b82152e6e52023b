#include "data/sql_value.h"

#include "data/date_literal.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"

namespace data {

namespace {

// The value's text form as a statement needs it: dates in the form the open
// connection reads, everything else as the runtime writes it.
std::string bodyText(const rt::Variant &value)
{
    if (value.type() == rt::VarType::Date)
        return sqlDateText(value.toDate());
    return value.toString();
}

} // namespace

std::string SQLValue(const rt::Variant &valor, const std::string &Tipo)
{
    const Dll_Funciones funciones;

    if (Tipo == "@") {
        // Read through Currency so that the amount keeps its exact decimals; the
        // runtime writes it with the regional mark, which SQL wants as a point.
        rt::Variant number = valor.isNull() ? rt::Variant(0) : valor;
        rt::Currency amount = funciones.ValorMoneda(number.toString());
        return funciones.ReemplazaTexto(rt::Variant(amount).toString(), ",", ".");
    }

    if (valor.isNull())
        return "NULL";

    if (Tipo == "'")
        return "'" + funciones.ReemplazaTexto(bodyText(valor), "'", "''") + "'";
    return bodyText(valor);
}

std::string SQLValue2(const rt::Variant &valor, const std::string &Tipo)
{
    return SQLValue(valor, Tipo);
}

} // namespace data
