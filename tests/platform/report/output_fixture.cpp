/*
 * Builds by hand the small two-page report that the output tests compare each format against, and
 * reads a spreadsheet export's XML back into rows of cells. smallDocument fills the header fields
 * and one three-column layout, then two pages that each open with the same page header and
 * headings lines, followed by group, detail and footer lines. readSheet walks the XML once and
 * keeps only the root element, the rows, the cells and each cell's data and type.
 */
#include "output_fixture.h"

#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace report::test {
namespace {

Line line(LineKind kind, std::vector<std::string> texts, std::vector<rt::Variant> values = {}, int level = 0)
{
    Line l;
    l.kind = kind;
    l.level = level;
    l.texts = std::move(texts);
    l.values = std::move(values);
    return l;
}

// The argument is the currency's raw count: money(12345000) is the amount that the detail's text
// shows as "1.234,50".
rt::Variant money(std::int64_t tenThousandths)
{
    return rt::Variant(rt::Currency::fromRaw(tenThousandths));
}

rt::Variant date(int y, int m, int d)
{
    return rt::Variant(rt::DateTime::fromYmd(y, m, d));
}

} // namespace

RenderedDocument smallDocument()
{
    RenderedDocument doc;
    doc.reportName = "RP_PRUEBA.rpt";
    doc.title = "Mayor Analítico";
    doc.company = "Comercial Andina SRL";
    doc.filter = "Fecha hasta: 31/03/2024";
    doc.printDate = "15/06/2024";
    doc.linesPerPage = 20;
    Layout main;
    main.columns = {{"Fecha", 22, ColumnLayout::Align::Left},
                    {"Detalle", 50, ColumnLayout::Align::Left},
                    {"Importe", 30, ColumnLayout::Align::Right}};
    doc.layouts.push_back(main);

    auto page = [&](int n) {
        Page p;
        p.lines.push_back(line(LineKind::PageHeader, {doc.company, doc.title, doc.filter, doc.printDate,
                                                      "Página " + std::to_string(n) + " de 2"}));
        p.lines.push_back(line(LineKind::Headings, {"Fecha", "Detalle", "Importe"}));
        return p;
    };
    Page one = page(1);
    one.lines.push_back(line(LineKind::GroupHeader, {"1101 Caja"}, {rt::Variant("1101")}));
    // The value keeps four decimals, 1234.5000, while the text shows two. An exporter that writes
    // the value can therefore be told apart from one that writes the text.
    one.lines.push_back(line(LineKind::Detail, {"05/01/2024", "Atención ñ", "1.234,50"},
                             {date(2024, 1, 5), rt::Variant("Atención ñ"), money(12345000)}, 1));
    one.lines.push_back(line(LineKind::Detail, {"06/01/2024", "Pago <a&b> {x}", "-200,25"},
                             {date(2024, 1, 6), rt::Variant("Pago <a&b> {x}"), money(-2002500)}, 1));
    one.lines.push_back(line(LineKind::GroupFooter, {"Total 1101 Caja", "", "1.034,25"},
                             {rt::Variant(), rt::Variant(), money(10342500)}));
    Page two = page(2);
    two.lines.push_back(line(LineKind::GroupHeader, {"1102 Banco"}, {rt::Variant("1102")}));
    // Adding half a day to the date's serial gives a value that carries a time, while its text
    // shows only the date.
    rt::Variant withTime(rt::DateTime(rt::DateTime::fromYmd(2024, 2, 1).serial() + 0.5));
    two.lines.push_back(
        line(LineKind::Detail, {"01/02/2024", "Interés", "0,12"}, {withTime, rt::Variant("Interés"), money(1234)}, 1));
    two.lines.push_back(
        line(LineKind::GroupFooter, {"Total 1102 Banco", "", "0,12"}, {rt::Variant(), rt::Variant(), money(1234)}));
    // 10343734 is the two group totals, 10342500 + 1234. It reads 1034.3734, which the text rounds
    // to "1.034,37".
    two.lines.push_back(line(LineKind::ReportFooter, {"Total general", "", "1.034,37"},
                             {rt::Variant(), rt::Variant(), money(10343734)}));
    doc.pages = {one, two};
    return doc;
}

SheetXml readSheet(const std::string &xml)
{
    SheetXml s;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    // Reading stops at the end of the document or at the first parse error, and the check below
    // turns that error into a test failure.
    while (r.readNext() != QXmlStreamReader::EndDocument && !r.hasError()) {
        if (!r.isStartElement())
            continue;
        // The root is taken from the first start element only.
        if (s.root.empty()) {
            s.root = r.name().toString().toStdString();
            s.rootNamespace = r.namespaceUri().toString().toStdString();
        }
        if (r.name() == u"Row")
            s.rows.emplace_back();
        else if (r.name() == u"Cell" && !s.rows.empty())
            s.rows.back().emplace_back();
        else if (r.name() == u"Data" && !s.rows.empty() && !s.rows.back().empty()) {
            s.rows.back().back().type =
                r.attributes().value("urn:schemas-microsoft-com:office:spreadsheet", "Type").toString().toStdString();
            s.rows.back().back().data = r.readElementText().toStdString();
        }
    }
    // EXPECT_FALSE records the failure but still returns whatever was read before it.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return s;
}

} // namespace report::test
