// Files read back by the programs that open them: a word processor (AbiWord)
// lays an RTF out to PDF, which pdftotext reads; a spreadsheet program
// (Gnumeric's ssconvert) writes each cell of a sheet as it shows it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A text of an XML or HTML file with its five entities ("&amp;" ...) as
// the characters they stand for.
std::string xmlUnescaped(std::string s);

// Why a test cannot lay an RTF out in a word processor, or read a sheet in
// a spreadsheet program; empty when the machine has what it takes.
std::string missingWordProcessor();
std::string missingSpreadsheetProgram();

// The lines of the RTF at `rtf` as the word processor lays it out, each the
// words on one baseline of a page, one blank between them; nothing, with
// `error` set, when it laid nothing out. `home` holds the program's own
// settings.
std::optional<std::vector<std::string>> wordProcessorLines(const std::string &rtf, const std::string &home,
                                                           std::string &error);

// The rows of the sheet at `sheet`, each cell the text the spreadsheet
// program shows for it under the program's regional settings (es_AR: ","
// decimal, "." thousands); nothing, with `error` set, when it read nothing.
std::optional<std::vector<std::vector<std::string>>> spreadsheetRows(const std::string &sheet, const std::string &home,
                                                                     std::string &error);

// The rows of an HTML export as a reader sees them: each paragraph and
// heading of the page's body a row of one cell, each table row cell by
// cell; texts without their tags, entities as their characters.
std::vector<std::vector<std::string>> htmlRows(const std::string &html);

// A cell whose text differs from the one expected; row and column count
// from 1, among the rows that are not blank.
struct CellNotShown
{
    std::size_t row = 0, column = 0;
    std::string expected, shown; // "(no cell)" where a row has none there
};
// The rows compared cell by cell, blank rows left out and each row without
// its empty cells at the end (a sheet's rows are as wide as the sheet).
std::vector<CellNotShown> cellsNotAsShown(const std::vector<std::vector<std::string>> &expected,
                                          const std::vector<std::vector<std::string>> &shown);

// A text that does not stand whole on one line where the lines, read in
// order, should show it; `near` is the line where it was looked for.
struct NotWhole
{
    std::string text;
    std::string near;
};
// The texts, taken in order, each looked for whole (between blanks or the
// line's ends) on one line at or after where the one before it stands, and
// within a few dozen lines of it.
std::vector<NotWhole> notWholeOnOneLine(const std::vector<std::string> &lines, const std::vector<std::string> &texts);

} // namespace testsupport
