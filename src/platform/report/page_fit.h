// How each field's text sits in its cell on a page: measured with the fonts
// the painter draws with, so that what the check reports is what the paper
// shows. A number, a date, a heading and the text of a column that names
// documents (a voucher's number) are never cut: the engine widens their
// columns when it lays the document out, and where even that leaves them too
// wide the painter draws them smaller. Other texts are cut at their cell's
// edge, marked with "…", and never run into the next cell; only the label of
// a total runs on over the empty cells after it. A group's label keeps its
// key whole (the account code of "Total 110301001 Sanitarios Ju…"): only the
// text around the key is cut.
//
#pragma once

#include "platform/report/rendered_document.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QFont;
class QTextLayout;

namespace report {

// Measuring needs the window system's application object (its font
// database): false without one.
bool canMeasureText();

// The font of every report page, and the kinds of line drawn in bold.
QFont reportFont(double points, bool bold);
bool isBoldLine(LineKind kind);

// The resolution texts are measured at (the PDF's).
double measuringDpi();
// For a text the font lays out glyph by glyph (printable Latin-1, no
// ligature, perhaps cut and ending in "…"): the pen position of each glyph
// from the text's start, in pixels at the measuring resolution, then the
// text's width, and each glyph's character; false for any other text.
bool plainGlyphOffsets(const std::string &text, double points, bool bold, std::vector<double> &offsets,
                       std::vector<char16_t> &codes);

// Lays `layout` out as drawText lays a single line: no wrapping, one line as
// wide as its text, the layout ended. False when the text gives no line.
bool layOutSingleLine(QTextLayout &layout);

// The width the page offers the columns, in millimetres (A4 less the margins).
double printableWidthMm(const RenderedDocument &document);

// One cell of a line as the painter draws it.
struct CellPlan
{
    double x = 0;         // millimetres from the left of the printable area
    double width = 0;     // the cell's width, including what a total's label runs over
    std::string text;     // what is drawn: the text, or its cut form ending in "…"
    double fontScale = 1; // below 1 where a whole value is drawn smaller to fit
    bool whole = false;   // a number, date, yes/no, heading or document's number: never cut
    bool fits = true;     // the text fits the cell at the document's font size
    double neededMm = 0;  // the text's width at that size, with the cell's margins
};

// The cells of a table line (headings, detail, totals, summary rows) laid on
// `widthMm` millimetres; empty for the lines that span the page.
std::vector<CellPlan> planLine(const RenderedDocument &document, const Line &line, double widthMm);
// The same cells before any text is measured (the texts whole, `fits` not
// yet known): each column's share of the width, a total's label widened over
// the empty cells after it, which keep their own place. Needs no fonts.
std::vector<CellPlan> lineCells(const RenderedDocument &document, const Line &line, double widthMm);

// A field whose text did not fit its cell.
struct UnfitField
{
    std::size_t line = 0; // index in the page's lines
    std::size_t column = 0;
    LineKind kind = LineKind::Detail;
    bool whole = false; // drawn smaller (a number, date, heading or document's number); otherwise cut
    std::string text;   // the full text
    double neededMm = 0;
    double availableMm = 0;
};

// Every field of page `index` whose text did not fit its cell at the
// document's font size, as the page is printed.
std::vector<UnfitField> unfitFields(const RenderedDocument &document, std::size_t index);

// Widens each layout's columns so that every number, date, heading and
// document's number the document holds fits at its font size, taking the
// room from the text columns (down to half their width) where the page is full;
// then, as far as the page allows, the columns a total's label runs over, so
// that "Total 210101001 Logística Castellana" shows the name its group's
// header shows; and gives room left over to text columns whose texts are cut.
void fitColumns(RenderedDocument &document);

// What fitColumns measures, gathered a line at a time while the pages are
// laid out, so that a report never has to be held whole to be fitted.
class ColumnFit
{
public:
    explicit ColumnFit(double points);
    // A cell that leaves `marginsMm` beside its text, both sides together
    // (the painter's leaves one millimetre).
    ColumnFit(double points, double marginsMm);
    void measure(const Line &line);
    // Widens `document`'s layouts by what was measured, as fitColumns does.
    void apply(RenderedDocument &document) const;

private:
    double points_;
    double margins_;
    // Per layout and column: the widest whole text, the widest text that may be cut.
    std::vector<std::vector<double>> whole_, cut_;
    // Per layout: the widest label of a total (or of a balance brought
    // forward) by the columns it runs over, from its own to the first that
    // shows a text (npos: to the last).
    std::vector<std::map<std::pair<std::size_t, std::size_t>, double>> labels_;
};

} // namespace report
