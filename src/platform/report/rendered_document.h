// The rendered report: what every destination receives. Pages of lines,
// each line with its kind, the texts as shown and the values behind them, and
// the column layouts the lines are laid out by. The preview, the printer and
// every export work from this alone, and the saved-report file stores it.
//
// A run of the engine spools its pages (page_spool.h) instead of holding
// them; a document read from a saved report, or made by hand, holds them in
// `pages`. Destinations reach both through pageCount() and pageAt().
#pragma once

#include "platform/runtime/variant.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace report {

class PageSpool;

enum class LineKind {
    PageHeader,     // texts: company, title, filter text, print date, "Página n de m"
    Headings,       // the column headings of the line's layout
    GroupHeader,    // texts[0]: the group's header; level: the group's depth from 0
    Detail,         // one text and one value per column
    GroupFooter,    // per column: the group's totals; the label in the first column without one
    ReportFooter,   // the grand totals, laid out as a group footer
    Title,          // texts[0]: the title of a summary or subreport
    SummaryRow,     // one key of a summary: per column its value or aggregate
    SummaryTotal,   // the summary's totals
    BroughtForward, // a section's opening balance: the label in the first column, the running columns' start
};

const char *lineKindName(LineKind kind);
// False when `name` is no kind's name.
bool lineKindFromName(const std::string &name, LineKind &kind);

struct ColumnLayout
{
    std::string heading;
    double width = 25; // millimetres
    enum class Align { Left, Right, Center } align = Align::Left;
    // Texts that name a document (a voucher's number): never cut, as figures.
    bool whole = false;
};

struct Layout
{
    std::vector<ColumnLayout> columns;
};

struct Line
{
    LineKind kind = LineKind::Detail;
    int layout = 0; // index into RenderedDocument::layouts (main table 0)
    int level = 0;
    std::vector<std::string> texts;
    std::vector<rt::Variant> values; // as texts, typed; empty where a line has none
};

struct Page
{
    std::vector<Line> lines;
};

struct RenderedDocument
{
    std::string reportName; // the definition's file name, without folder
    std::string title;
    std::string company;
    std::string filter;
    std::string printDate;
    bool landscape = false;
    double fontSize = 8;
    int linesPerPage = 0;
    std::vector<Layout> layouts;
    std::vector<Page> pages;
    // Where the pages are when `pages` is empty; shared by the copies of the document.
    std::shared_ptr<const PageSpool> spool;
};

std::size_t pageCount(const RenderedDocument &document);
// Page `index` (below pageCount()): the held page itself, or the spooled one
// read into `scratch`, its page header filled in ("Página n de m").
const Page &pageAt(const RenderedDocument &document, std::size_t index, Page &scratch);
// The page header's texts of page `index`.
std::vector<std::string> pageHeaderTexts(const RenderedDocument &document, std::size_t index);
// The document with every page held, for the destinations that need the whole
// report at once (the flowing formats, the tests).
RenderedDocument withPagesHeld(const RenderedDocument &document);

} // namespace report
