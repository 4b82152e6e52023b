// The saved-report and HTML text of one file of each report kind against the
// stored pages (golden_pages.h).
#include "golden_pages.h"

#include "platform/report/html_writer.h"
#include "platform/report/saved_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace reportstest {
namespace {

// The saved-report file with one line of text per report line, so that a
// difference reads as the lines that changed.
std::string textoGuardado(const std::string &json)
{
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    QJsonObject cabecera = root;
    cabecera.remove("pages");
    std::string out = QJsonDocument(cabecera).toJson(QJsonDocument::Indented).toStdString();
    int n = 0;
    for (const QJsonValue &p : root.value("pages").toArray()) {
        out += "page " + std::to_string(++n) + "\n";
        for (const QJsonValue &l : p.toObject().value("lines").toArray())
            out += QJsonDocument(l.toObject()).toJson(QJsonDocument::Compact).toStdString() + "\n";
    }
    return out;
}

TEST_F(PaginasEsperadas, EachKindRendersItsStoredPages)
{
    ASSERT_TRUE(enDiaFijo()) << "the fake-time library (package libfaketime) is needed to fix the day";
    const std::vector<Caso> casos = unoPorTipo();
    EXPECT_EQ(casos.size(), 18u);
    for (const Caso &c : casos) {
        const std::string nombre = nombreDe(c);
        SCOPED_TRACE(nombre);
        const report::RenderedDocument &doc = ejecutaCaso(c);
        ASSERT_FALSE(doc.pages.empty());
        compara(nombre + ".txt", textoGuardado(report::toSavedReportJson(doc)));
        compara(nombre + ".html", report::toHtml(doc));
    }
}

} // namespace
} // namespace reportstest
