// Error numbers of the report engine above the formula language (which keeps
// 20500-20519), and the one helper that builds them with the engine's source.
#pragma once

#include <cstdint>
#include <string>

namespace rt {
class Error;
}

namespace report {

namespace errnum {
constexpr std::int32_t DefinitionNotFound = 20520; // no "<name>.rpt" in any letter case
constexpr std::int32_t DefinitionInvalid = 20521;  // not JSON, or a member of the wrong shape
constexpr std::int32_t NoConnection = 20522;       // neither a connection text nor a data source
constexpr std::int32_t UnknownDestination = 20523; // DestinoSalida not 0, 1 or 2
constexpr std::int32_t UnknownExportType = 20524;  // PrintFileType with no exporter
constexpr std::int32_t FileNotWritten = 20525;     // the export left no file behind
constexpr std::int32_t NoOutputService = 20526;    // no preview or print service installed
constexpr std::int32_t SavedReportInvalid = 20527; // a saved-report file that cannot be read
constexpr std::int32_t FormulaCycle = 20528;       // a formula that needs its own value
constexpr std::int32_t NoPrintFileName = 20529;    // file destination without "PrintFileName"
constexpr std::int32_t PrintFailed = 20530;        // a named printer not installed, or the printer refused the job
constexpr std::int32_t NoPrinter = 20531;          // no printer named and none installed on the workstation
constexpr std::int32_t PrintServerSilent = 20532;  // the print server could not be reached or did not answer (whole)
} // namespace errnum

rt::Error engineError(std::int32_t number, const std::string &description);

} // namespace report
