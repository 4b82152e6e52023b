#include "services/fmt_moneda.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/settings.h"

#include <algorithm>

namespace ModGlobal {

namespace {
constexpr int kAnchoMaximo = 25;
}

std::string FmtMoneda(const std::string &importe, int cantidadDecimales, bool separadorMiles, int &ancho)
{
    if (cantidadDecimales == decimales::SinCambio)
        return importe;

    int count = cantidadDecimales;
    if (count == decimales::Configurados)
        count = rt::CInt(rt::Val(gCantidadDecimales));
    // Also when the configured count is blank or 0.
    if (count == decimales::Regionales)
        count = rt::regional().currencyDecimals;
    if (count == decimales::Ninguno)
        count = 0;

    // The pattern has one "0" per decimal; a negative count is an invalid
    // argument, as the runtime's String says.
    const std::string pattern =
        std::string(separadorMiles ? "###,###,###,###0." : "############0.") + rt::String(count, "0");

    const Dll_Funciones funciones;
    // Halves go to the even neighbour here, before Format (which would round
    // them away from zero): "2,345" is 2,34 and "2,355" is 2,36.
    const rt::Currency amount = rt::Round(funciones.ValorMoneda(importe), std::min(count, 4));
    std::string text = rt::formatNumber(amount, pattern);

    if (count == 0 && !text.empty() && (text.back() == '.' || text.back() == ','))
        text.pop_back();

    if (ancho > 0) {
        if (ancho > kAnchoMaximo)
            ancho = kAnchoMaximo;
        text = funciones.CompletaIzquierda(text, ancho);
    }
    return text;
}

std::string FmtMoneda(const std::string &importe, int cantidadDecimales, bool separadorMiles, const int &ancho)
{
    int copy = ancho;
    return FmtMoneda(importe, cantidadDecimales, separadorMiles, copy);
}

} // namespace ModGlobal
