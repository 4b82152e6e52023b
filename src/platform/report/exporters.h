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

// Writes `document` to `path` as `code`. Errors: UnknownExportType, and
// FileNotWritten when the exporter returned without leaving a file.
void exportDocument(const RenderedDocument &document, const std::string &path, long code);

// Converts a saved-report file into `destination` as `code` (a PDF for 31).
void convertSavedReport(const std::string &source, const std::string &destination, long code);

} // namespace report
