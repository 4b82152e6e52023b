// A cell of the spreadsheet export: the value behind a report's text, with
// the number format under which a spreadsheet program shows that value as
// the text the page prints. The forms a column's pattern can give and the
// sheet's number format for each are one table (sheet_cell.cpp); a cell
// takes the form whose pattern writes its value as the page's text, so the
// sheet cannot show what the page does not print.
#pragma once

#include "platform/runtime/variant.h"

#include <string>
#include <vector>

namespace report {

struct SheetCell
{
    const char *type = nullptr; // "Number", "DateTime", "String"; nullptr: an empty cell
    std::string data;           // as the sheet's XML writes it
    std::string style;          // the style's id; empty: none
};

// The cell of a line's value and the text the page prints for it. A number
// or date no form writes as `text` is that text.
SheetCell sheetCell(const rt::Variant &value, const std::string &text, bool bold);

// A style the cells may name.
struct SheetStyle
{
    std::string id;
    bool bold = false;
    std::string format; // empty: none
};
const std::vector<SheetStyle> &sheetCellStyles();

} // namespace report
