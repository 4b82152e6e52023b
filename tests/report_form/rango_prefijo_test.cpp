// An upper account bound holding what a pattern reads as wildcards ("_" one
// character, "%" any run, "[" a class), with the prefix option the account
// range always has, run through the real request, work-table fill, driver and
// engine on the demo database. The demo's accounts match each bound only as
// a pattern: read as the text it is, no account is within the range or
// begins with it, and the report lists none. (The range's condition read
// "hasta 1_" as "1 and any one character": every customer was listed.)
#include "ledger_reports_fixture.h"

#include <string>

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
    struct Tipo
    {
        const char *archivo;
        int tipo;
    };
    // The statement over the ledger, the balances over the ledger and over the work table.
    const Tipo tipos[] = {{"RP_CTACTE2S", 0}, {"RP_CtaCteSaldos02a", 2}, {"RP_CtaCteSaldos01", 5}};
    const char *const hastas[] = {"1_", "11_301%", "1%", "110301[0-9]", "1103_1"};
    for (const char *hasta : hastas) {
        const std::string h = hasta;
        // Accounts with movements that only the pattern reading takes.
        const std::string conMovimientos =
            "SELECT COUNT(DISTINCT c.CODIGO) FROM MA_CUENTAS c JOIN MV_ASIENTOS m ON m.CUENTA = c.CODIGO WHERE ";
        ASSERT_GT(sql().scalar(conMovimientos + "c.CODIGO LIKE '" + h + "%'").number, 0) << h;
        ASSERT_EQ(sql().scalar(conMovimientos + "(c.CODIGO <= '" + h + "' OR c.CODIGO LIKE '" + comoTexto(h) +
                               "%' ESCAPE '\\')")
                      .number,
                  0)
            << h;
        for (const Tipo &t : tipos) {
            SCOPED_TRACE(std::string(t.archivo) + " to " + h);
            prepara({t.archivo, t.tipo, false, false, [&](report_form::FotoFormulario &f) {
                         f.setTexto("CUENTA_DESDE", t.tipo == 5 ? "110301" : "");
                         f.setTexto("CUENTA_HASTA", h);
                     }});
            const std::optional<report::RenderedDocument> doc = intenta();
            if (!doc)
                continue; // nothing to print is told, never printed
            EXPECT_EQ(doc->reportName, std::string(t.archivo) + ".rpt");
            EXPECT_TRUE(lineas(*doc, report::LineKind::Detail).empty());
        }
    }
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
