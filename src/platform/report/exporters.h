// Export formats by the control's "PrintFileType" code: the saved-report
// file (7), PDF (31), HTML (22), RTF (15) and the spreadsheet (25); further
// formats register themselves under their codes. Every exporter writes the
// whole file or throws; no code means no format (0 included), and an error.
#pragma once

#include <functional>
#include <string>

namespace report {

struct RenderedDocument;

namespace exportcode {
constexpr long SavedReport = 7;
constexpr long Pdf = 31;
constexpr long Html = 22;
constexpr long Rtf = 15;
constexpr long Spreadsheet = 25;
} // namespace exportcode

using Exporter = std::function<void(const RenderedDocument &document, const std::string &path)>;

// Replaces the exporter of `code`.
void registerExporter(long code, Exporter exporter);
bool hasExporter(long code);

// Who may read the file an export writes: as the process's umask gives (a
// file the user saves where he chose), or the user alone (a working file in
// a temporary folder that others may be able to list and read).
enum class ExportAccess { AsUmask, OwnerOnly };

// Writes `document` to `path` as `code`. Errors: UnknownExportType, and
// FileNotWritten when the exporter returned without leaving a file (or, for
// OwnerOnly, when the file cannot first be made the user's alone).
void exportDocument(const RenderedDocument &document, const std::string &path, long code,
                    ExportAccess access = ExportAccess::AsUmask);

// Converts a saved-report file into `destination` as `code` (a PDF for 31).
void convertSavedReport(const std::string &source, const std::string &destination, long code,
                        ExportAccess access = ExportAccess::AsUmask);

} // namespace report
