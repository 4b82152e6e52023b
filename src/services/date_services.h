// Date services of the shared module: the server's date, the fiscal years of
// the ledger, the days of a month and the date and time format texts.
#pragma once

#include "platform/runtime/datetime.h"

#include <optional>
#include <string>

namespace ModGlobal {

// The server's present date and time in whole seconds. When the server cannot
// be asked: with "UTILIZARFECHADIA", the setting "FECHAOPERHASTA" when it is a
// date; otherwise the workstation's clock.
rt::DateTime FechaServidor();

// The first and last dates ("dd/mm/yyyy") of fiscal year `Periodo`
// (gPeriodo when absent). A year that does not exist shows a notice and
// leaves both texts empty. A failing query reaches the caller.
void FechasEjercicio(std::string &FechaDesde, std::string &FechaHasta, std::optional<long> Periodo = std::nullopt);

// The last fiscal year as text, "1" when there is none.
std::string UltimoPeriodo();

// The last day of a month (29 for "2" of "2024"); texts that are not whole
// numbers raise 13.
std::int16_t DiasDelMes(const std::string &Mes, const std::string &Anio);

// Format texts of the audit and entry rows.
inline std::string FmtFechaHora()
{
    return "dd/mm/yy hh:mm";
}
inline std::string FmtFecha()
{
    return "dd/mm/yy";
}
inline std::string FmtHora()
{
    return "hh:mm";
}

} // namespace ModGlobal
