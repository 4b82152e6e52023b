#include "services/formato_horas.h"

#include "platform/runtime/format.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_store.h"

namespace ModGlobal {

std::string FormatoHoras(double Minutos, std::int32_t &Horas, std::int32_t &Resto, bool ForzarDosPuntos)
{
    std::string separador = Cfg("SeparadorHora");
    if (ForzarDosPuntos || rt::Trim(separador).empty())
        separador = ":";

    if (separador != ".") {
        // Integer division and Mod round their operand to a whole number first.
        const auto minutos = static_cast<std::int64_t>(rt::Round(Minutos));
        Horas = static_cast<std::int32_t>(minutos / 60);
        Resto = static_cast<std::int32_t>(minutos % 60);
        return rt::Format(rt::Variant(Horas), "#####00") + separador + rt::Format(rt::Variant(Resto), "#####00");
    }
    // The regional decimal mark of the pattern is written as the setting's ".".
    return Dll_Funciones().ReemplazaTexto(rt::Format(rt::Variant(Minutos / 60), "#####.00"), ",", ".");
}

} // namespace ModGlobal
