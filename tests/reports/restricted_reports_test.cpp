// A user who is not an administrator, with confidential accounts hidden: no
// report kind, in either mode, shows the code, the name or the lines of a
// confidential account, whether the rows come from the work table, the suite's
// procedures or the engine's own reads of the ledger and the chart.
#include "ledger_reports_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/data_connector.h"

#include <set>

namespace reportstest {
namespace {

class RestrictedReportsTest : public LedgerReportsTest
{
protected:
    void SetUp() override
    {
        LedgerReportsTest::SetUp();
        // The accounts with most ledger lines, among customers and suppliers, become confidential.
        for (const char *prefijo : {"110301", "210101"})
            for (const demotest::Row &r :
                 sql().rows(std::string("SELECT CUENTA FROM MV_ASIENTOS WHERE CUENTA LIKE '") + prefijo +
                            "%' GROUP BY CUENTA ORDER BY COUNT(*) DESC, CUENTA LIMIT 2"))
                ocultas_.insert(r[0].text);
        for (const std::string &c : ocultas_) {
            sql().exec("UPDATE MA_CUENTAS SET Confidencial = 1 WHERE CODIGO = '" + c + "'");
            nombres_.insert(sql().scalar("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '" + c + "'").text);
        }
        DB_Dll::shared().gEsAdmin = false;
        data::loginValues().gSSConfidencialidad = true;
        // As the program installs it at start.
        report::setTableNames([](const std::string &t) { return DB_Dll::shared().TablaParaLeer(t); });
        dialogs->alwaysAnswerFor("Atención", vb::No);
    }
    void TearDown() override
    {
        report::setTableNames({});
        LedgerReportsTest::TearDown();
    }

    // Every text and value of the document that names a hidden account.
    std::vector<std::string> fugas(const report::RenderedDocument &doc) const
    {
        std::vector<std::string> out;
        auto revisa = [&](const std::string &texto) {
            for (const std::string &o : ocultas_)
                if (texto.find(o) != std::string::npos)
                    out.push_back(texto);
            for (const std::string &n : nombres_)
                if (!n.empty() && texto.find(n) != std::string::npos)
                    out.push_back(texto);
        };
        for (const report::Line *l : report::test::allLines(doc)) {
            for (const std::string &t : l->texts)
                revisa(t);
            for (const rt::Variant &v : l->values)
                if (!v.isNull() && !v.isEmpty())
                    revisa(v.toString());
        }
        return out;
    }

    std::set<std::string> ocultas_;
    std::set<std::string> nombres_;
};

TEST_F(RestrictedReportsTest, NoKindShowsAConfidentialAccount)
{
    ASSERT_EQ(ocultas_.size(), 4u);
    for (const bool compras : {false, true}) {
        for (int tipo = 0; tipo <= 17; ++tipo) {
            SCOPED_TRACE((compras ? "compras, tipo " : "ventas, tipo ") + std::to_string(tipo));
            Caso c;
            c.tipo = tipo;
            c.compras = compras;
            prepara(c);
            dialogs->clearShown();
            const report::RenderedDocument &doc = ejecuta();
            const std::vector<std::string> vistas = fugas(doc);
            EXPECT_TRUE(vistas.empty()) << vistas.size() << " lines, the first: " << vistas.front();
        }
    }
}

// The same request by an administrator shows them: the check above looks where they would be.
TEST_F(RestrictedReportsTest, AnAdministratorSeesThem)
{
    DB_Dll::shared().gEsAdmin = true;
    Caso c;
    c.tipo = 0;
    c.opciones = [](report_form::FotoFormulario &f) { f.ChkTipo0 = 1; };
    prepara(c);
    EXPECT_FALSE(fugas(ejecuta()).empty());
}

} // namespace
} // namespace reportstest
