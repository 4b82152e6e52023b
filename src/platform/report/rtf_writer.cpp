// Every line of the flow is one table row (\trowd ... \row) whose cells are
// the cells of the painted page: a total's label is one cell over the empty
// cells it runs on over. A word processor takes the gap a row declares
// (\trgaph) out of each cell's width, and lays the text out by its own
// measure of the font: the page's widths, fitted to each text with half a
// millimetre on either side, wrapped figures and labels there. So the file's
// columns are fitted again, to hold each figure, date, heading and label
// with the gap on both sides and some room for the word processor's measure,
// taking the room from the text columns as the page does. Right-aligned
// columns (the amounts) are right-aligned paragraphs.
// RTF is 7-bit: every other character goes as a \uN escape (UTF-16 units,
// signed), with "?" for readers that do not know it.
#include "platform/report/rtf_writer.h"

#include "platform/report/page_fit.h"
#include "platform/report/rendered_document.h"
#include "platform/report/report_flow.h"
#include "platform/report/whole_file.h"

#include <QString>

#include <cmath>

namespace report {
namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;
constexpr int MarginTwips = 567; // 10 mm
constexpr int GapTwips = 57;     // 1 mm on each side of a cell's text
// What a cell holds beside its text: the gap on both sides and half a
// millimetre. A word processor lays a text out by its own measure of the
// font, up to a hundredth wider than the page's (AbiWord's "Total <account>
// <name>" labels): the columns are fitted to the texts measured a fiftieth
// wider.
constexpr double CellRoomMm = 2 * GapTwips / TwipsPerMm + 0.5;
constexpr double WiderMeasure = 1.02;

std::string escape(const std::string &s)
{
    std::string out;
    const QString text = QString::fromStdString(s);
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t' || u == '\n' || u == '\r') {
            out += ' ';
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            out += "\\u" + std::to_string(int(std::int16_t(u))) + "?";
        }
    }
    return out;
}

const char *alignWord(ColumnLayout::Align a)
{
    switch (a) {
    case ColumnLayout::Align::Right:
        return "\\qr";
    case ColumnLayout::Align::Center:
        return "\\qc";
    default:
        return "\\ql";
    }
}

class Writer
{
public:
    // `doc`: the document's paper, font and layouts, the columns as wide as the file's cells.
    explicit Writer(const RenderedDocument &doc) : doc_(doc)
    {
        int paperW = doc.landscape ? 16838 : 11906, paperH = doc.landscape ? 11906 : 16838;
        usable_ = paperW - 2 * MarginTwips;
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n";
        out_ += std::string(doc.landscape ? "\\landscape" : "") + "\\paperw" + std::to_string(paperW) + "\\paperh" +
                std::to_string(paperH) + "\\margl" + std::to_string(MarginTwips) + "\\margr" +
                std::to_string(MarginTwips) + "\\margt" + std::to_string(MarginTwips) + "\\margb" +
                std::to_string(MarginTwips) + "\n";
        fontSize_ = "\\fs" + std::to_string(std::lround(doc.fontSize * 2));
    }

    std::string finish()
    {
        out_ += "\\pard\\plain\\par\n}\n";
        return std::move(out_);
    }

    void paragraph(const std::string &text, bool bold, const char *extra = "")
    {
        out_ += std::string("{\\pard\\plain") + extra + fontSize_ + (bold ? "\\b " : " ") + escape(text) + "\\par}\n";
    }

    // One row over the whole width (group headers, titles).
    void wideRow(const std::string &text, int level)
    {
        out_ += "\\trowd" + gap_ + "\\cellx" + std::to_string(usable_) + "\n";
        out_ += "\\pard\\plain\\intbl\\li" + std::to_string(level * 227) + fontSize_ + "\\b " + escape(text) +
                "\\cell\\row\n";
    }

    void row(const Line &line, bool bold, bool ruleAbove)
    {
        const std::vector<CellPlan> cells = lineCells(doc_, line, printableWidthMm(doc_));
        if (cells.empty())
            return;
        const std::vector<ColumnLayout> &cols = doc_.layouts[std::size_t(line.layout)].columns;
        // The cells a label runs on over are part of its cell.
        std::vector<std::size_t> shown;
        double right = 0;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (shown.empty() || cells[i].x >= right - 1e-6) {
                shown.push_back(i);
                right = cells[i].x + cells[i].width;
            }
        out_ += "\\trowd" + gap_;
        for (std::size_t i : shown) {
            if (ruleAbove)
                out_ += "\\clbrdrt\\brdrs\\brdrw10";
            out_ += "\\cellx" + std::to_string(std::lround((cells[i].x + cells[i].width) * TwipsPerMm));
        }
        out_ += "\n";
        for (std::size_t i : shown)
            out_ += std::string("\\pard\\plain\\intbl") + alignWord(cols[i].align) + fontSize_ + (bold ? "\\b " : " ") +
                    escape(cells[i].text) + "\\cell\n";
        out_ += "\\row\n";
    }

private:
    const RenderedDocument &doc_;
    const std::string gap_ = "\\trgaph" + std::to_string(GapTwips);
    std::string out_;
    std::string fontSize_;
    int usable_ = 0;
};

// The layouts fitted to the file's cells (nothing else of the document: no
// pages). Without the fonts (no window system), the page's widths.
RenderedDocument fileWidths(const RenderedDocument &document, const std::vector<FlowSection> &sections)
{
    RenderedDocument widths;
    widths.landscape = document.landscape;
    widths.fontSize = document.fontSize;
    widths.layouts = document.layouts;
    if (!canMeasureText())
        return widths;
    ColumnFit fit(document.fontSize * WiderMeasure, CellRoomMm);
    for (const FlowSection &s : sections)
        for (const Line *row : s.rows)
            fit.measure(*row);
    fit.apply(widths);
    return widths;
}

} // namespace

std::string toRtf(const RenderedDocument &document)
{
    const std::vector<FlowSection> sections = flowSections(document);
    const RenderedDocument widths = fileWidths(document, sections);
    Writer w(widths);
    w.paragraph(document.company, true);
    w.paragraph(document.title, true, "\\qc");
    w.paragraph(document.filter, false);
    w.paragraph(document.printDate, false);
    for (const FlowSection &s : sections) {
        for (const Line *c : s.captions)
            w.wideRow(c->texts.empty() ? std::string() : c->texts[0], c->level);
        if (s.layout < 0 || s.layout >= int(document.layouts.size()))
            continue;
        Line headings;
        headings.kind = LineKind::Headings;
        headings.layout = s.layout;
        for (const ColumnLayout &c : document.layouts[std::size_t(s.layout)].columns)
            headings.texts.push_back(c.heading);
        w.row(headings, true, false);
        for (const Line *row : s.rows)
            w.row(*row, isBoldLine(row->kind), isTotalLine(*row));
    }
    return w.finish();
}

void writeRtf(const RenderedDocument &document, const std::string &path)
{
    writeWholeFile(path, toRtf(document));
}

} // namespace report
