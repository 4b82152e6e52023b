// The display text of a voucher number: "0001-00000123A".
#include "ledger_data/ast.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"

namespace ast {

std::int16_t gTalonario = 0;

std::string FormatoNroComprobante(const std::string &Sucursal, const std::string &Numero, const std::string &Letra)
{
    // The pattern rounds a fractional point of sale ("1.6" is 0002) and keeps
    // every digit of a number longer than the pattern.
    const std::string sucursal = rt::Format(rt::Variant(rt::Val(rt::Variant(Sucursal))), "0000");
    const std::string numero = rt::Format(rt::Variant(rt::Val(rt::Variant(Numero))), "00000000");
    return sucursal + "-" + numero + Dll_Funciones().CompletaIzquierda(Letra, 1);
}

} // namespace ast
