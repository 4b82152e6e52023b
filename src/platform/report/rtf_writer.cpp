// Every line of the flow is one table row (\trowd ... \row) whose cells take
// the widths of the layout, narrowed together to the page like the painted
// pages; right-aligned columns (the amounts) are right-aligned paragraphs.
// RTF is 7-bit: every other character goes as a \uN escape (UTF-16 units,
// signed), with "?" for readers that do not know it.
#include "platform/report/rtf_writer.h"

#include "platform/report/rendered_document.h"
#include "platform/report/report_flow.h"
#include "platform/report/whole_file.h"

#include <QString>

#include <cmath>

namespace report {
namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;
constexpr int MarginTwips = 567; // 10 mm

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
        out_ += "\\trowd\\trgaph57\\cellx" + std::to_string(usable_) + "\n";
        out_ += "\\pard\\plain\\intbl\\li" + std::to_string(level * 227) + fontSize_ + "\\b " + escape(text) +
                "\\cell\\row\n";
    }

    void row(int layout, const std::vector<std::string> &texts, bool bold, bool ruleAbove)
    {
        if (layout < 0 || layout >= int(doc_.layouts.size()))
            return;
        const std::vector<ColumnLayout> &cols = doc_.layouts[std::size_t(layout)].columns;
        double total = 0;
        for (const ColumnLayout &c : cols)
            total += c.width * TwipsPerMm;
        double scale = total > usable_ && total > 0 ? usable_ / total : 1.0;
        out_ += "\\trowd\\trgaph57";
        double right = 0;
        for (const ColumnLayout &c : cols) {
            right += c.width * TwipsPerMm * scale;
            if (ruleAbove)
                out_ += "\\clbrdrt\\brdrs\\brdrw10";
            out_ += "\\cellx" + std::to_string(std::lround(right));
        }
        out_ += "\n";
        for (std::size_t i = 0; i < cols.size(); ++i)
            out_ += std::string("\\pard\\plain\\intbl") + alignWord(cols[i].align) + fontSize_ + (bold ? "\\b " : " ") +
                    escape(i < texts.size() ? texts[i] : std::string()) + "\\cell\n";
        out_ += "\\row\n";
    }

private:
    const RenderedDocument &doc_;
    std::string out_;
    std::string fontSize_;
    int usable_ = 0;
};

} // namespace

std::string toRtf(const RenderedDocument &document)
{
    Writer w(document);
    w.paragraph(document.company, true);
    w.paragraph(document.title, true, "\\qc");
    w.paragraph(document.filter, false);
    w.paragraph(document.printDate, false);
    for (const FlowSection &s : flowSections(document)) {
        for (const Line *c : s.captions)
            w.wideRow(c->texts.empty() ? std::string() : c->texts[0], c->level);
        if (s.layout < 0 || s.layout >= int(document.layouts.size()))
            continue;
        std::vector<std::string> headings;
        for (const ColumnLayout &c : document.layouts[std::size_t(s.layout)].columns)
            headings.push_back(c.heading);
        w.row(s.layout, headings, true, false);
        for (const Line *row : s.rows)
            w.row(s.layout, row->texts, isTotalLine(*row), isTotalLine(*row));
    }
    return w.finish();
}

void writeRtf(const RenderedDocument &document, const std::string &path)
{
    writeWholeFile(path, toRtf(document));
}

} // namespace report
