// Export type 25: the report as a SpreadsheetML 2003 workbook (XML), which
// spreadsheet programs open under the ".XLS" name the program gives it.
#pragma once

#include <string>

namespace report {

struct RenderedDocument;

std::string toSpreadsheetXml(const RenderedDocument &document);
void writeSpreadsheet(const RenderedDocument &document, const std::string &path);

} // namespace report
