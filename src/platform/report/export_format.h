// The export code of an attachment format's name: the one table from the
// names the settings and the file endings use ("PDF", "HTML" ...) to the
// codes of report::exportcode. Every caller that turns a format's name into
// a "PrintFileType" reads it here.
#pragma once

#include <string>

namespace report {

// The code of `format` (letter case and surrounding blanks ignored): "HTML"
// or "HTM" Html, "RTF" Rtf, "XLS" Spreadsheet, "PDF" Pdf, "RPT" SavedReport;
// 0 (no format) for any other text.
long exportCodeOfFormat(const std::string &format);

} // namespace report
