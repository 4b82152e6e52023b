// A small rendered report for the output tests, built by hand so that each
// format can be checked line by line: two groups on two pages, amounts with
// more decimals than shown, a date with a time, and texts that need escaping
// ("Atención ñ", "Pago <a&b> {x}"). And the spreadsheet export's cells as
// its XML holds them.
#pragma once

#include "platform/report/rendered_document.h"

#include <string>
#include <vector>

namespace report::test {

RenderedDocument smallDocument();

struct SheetXmlCell
{
    std::string type; // "" for a cell without data
    std::string data;
};
struct SheetXml
{
    std::string root, rootNamespace;
    std::vector<std::vector<SheetXmlCell>> rows;
};
// The workbook's root element and its cells row by row, as the XML `xml`
// holds them.
SheetXml readSheet(const std::string &xml);

} // namespace report::test
