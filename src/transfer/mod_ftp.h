// modFTP: the file time of a listed remote entry as a local date.
#pragma once

#include "platform/runtime/datetime.h"

#include <cstdint>

namespace modFTP {

// A file time (100-nanosecond ticks since 1 January 1601, universal time, in
// two 32-bit halves, low first) as the local date and time by the system's
// zone rules. A time the system cannot convert shows its error code in a box
// and gives the date 0 (30/12/1899 00:00).
rt::DateTime FechaArchivoFTP(std::uint32_t dwLowDateTime, std::uint32_t dwHighDateTime);

// What TiempoArchivo gives for a date out of range: a file time with its
// high bit set, which FechaArchivoFTP refuses with its box.
constexpr std::uint64_t TiempoInvalido = ~std::uint64_t{0};

// The file time of a universal date and time; TiempoInvalido for a date
// outside the years 1601 to 9999 or a field out of its range.
std::uint64_t TiempoArchivo(int anio, int mes, int dia, int hora, int minuto, int segundo);

// The file time of the start of a day on the local clock (the first moment
// of that date by the system's zone rules), for a listing that writes a
// date without an hour: FechaArchivoFTP then shows that very day.
// TiempoInvalido as TiempoArchivo gives it.
std::uint64_t TiempoDiaLocal(int anio, int mes, int dia);

} // namespace modFTP
