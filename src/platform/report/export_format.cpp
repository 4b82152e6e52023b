/*
 * Maps a format's name to its export code by scanning a fixed table after trimming and
 * upper-casing the name, so " pdf " gives 31 and an unknown name gives 0.
 */
#include "platform/report/export_format.h"

#include "platform/report/exporters.h"
#include "platform/runtime/strings.h"

#include <array>

namespace report {

namespace {

struct FormatCode
{
    const char *name;
    long code;
};

// HTML and HTM share one code; a name added here is only accepted by exportDocument when an
// exporter is registered under its code.
constexpr std::array<FormatCode, 6> formatCodes{{{"HTML", exportcode::Html},
                                                 {"HTM", exportcode::Html},
                                                 {"RTF", exportcode::Rtf},
                                                 {"XLS", exportcode::Spreadsheet},
                                                 {"PDF", exportcode::Pdf},
                                                 {"RPT", exportcode::SavedReport}}};

} // namespace

long exportCodeOfFormat(const std::string &format)
{
    const std::string name = rt::UCase(rt::Trim(format));
    for (const FormatCode &f : formatCodes)
        if (name == f.name)
            return f.code;
    return 0;
}

} // namespace report
