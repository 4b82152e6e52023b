// The statements and the balances on the suite's database as it is found:
// the demo without the program's own views and indexes, which an
// administrator then creates with trelvox-db-objects. Afterwards every page
// of kind 2 (balances, with and without proformas) and of both account
// statements (read from the ledger and built on the work table) shows what
// it showed on the untouched demo.
#include "ledger_reports_fixture.h"

#include "data/db_dll.h"
#include "data/objetos_propios.h"
#include "objetos_propios_fixture.h"

#include <sys/wait.h>

#include <cstdlib>

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

class ObjetosInstalados : public LedgerReportsTest
{
protected:
    // Every line of the document: its kind, level, texts and values.
    std::string paginas(const Caso &c)
    {
        prepara(c);
        const report::RenderedDocument &doc = ejecuta();
        std::string out = doc.reportName + "\n";
        for (const report::Page &p : doc.pages)
            for (const report::Line &l : p.lines) {
                out += std::to_string(int(l.kind)) + "/" + std::to_string(l.level) + ":";
                for (const std::string &t : l.texts)
                    out += " " + t;
                out += " |";
                for (const rt::Variant &v : l.values)
                    out += " " + (v.isNull() ? std::string("Null") : v.isEmpty() ? std::string("-") : v.toString());
                out += "\n";
            }
        return out;
    }
};

Caso estado(bool imputacion, bool compras)
{
    return {"", 0, compras, true, [=](Foto &f) {
                f.ChkImputacion = imputacion ? 1 : 0;
                f.setTexto("FECHA_DESDE", "01/07/2025");
                f.setTexto("FECHA_HASTA", "31/03/2026");
                f.setTexto("CUENTA_DESDE", compras ? "210101001" : "110301001");
                f.setTexto("CUENTA_HASTA", compras ? "210101999" : "110301010");
            }};
}

TEST_F(ObjetosInstalados, AfterTheCommandTheStatementsAndBalancesShowWhatTheUntouchedDemoShowed)
{
    const std::vector<std::pair<const char *, Caso>> casos = {
        {"kind 2 with proformas", {"", 2, false, true, nullptr}},
        {"kind 2 without proformas", {"", 2, false, false, nullptr}},
        {"customers' statement from the ledger", estado(false, false)},
        {"customers' statement on the work table", estado(true, false)},
        {"supplier's statement from the ledger", estado(false, true)},
    };
    std::vector<std::string> antes;
    for (const auto &[nombre, c] : casos) {
        antes.push_back(paginas(c));
        EXPECT_GT(std::count(antes.back().begin(), antes.back().end(), '\n'), 5) << nombre << "\n" << antes.back();
    }

    propiostest::quitaObjetosPropios(carpeta() + "/DEMO.db");
    EXPECT_EQ(data::objetosFaltantes(DB_Dll::shared().gCnn).size(), data::objetosPropios().size());

    const std::string comando = std::string("'") + DB_OBJECTS_EXE + "' '@Server=sqlite:" + carpeta() +
                                ";@DbName=DEMO;' --install > /dev/null 2>&1";
    const int estadoSalida = std::system(comando.c_str());
    ASSERT_TRUE(WIFEXITED(estadoSalida) && WEXITSTATUS(estadoSalida) == 0) << comando;
    EXPECT_TRUE(data::objetosFaltantes(DB_Dll::shared().gCnn).empty());

    for (std::size_t i = 0; i < casos.size(); ++i)
        EXPECT_EQ(paginas(casos[i].second), antes[i]) << casos[i].first;
}

} // namespace
} // namespace reportstest
