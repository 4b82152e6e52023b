// An upper account bound holding what a pattern reads as wildcards ("_" one
// character, "%" any run, "[" a class), with the prefix option the account
// range always has, run through the real request, work-table fill, driver and
// engine on the demo database. The demo's accounts match each bound only as
// a pattern: read as the text it is, no account is within the range or
// begins with it, and the report lists none. (The range's condition read
// "hasta 1_" as "1 and any one character": every customer was listed.)
#include "ledger_reports_fixture.h"

#include "platform/runtime/strings.h"

#include <set>
#include <string>
#include <vector>

namespace reportstest {
namespace {

// The server's LIKE of `patron` escaped whole: the codes that begin with it.
std::string comoTexto(const std::string &patron)
{
    std::string out;
    for (char c : patron) {
        if (c == '%' || c == '_' || c == '[' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

TEST_F(LedgerReportsTest, AnUpperAccountBoundIsAPrefixAsTyped)
{
    // Two customers with movements take codes with letters, which sort after
    // "%", "[" and "_" as digits sort before them.
    const std::vector<demotest::Row> clientes =
        sql().rows("SELECT DISTINCT m.CUENTA FROM MV_ASIENTOS m JOIN MA_CUENTAS c ON "
                   "c.CODIGO = m.CUENTA WHERE c.tipovista = 'CL' ORDER BY 1 LIMIT 2");
    ASSERT_EQ(clientes.size(), 2u);
    const std::string nuevos[] = {"AAB01", "AZB92"};
    for (std::size_t i = 0; i < 2; ++i)
        for (const char *tabla : {"MA_CUENTAS.CODIGO", "MA_CUENTASADIC.CODIGO", "MA_CUENTASSUC.CODIGO",
                                  "MV_ASIENTOS.CUENTA", "MV_APLICACION.CUENTA", "MV_CPTE.CUENTA"}) {
            const std::string t = tabla;
            const std::string columna = t.substr(t.find('.') + 1);
            sql().exec("UPDATE " + t.substr(0, t.find('.')) + " SET " + columna + " = '" + nuevos[i] + "' WHERE " +
                       columna + " = '" + clientes[i][0].text + "'");
        }

    // The statement and the balances over the ledger, the balances over the work table.
    struct Tipo
    {
        const char *archivo;
        int tipo;
    };
    const Tipo tipos[] = {{"RP_CTACTE2S", 0}, {"RP_CtaCteSaldos02a", 2}, {"RP_CtaCteSaldos01", 5}};
    const std::string desde = "A";
    for (const char *hasta : {"A_B", "A_", "A%", "%", "A[A-Z]B", "A[AZ]"}) {
        const std::string h = hasta;
        // Accounts with movements from the lower bound on that only the pattern reading takes.
        const std::string conMovimientos = "SELECT COUNT(DISTINCT c.CODIGO) FROM MA_CUENTAS c JOIN MV_ASIENTOS m ON "
                                           "m.CUENTA = c.CODIGO WHERE c.CODIGO >= '" +
                                           desde + "' AND ";
        ASSERT_GT(sql().scalar(conMovimientos + "c.CODIGO LIKE '" + h + "%'").number, 0) << h;
        ASSERT_EQ(sql()
                      .scalar(conMovimientos + "(c.CODIGO <= '" + h + "' OR c.CODIGO LIKE '" + comoTexto(h) +
                              "%' ESCAPE '\\')")
                      .number,
                  0)
            << h;
        for (const Tipo &t : tipos) {
            SCOPED_TRACE(std::string(t.archivo) + " from " + desde + " to " + h);
            prepara({t.archivo, t.tipo, false, false, [&](report_form::FotoFormulario &f) {
                         f.setTexto("CUENTA_DESDE", desde);
                         f.setTexto("CUENTA_HASTA", h);
                     }});
            const std::optional<report::RenderedDocument> doc = intenta();
            if (!doc)
                continue; // nothing to print is told, never printed
            EXPECT_FALSE(doc->reportName.empty());
            EXPECT_TRUE(lineas(*doc, report::LineKind::Detail).empty());
        }
    }
    // The bound that is those codes' own beginning takes them.
    prepara({"RP_CtaCteSaldos02a", 2, false, false, [&](report_form::FotoFormulario &f) {
                 f.setTexto("CUENTA_DESDE", desde);
                 f.setTexto("CUENTA_HASTA", "AAB");
             }});
    const report::RenderedDocument &doc = ejecuta();
    const std::size_t cuenta = columna(doc, "Cuenta");
    std::set<std::string> listadas;
    for (const report::Line *l : lineas(doc, report::LineKind::Detail))
        listadas.insert(rt::Trim(l->values.at(cuenta).toString()));
    EXPECT_EQ(listadas, std::set<std::string>{"AAB01"});
}

// The same kinds with an ordinary upper bound list the accounts up to it and
// those that begin with it, and only those.
TEST_F(LedgerReportsTest, AnOrdinaryUpperBoundStillListsItsAccounts)
{
    const std::string h = "1103010";
    const std::size_t esperadas = std::size_t(
        sql()
            .scalar("SELECT COUNT(DISTINCT c.CODIGO) FROM MA_CUENTAS c JOIN MV_ASIENTOS m ON m.CUENTA = c.CODIGO "
                    "WHERE c.CODIGO LIKE '1103%' AND (c.CODIGO <= '" +
                    h + "' OR c.CODIGO LIKE '" + h + "%') AND c.tipovista IN ('CL', 'CM', 'CB')")
            .number);
    ASSERT_GT(esperadas, 0u);
    prepara({"RP_CtaCteSaldos02a", 2, false, false,
             [&](report_form::FotoFormulario &f) { f.setTexto("CUENTA_HASTA", h); }});
    const report::RenderedDocument &doc = ejecuta();
    EXPECT_FALSE(lineas(doc, report::LineKind::Detail).empty());
    const std::size_t cuenta = columna(doc, "Cuenta");
    for (const report::Line *l : lineas(doc, report::LineKind::Detail)) {
        const std::string codigo = l->values.at(cuenta).toString();
        EXPECT_TRUE(codigo <= h || codigo.rfind(h, 0) == 0) << codigo;
    }
}

} // namespace
} // namespace reportstest
