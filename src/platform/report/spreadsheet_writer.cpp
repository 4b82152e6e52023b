// One worksheet: the header rows, then per section of the flow its group
// headers or title, the headings and the rows. A cell takes the line's value
// behind the text, so that the sheet can compute with it: numbers as Number
// cells holding the exact value (a currency amount to the ten-thousandth, not
// the rounded text), dates as DateTime cells, everything else as the text the
// pages show. A date cell shows what the report shows: its number format is
// the one under which the value reads as the report's text (a closing's line
// dated at 23:59:59 shows its day, as the field's "dd/mm/yyyy" does).
#include "platform/report/spreadsheet_writer.h"

#include "platform/report/display_text.h"
#include "platform/report/rendered_document.h"
#include "platform/report/report_flow.h"
#include "platform/report/whole_file.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace report {
namespace {

constexpr const char *Ns = "urn:schemas-microsoft-com:office:spreadsheet";

QString q(const std::string &s)
{
    QString out = QString::fromStdString(s);
    // XML 1.0 has no place for the other control characters.
    for (QChar &c : out)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            c = u' ';
    return out;
}

std::string doubleText(double d)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string dateTimeText(const rt::DateTime &d)
{
    rt::DateParts p = d.parts();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return buf;
}

// The date forms a report shows, as the engine writes them and as a sheet's
// number format writes them. A date shown in none of them stays the text.
struct DateForm
{
    const char *pattern; // the engine's (display_text.h)
    const char *format;  // the sheet's
    const char *style;
};
constexpr DateForm DateForms[] = {
    {"dd/mm/yyyy", "dd/mm/yyyy", "d"},
    {"dd/mm/yyyy hh:nn", "dd/mm/yyyy hh:mm", "dm"},
    {"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss", "dt"},
    {"mm/yyyy", "mm/yyyy", "my"},
    {"dd/mm/yy", "dd/mm/yy", "dy"},
};

const DateForm *dateFormOf(const rt::Variant &value, const std::string &text)
{
    for (const DateForm &f : DateForms)
        if (display(value, f.pattern) == text)
            return &f;
    return nullptr;
}

struct Cell
{
    const char *type = nullptr; // nullptr: an empty cell
    std::string data;
    const char *style = nullptr;
};

Cell cellOf(const rt::Variant &v, const std::string &text, bool bold)
{
    const char *textStyle = bold ? "b" : nullptr;
    return std::visit(
        [&](const auto &x) -> Cell {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, rt::Currency>)
                return {"Number", x.toString(), bold ? "bm" : "m"};
            else if constexpr (std::is_same_v<T, rt::Decimal>)
                return {"Number", x.toInvariantString(), textStyle};
            else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
                if (!std::isfinite(double(x)))
                    return {"String", text, textStyle};
                return {"Number", doubleText(double(x)), textStyle};
            } else if constexpr (std::is_same_v<T, bool>)
                return {"Boolean", x ? "1" : "0", textStyle};
            else if constexpr (std::is_integral_v<T>)
                return {"Number", std::to_string(x), textStyle};
            else if constexpr (std::is_same_v<T, rt::DateTime>) {
                // A date outside the sheet's calendar, or in a form no
                // number format gives, stays the text shown.
                const DateForm *form = x.year() < 1900 ? nullptr : dateFormOf(v, text);
                if (!form)
                    return text.empty() ? Cell{nullptr, {}, textStyle} : Cell{"String", text, textStyle};
                return {"DateTime", dateTimeText(x), form->style};
            } else {
                if (text.empty())
                    return {nullptr, {}, textStyle};
                return {"String", text, textStyle};
            }
        },
        v.storage());
}

class Sheet
{
public:
    explicit Sheet(QXmlStreamWriter &x) : x_(x) {}

    void row(const std::vector<Cell> &cells)
    {
        x_.writeStartElement("Row");
        for (const Cell &c : cells) {
            x_.writeStartElement("Cell");
            if (c.style)
                x_.writeAttribute(Ns, "StyleID", c.style);
            if (c.type) {
                x_.writeStartElement("Data");
                x_.writeAttribute(Ns, "Type", c.type);
                x_.writeCharacters(q(c.data));
                x_.writeEndElement();
            }
            x_.writeEndElement();
        }
        x_.writeEndElement();
    }

    void textRow(const std::string &text, const char *style) { row({Cell{"String", text, style}}); }

private:
    QXmlStreamWriter &x_;
};

void style(QXmlStreamWriter &x, const char *id, bool bold, const char *format, double size = 0)
{
    x.writeStartElement("Style");
    x.writeAttribute(Ns, "ID", id);
    if (bold || size > 0) {
        x.writeStartElement("Font");
        if (bold)
            x.writeAttribute(Ns, "Bold", "1");
        if (size > 0)
            x.writeAttribute(Ns, "Size", QString::number(size));
        x.writeEndElement();
    }
    if (format) {
        x.writeStartElement("NumberFormat");
        x.writeAttribute(Ns, "Format", format);
        x.writeEndElement();
    }
    x.writeEndElement();
}

// Names a sheet may not hold, and a length it may not pass.
QString sheetName(const std::string &title)
{
    QString name = q(title);
    for (QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, u' ');
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Reporte") : name;
}

} // namespace

std::string toSpreadsheetXml(const RenderedDocument &document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter x(&buffer);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(1);
    x.writeStartDocument();
    x.writeProcessingInstruction("mso-application", "progid=\"Excel.Sheet\"");
    x.writeNamespace(Ns, "ss");
    x.writeDefaultNamespace(Ns);
    x.writeStartElement("Workbook");

    x.writeStartElement("Styles");
    style(x, "b", true, nullptr);
    style(x, "t", true, nullptr, 14);
    style(x, "m", false, "#,##0.00");
    style(x, "bm", true, "#,##0.00");
    for (const DateForm &f : DateForms)
        style(x, f.style, false, f.format);
    x.writeEndElement();

    x.writeStartElement("Worksheet");
    x.writeAttribute(Ns, "Name", sheetName(document.title));
    x.writeStartElement("Table");
    if (!document.layouts.empty())
        for (const ColumnLayout &c : document.layouts[0].columns) {
            x.writeStartElement("Column");
            x.writeAttribute(Ns, "Width", QString::number(c.width * 72.0 / 25.4, 'f', 1)); // points
            x.writeEndElement();
        }

    Sheet sheet(x);
    sheet.textRow(document.company, "b");
    sheet.textRow(document.title, "t");
    sheet.textRow(document.filter, nullptr);
    sheet.textRow(document.printDate, nullptr);
    for (const FlowSection &s : flowSections(document)) {
        x.writeEmptyElement("Row");
        for (const Line *c : s.captions)
            sheet.textRow(c->texts.empty() ? std::string() : c->texts[0], "b");
        if (s.layout < 0 || s.layout >= int(document.layouts.size()))
            continue;
        std::vector<Cell> headings;
        for (const ColumnLayout &c : document.layouts[std::size_t(s.layout)].columns)
            headings.push_back(Cell{"String", c.heading, "b"});
        sheet.row(headings);
        for (const Line *line : s.rows) {
            const bool bold = isTotalLine(*line);
            std::vector<Cell> cells;
            for (std::size_t i = 0; i < line->texts.size() || i < line->values.size(); ++i)
                cells.push_back(cellOf(i < line->values.size() ? line->values[i] : rt::Variant(),
                                       i < line->texts.size() ? line->texts[i] : std::string(), bold));
            sheet.row(cells);
        }
    }
    x.writeEndElement(); // Table
    x.writeEndElement(); // Worksheet
    x.writeEndElement(); // Workbook
    x.writeEndDocument();
    return bytes.toStdString();
}

void writeSpreadsheet(const RenderedDocument &document, const std::string &path)
{
    writeWholeFile(path, toSpreadsheetXml(document));
}

} // namespace report
