// The remote folder listing parsers on any text, read as an MLSD answer and
// as a LIST answer (Unix and DOS lines). A clean run means no crash and no
// undefined arithmetic on the numbers of a line (the fuzz build traps on
// it), and every file time a real date or the one invalid time.
#include "transfer/listado_ftp.h"
#include "transfer/mod_ftp.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(const std::vector<listado_ftp::Entrada> &entries)
{
    // 1 January 10000 in file time: no date of a listing lies past it.
    constexpr std::uint64_t Year10000 = 2650467744000000000ULL;
    for (const auto &e : entries)
        if (e.tiempo != modFTP::TiempoInvalido && e.tiempo >= Year10000)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    check(listado_ftp::LeerMlsd(text));
    // Read on a fixed day: a date without a year goes back to the latest
    // such day not after it, the turn of the year and 29 February included.
    using namespace std::chrono;
    check(listado_ftp::LeerList(text, year_month_day{year{2026}, month{1}, day{5}}));
    check(listado_ftp::LeerList(text, year_month_day{year{2024}, month{3}, day{1}}));
    return 0;
}
