#include "transfer/mod_ftp.h"

#include "platform/ui/dialog_service.h"

#include <cerrno>
#include <ctime>
#include <string>

namespace modFTP {

namespace {

constexpr std::int64_t TicksPerSecond = 10000000;
// Seconds from 1 January 1601 to 1 January 1970.
constexpr std::int64_t SecondsTo1970 = 11644473600LL;

} // namespace

std::uint64_t TiempoArchivo(int anio, int mes, int dia, int hora, int minuto, int segundo)
{
    // A date no listing can mean (a year of five digits, a 25th hour) would
    // overflow the arithmetic below; it becomes the time that cannot be
    // converted, which FechaArchivoFTP reports.
    if (anio < 1601 || anio > 9999 || mes < 1 || mes > 12 || dia < 1 || dia > 31 || hora < 0 || hora > 23 ||
        minuto < 0 || minuto > 59 || segundo < 0 || segundo > 60)
        return TiempoInvalido;
    const std::int64_t seconds =
        rt::daysFromCivil(anio, static_cast<unsigned>(mes), static_cast<unsigned>(dia)) * 86400 + hora * 3600 +
        minuto * 60 + segundo + SecondsTo1970;
    return static_cast<std::uint64_t>(seconds * TicksPerSecond);
}

std::uint64_t TiempoDiaLocal(int anio, int mes, int dia)
{
    if (TiempoArchivo(anio, mes, dia, 0, 0, 0) == TiempoInvalido)
        return TiempoInvalido;
    std::tm local{};
    local.tm_year = anio - 1900;
    local.tm_mon = mes - 1;
    local.tm_mday = dia;
    local.tm_isdst = -1; // the zone's rules say whether summer time held that day
    errno = 0;
    const std::time_t segundos = std::mktime(&local);
    // -1 is also one second before 1970 (23:59:59 of a day, never a midnight).
    if (segundos == static_cast<std::time_t>(-1) && errno != 0)
        return TiempoInvalido;
    return static_cast<std::uint64_t>((static_cast<std::int64_t>(segundos) + SecondsTo1970) * TicksPerSecond);
}

rt::DateTime FechaArchivoFTP(std::uint32_t dwLowDateTime, std::uint32_t dwHighDateTime)
{
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(dwHighDateTime) << 32) | dwLowDateTime);
    // With the high bit set a file time is no time at all (the system's own
    // conversion refuses it too).
    if (ticks < 0) {
        ui::dialogs().msgBox(std::to_string(EOVERFLOW), 0);
        return rt::DateTime(0.0);
    }
    const std::time_t unixSeconds = static_cast<std::time_t>(ticks / TicksPerSecond - SecondsTo1970);
    std::tm local{};
    errno = 0;
    if (!localtime_r(&unixSeconds, &local)) {
        ui::dialogs().msgBox(std::to_string(errno ? errno : EOVERFLOW), 0);
        return rt::DateTime(0.0);
    }
    const std::int64_t localTicks = ticks + static_cast<std::int64_t>(local.tm_gmtoff) * TicksPerSecond;
    // Milliseconds, days, then the days from 1601 to the runtime's day 0.
    return rt::DateTime(static_cast<double>(localTicks) / 10000.0 / 86400000.0 - 109205.0);
}

} // namespace modFTP
