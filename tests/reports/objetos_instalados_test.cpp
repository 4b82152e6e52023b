// The statements and the balances on the suite's database as it is found:
// the demo without the program's own views and indexes, which an
// administrator then creates with trelvox-db-objects. Afterwards every page
// of kind 2 (balances, with and without proformas) and of both account
// statements (read from the ledger and built on the work table) shows what
// it showed on the untouched demo; so they do where the suite's ledger table
// has columns the demo's lacks, or the demo's columns in another order. A
// statement asked before the objects are there names what it misses and the
// command that creates it.
#include "ledger_reports_fixture.h"

#include "command.h"
#include "data/db_dll.h"
#include "data/objetos_propios.h"
#include "objetos_propios_fixture.h"
#include "platform/errors/msgbox_codes.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <random>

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

    // The workstation's rows as the build left them, in order (their ids aside).
    std::string filasTrabajo()
    {
        std::string out;
        for (const demotest::Row &r : sql().rows("SELECT * FROM AUX_MAYORES ORDER BY ID")) {
            for (std::size_t i = 1; i < r.size(); ++i)
                out += (r[i].null ? std::string("Null") : r[i].text) + "|";
            out += "\n";
        }
        return out;
    }

    // Asks for `caso`, a box that still offers to try again answered as the
    // operator would end it: every box shown, as text, and the objects' box
    // among them (nullptr: none).
    const ui::ShownBox *pideAnteElAviso(const Caso &caso, std::string &cajas)
    {
        prepara(caso);
        dialogs->clearShown();
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        dialogs->alwaysAnswerFor("Objetos de la base de datos", vb::OK);
        solicita();
        const ui::ShownBox *aviso = nullptr;
        for (const ui::ShownBox &b : dialogs->shown()) {
            cajas += "[" + b.title + "] " + b.prompt + "\n";
            if (b.title == "Objetos de la base de datos")
                aviso = &b;
        }
        return aviso;
    }

    // trelvox-db-objects on the test's database, as an administrator runs it.
    int comando(const std::string &argumentos = {})
    {
        const std::string linea = std::string("'") + DB_OBJECTS_EXE + "' '@Server=sqlite:" + carpeta() +
                                  ";@DbName=DEMO;'" + argumentos + " > /dev/null 2>&1";
        const int estadoSalida = std::system(linea.c_str());
        return WIFEXITED(estadoSalida) ? WEXITSTATUS(estadoSalida) : -1;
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

    ASSERT_EQ(comando(" --install"), 0);
    EXPECT_TRUE(data::objetosFaltantes(DB_Dll::shared().gCnn).empty());

    for (std::size_t i = 0; i < casos.size(); ++i)
        EXPECT_EQ(paginas(casos[i].second), antes[i]) << casos[i].first;
}

void unidades(Foto &f)
{
    f.chkPorUnegocio = 1;
    for (auto &item : f.LstUneg)
        item.Selected = item.Text.rfind("   1", 0) == 0 || item.Text.rfind("   3", 0) == 0;
}

// Over the year's end, with the demo's closing and opening entries.
void periodo(Foto &f)
{
    f.setTexto("FECHA_DESDE", "01/07/2025");
    f.setTexto("FECHA_HASTA", "31/03/2026");
}

TEST_F(ObjetosInstalados, OnALedgerTableWithOtherColumnsTheStatementsAndKind2RowsAreTheDemos)
{
    const std::vector<std::pair<const char *, Caso>> casos = {
        {"balances", {"", 2, false, true, nullptr}},
        {"customers' statement from the ledger", estado(false, false)},
        {"customers' statement on the work table", estado(true, false)},
        {"supplier's statement from the ledger", estado(false, true)},
        {"every customer's statement on the work table",
         {"", 0, false, true,
          [](Foto &f) {
              f.ChkImputacion = 1;
              periodo(f);
          }}},
        {"detail statement",
         {"RP_CTACTEDET", 0, false, false,
          [](Foto &f) {
              periodo(f);
              f.ChkResumenPie = 1;
              f.ChkResumenPieEnabled = true;
          }}},
        {"per-unit statement",
         {"RP_CTACTE2UNEG", 0, false, true,
          [](Foto &f) {
              periodo(f);
              unidades(f);
          }}},
    };
    // The pages of every case and the rows of every build of the work table
    // (kind 2's, for the statements on the work table).
    auto corre = [&](std::vector<std::string> &paginasDe, std::string &filas) {
        trasConstruir = [&] { filas += filasTrabajo(); };
        for (const auto &[nombre, c] : casos) {
            paginasDe.push_back(paginas(c));
            EXPECT_GT(std::count(paginasDe.back().begin(), paginasDe.back().end(), '\n'), 5) << nombre;
        }
        trasConstruir = nullptr;
    };
    // A statement that stops shows its error box and no report (a failure below).
    dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
    std::vector<std::string> antes;
    std::string filasAntes;
    corre(antes, filasAntes);
    ASSERT_GT(std::count(filasAntes.begin(), filasAntes.end(), '\n'), 200)
        << "the statement on the work table built its rows";

    const std::string archivo = carpeta() + "/DEMO.db";
    const std::vector<std::string> demo = propiostest::columnasDe(archivo, "MV_ASIENTOS");
    std::vector<std::string> masColumnas;
    for (const std::string &c : demo) {
        masColumnas.push_back(c);
        if (c == "IMPORTE")
            masColumnas.push_back("CENTRO_COSTO TEXT COLLATE TSQL");
    }
    masColumnas.push_back("IdProyecto INTEGER NOT NULL DEFAULT 0");
    std::vector<std::string> otroOrden(demo.rbegin(), demo.rend());
    ASSERT_LT(std::find(otroOrden.begin(), otroOrden.end(), "IMPORTE"),
              std::find(otroOrden.begin(), otroOrden.end(), "DEBE-HABER"));

    // And both at once, at random (fixed seed; the order is printed on a failure).
    std::vector<std::string> alAzar = masColumnas;
    std::shuffle(alAzar.begin(), alAzar.end(), std::mt19937(110));

    const std::vector<std::pair<const char *, std::vector<std::string>>> tablas = {
        {"two columns more, a cost centre among the demo's", masColumnas},
        {"the demo's columns in another order", otroOrden},
        {"two columns more, every column at a random place (seed 110)", alAzar},
    };
    for (const auto &[tabla, columnas] : tablas) {
        std::string orden;
        for (const std::string &c : columnas)
            orden += c.substr(0, c.find(' ')) + " ";
        SCOPED_TRACE(std::string(tabla) + ": " + orden);
        propiostest::quitaObjetosPropios(archivo);
        propiostest::rehaceTabla(archivo, "MV_ASIENTOS", columnas);
        if (columnas.size() > demo.size())
            sql().exec("UPDATE MV_ASIENTOS SET CENTRO_COSTO = 'CC' || (ID % 7), IdProyecto = ID % 3");
        EXPECT_EQ(comando(), 1) << "the objects are missing, no column is";
        ASSERT_EQ(comando(" --install"), 0);
        EXPECT_EQ(comando(), 0);

        std::vector<std::string> despues;
        std::string filasDespues;
        corre(despues, filasDespues);
        for (std::size_t i = 0; i < casos.size(); ++i)
            EXPECT_EQ(despues[i], antes[i]) << casos[i].first;
        EXPECT_EQ(filasDespues, filasAntes) << "kind 2's rows";
    }
}

TEST_F(ObjetosInstalados, AStatementAskedWithoutTheProgramsViewsNamesThemAndTheCommand)
{
    struct Pedido
    {
        const char *nombre;
        Caso caso;
        const char *objeto; // the view the statement meets first
    };
    const Pedido pedidos[] = {
        {"customers' statement from the ledger", estado(false, false), "VE_MAYORCTA"},
        {"per-unit statement",
         {"RP_CTACTE2UNEG", 0, false, true,
          [](Foto &f) {
              periodo(f);
              unidades(f);
          }},
         "VE_MAYORCTA_UNEG"},
        {"customers' statement on the work table", estado(true, false), "VX_MAYORCTA_APERTURAS"},
        {"balances without proformas", {"", 2, false, false, nullptr}, "VE_APERTURACTA_UNEG"},
    };
    propiostest::quitaObjetosPropios(carpeta() + "/DEMO.db");
    const std::string instala = "trelvox-db-objects \"@Server=sqlite:" + carpeta() + ";@DbName=DEMO;\" --install";
    for (const Pedido &p : pedidos) {
        SCOPED_TRACE(p.nombre);
        std::string cajas;
        const ui::ShownBox *aviso = pideAnteElAviso(p.caso, cajas);
        ASSERT_NE(aviso, nullptr) << cajas;
        EXPECT_NE(aviso->prompt.find("lee " + std::string(p.objeto) + ","), std::string::npos) << aviso->prompt;
        EXPECT_NE(aviso->prompt.find(instala), std::string::npos) << aviso->prompt;
        EXPECT_EQ(cajas.find("no such table"), std::string::npos) << cajas;
        EXPECT_EQ(cajas.find("vuelva a intentarlo"), std::string::npos) << cajas;
        EXPECT_EQ(std::count_if(dialogs->shown().begin(), dialogs->shown().end(),
                                [](const ui::ShownBox &b) { return b.buttons() == vb::AbortRetryIgnore; }),
                  0)
            << "nothing to try again: " << cajas;
    }
}

// A column of MA_CUENTAS that the statements' definitions read (and the
// suite's balance views with them) dropped: the command names it with its
// table and ends with 1, and a statement asked then shows the objects' box
// naming the column, its table and the command, instead of SQLite's words.
// (The statement on the work table joins MA_CUENTAS as a lookup and reads
// none of its columns here, so it runs.)
TEST_F(ObjetosInstalados, AStatementThatMeetsAMissingColumnNamesItAndTheCommand)
{
    const std::string archivo = carpeta() + "/DEMO.db";
    std::vector<std::string> columnas = propiostest::columnasDe(archivo, "MA_CUENTAS");
    ASSERT_EQ(std::erase(columnas, "tipovista"), 1u);
    propiostest::rehaceTabla(archivo, "MA_CUENTAS", columnas);

    const testsupport::ProgramRun revision = testsupport::runProgram(
        std::string("'") + DB_OBJECTS_EXE + "' '@Server=sqlite:" + carpeta() + ";@DbName=DEMO;'");
    EXPECT_EQ(revision.exitCode, 1) << revision.output;
    EXPECT_NE(revision.output.find("Falta la columna tipovista de la tabla MA_CUENTAS\n"), std::string::npos)
        << revision.output;
    EXPECT_EQ(comando(" --install"), 2) << "the install refuses while a column is missing";

    const std::string herramienta = "trelvox-db-objects \"@Server=sqlite:" + carpeta() + ";@DbName=DEMO;\"";
    for (const auto &[nombre, caso] :
         std::vector<std::pair<const char *, Caso>>{{"customers' statement from the ledger", estado(false, false)},
                                                    {"supplier's statement from the ledger", estado(false, true)}}) {
        SCOPED_TRACE(nombre);
        std::string cajas;
        const ui::ShownBox *aviso = pideAnteElAviso(caso, cajas);
        ASSERT_NE(aviso, nullptr) << cajas;
        EXPECT_NE(aviso->prompt.find("lee la columna tipovista de la tabla MA_CUENTAS, que falta"), std::string::npos)
            << aviso->prompt;
        EXPECT_NE(aviso->prompt.find(herramienta), std::string::npos) << aviso->prompt;
        EXPECT_EQ(cajas.find("no such column"), std::string::npos) << cajas;
        EXPECT_EQ(std::count_if(dialogs->shown().begin(), dialogs->shown().end(),
                                [](const ui::ShownBox &b) { return b.buttons() == vb::AbortRetryIgnore; }),
                  0)
            << "nothing to try again: " << cajas;
    }
}

} // namespace
} // namespace reportstest
