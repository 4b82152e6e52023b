// One worksheet: the header rows, then per section of the flow its group
// headers or title, the headings and the rows. A cell takes the line's value
// behind the text, so that the sheet can compute with it, under the number
// format that shows it as the page prints it (sheet_cell.h): numbers as
// Number cells holding the exact value (a currency amount to the
// ten-thousandth, not the rounded text), dates as DateTime cells, everything
// else as the text the pages show.
#include "platform/report/spreadsheet_writer.h"

#include "platform/report/rendered_document.h"
#include "platform/report/report_flow.h"
#include "platform/report/sheet_cell.h"
#include "platform/report/whole_file.h"

#include <QBuffer>
#include <QXmlStreamWriter>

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

class Sheet
{
public:
    explicit Sheet(QXmlStreamWriter &x) : x_(x) {}

    void row(const std::vector<SheetCell> &cells)
    {
        x_.writeStartElement("Row");
        for (const SheetCell &c : cells) {
            x_.writeStartElement("Cell");
            if (!c.style.empty())
                x_.writeAttribute(Ns, "StyleID", QString::fromStdString(c.style));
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

    void textRow(const std::string &text, const char *style) { row({SheetCell{"String", text, style ? style : ""}}); }

private:
    QXmlStreamWriter &x_;
};

void style(QXmlStreamWriter &x, const std::string &id, bool bold, const std::string &format, double size = 0)
{
    x.writeStartElement("Style");
    x.writeAttribute(Ns, "ID", QString::fromStdString(id));
    if (bold || size > 0) {
        x.writeStartElement("Font");
        if (bold)
            x.writeAttribute(Ns, "Bold", "1");
        if (size > 0)
            x.writeAttribute(Ns, "Size", QString::number(size));
        x.writeEndElement();
    }
    if (!format.empty()) {
        x.writeStartElement("NumberFormat");
        x.writeAttribute(Ns, "Format", QString::fromStdString(format));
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
    style(x, "t", true, {}, 14);
    for (const SheetStyle &s : sheetCellStyles())
        style(x, s.id, s.bold, s.format);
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
        std::vector<SheetCell> headings;
        for (const ColumnLayout &c : document.layouts[std::size_t(s.layout)].columns)
            headings.push_back(SheetCell{"String", c.heading, "b"});
        sheet.row(headings);
        for (const Line *line : s.rows) {
            const bool bold = isTotalLine(*line);
            std::vector<SheetCell> cells;
            for (std::size_t i = 0; i < line->texts.size() || i < line->values.size(); ++i)
                cells.push_back(sheetCell(i < line->values.size() ? line->values[i] : rt::Variant(),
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
