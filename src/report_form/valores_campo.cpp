#include "report_form/valores_campo.h"

#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "report_form/solicitud_reporte.h"
#include "services/estado_fecha.h"

#include <algorithm>

namespace report_form {

namespace {

bool tieneControl(const std::string &texto)
{
    return std::any_of(texto.begin(), texto.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Branch codes are whole numbers the condition compares as numbers: nine
// digits at most, so that no reading turns them into a power of ten or zero.
bool esSucursal(const std::string &texto)
{
    return !texto.empty() && texto.size() <= 9 &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool esImporte(const std::string &texto)
{
    try {
        ImporteRango(texto);
        return true;
    } catch (const rt::Error &) {
        // Not a number, or beyond what an amount can hold.
        return false;
    }
}

// The request works with the day after the end of a range; the last day the
// calendar holds has none.
bool esFechaUtil(const std::string &texto)
{
    if (!rt::IsDate(rt::Variant(texto)))
        return true; // the field's own check speaks for a text that is no date
    const rt::DateTime fecha = rt::CDate(rt::Variant(texto));
    return rt::Year(fecha) < 9999 || rt::Month(fecha) < 12 || rt::Day(fecha) < 31;
}

} // namespace

std::string ValorCampoInvalido(const std::string &clave, const std::string &texto)
{
    if (tieneControl(texto))
        return "El valor ingresado contiene caracteres no permitidos";
    const std::string valor = rt::Trim(texto);
    if (valor.empty())
        return {};
    const std::string k = rt::UCase(clave);
    // Part of a date is no date, though the runtime may read one in it
    // (" 1/03/2026", the 31st with its first digit deleted).
    if ((k == "FECHA_DESDE" || k == "FECHA_HASTA") &&
        (ModGlobal::EstadoDeFecha(texto) == ModGlobal::EstadoFecha::Parcial || !esFechaUtil(valor)))
        return "La fecha ingresada no es correcta!!";
    if (k == "SUCURSALCUENTA" && !esSucursal(valor))
        return "La sucursal ingresada no es correcta!!";
    if (k == "RANGO" && !esImporte(valor))
        return "El rango ingresado no es correcto!!";
    return {};
}

} // namespace report_form
