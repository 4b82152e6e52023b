// The engine's kept connection after its database file is replaced (a
// restore by copy and rename): the next report opens it again, as the data
// layer does; and the password is hidden only where it stands as one.
#include "platform/report/data_connector.h"
#include "platform/report/report_control.h"
#include "report_test_support.h"

#include "demo_database.h"
#include "platform/adodb/data_sources.h"
#include "platform/errors/error.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace report {
namespace {

class ConexionPerdida : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = testsupport::newScratchFolder("conexion-perdida-");
        ASSERT_FALSE(pattern.empty());
        folder_ = pattern;
        demodb::DemoOptions o;
        o.folder = folder_.string();
        o.lines = 300;
        demodb::createDemoDatabases(o);
        adodb::DataSources::global().remember("perdida", "Server=sqlite:" + folder_.string() + ";Database=DEMO;");
        ws_.write("RP_PRUEBA.rpt", test::LedgerDefinition);
        // The suite's logon: user and password are the database's name.
        ctl_.setCadenaConexionReporte("DSN=perdida; UID=DEMO; PWD=DEMO");
        ctl_.setServidorLogon("perdida");
        ctl_.setUsuarioLogon("DEMO");
        ctl_.setClaveLogon("DEMO");
        ctl_.setArchivoReporte(ws_.programFolder() + "/RP_PRUEBA.rpt");
    }
    void TearDown() override
    {
        setDataConnector({}); // drops the connections the logon connector kept
        adodb::DataSources::global().forget("perdida");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::size_t lineas()
    {
        ctl_.setAccionImprimir(1);
        ctl_.LlamadaFinal();
        return ctl_.lastDocument() ? test::allLines(withPagesHeld(*ctl_.lastDocument())).size() : 0;
    }

    test::Workspace ws_;
    test::ScopedOutputDoubles outputs_;
    ReportControl ctl_;
    fs::path folder_;
};

TEST_F(ConexionPerdida, AReplacedDatabaseFileIsOpenedAgainForTheNextReport)
{
    setDataConnector({});
    const std::size_t antes = lineas();
    ASSERT_GT(antes, 0u);

    // Restored by copy and rename: same name, another file.
    const fs::path file = folder_ / "DEMO.db";
    fs::copy_file(file, folder_ / "DEMO.db.restaurada");
    fs::rename(folder_ / "DEMO.db.restaurada", file);

    EXPECT_EQ(lineas(), antes);
    EXPECT_EQ(lineas(), antes); // and it stays usable
}

TEST(SecretoEnTexto, OnlyWhereItStandsAsThePassword)
{
    struct Caso
    {
        const char *texto, *esperado;
    };
    const Caso casos[] = {
        {"DSN=perdida; UID=DEMO; PWD=DEMO", "DSN=perdida; UID=DEMO; PWD=***"},
        {"Server=x;Password = {DEMO};Database=DEMO", "Server=x;Password = {***};Database=DEMO"},
        {"pwd='DEMO'", "pwd='***'"},
        {"General network error on database 'DEMO'", "General network error on database 'DEMO'"},
        {"Login failed for user 'DEMO'.", "Login failed for user 'DEMO'."},
        {"PWD=DEMO PWD=DEMO", "PWD=*** PWD=***"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(withoutSecret(c.texto, "DEMO"), c.esperado) << c.texto;
    EXPECT_EQ(withoutSecret("PWD=DEMO", ""), "PWD=DEMO");
}

} // namespace
} // namespace report
