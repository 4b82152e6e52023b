// A ledger build that meets its database file moved: a copy of the same
// database (a backup, with or without an earlier build of this workstation)
// renamed over it while the build runs. The build fails whole with the lost
// connection's box and HuboError; it never goes on in the file put at the
// path, which keeps exactly the rows it was put there with; the file opened
// holds every row reported written before the build. With another program
// reading past the time-out, the rows it kept in the log are written into
// the file opened while the box waits, once that read ends.
#include "ledger_fixture.h"

#include "cajas_con_accion.h"
#include "data/db_dll.h"
#include "db/demo_fixture.h"
#include "ledger_data/pedido_mayores.h"
#include "other_program.h"
#include "platform/adodb/connection.h"
#include "platform/errors/msgbox_codes.h"
#include "quiet_timer_installed.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace ledgertest {
namespace {

namespace fs = std::filesystem;

// A long build: kind 2 over 200,000 ledger lines reads through the memory map.
const bool demoGrande = (demotest::setDemoOptions(200000), true);

struct Caso
{
    const char *nombre;
    ledger::TipoMayores tipo;
    // The statement before which the backup is renamed over the database.
    const char *corteAntesDe;
    bool construccionAnterior; // the backup holds an earlier build of this workstation
    bool lectorAjeno;          // another program reads past the time-out meanwhile
};

const Caso Casos[] = {
    {"Kind2", ledger::TipoMayores::Movimientos,
     "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER]", false, false},
    {"Kind2BackupWithAnEarlierBuild", ledger::TipoMayores::Movimientos,
     "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER]", true, false},
    {"Kind7AnotherProgramReadingPastTheTimeOut", ledger::TipoMayores::CobranzasPagos,
     "select ID, TC, Sucursal, Numero, Letra from aux_mayores", false, true},
    {"Kind7BackupWithAnEarlierBuildAnotherProgramReading", ledger::TipoMayores::CobranzasPagos,
     "select ID, TC, Sucursal, Numero, Letra from aux_mayores", true, true},
};

// Another process renames `from` over `to`.
bool renombraOtroProceso(const std::string &from, const std::string &to)
{
    const pid_t hijo = ::fork();
    if (hijo == 0)
        ::_exit(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : 1);
    int estado = 0;
    return ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

class ArchivoMovidoTest : public LedgerTest
{
protected:
    // One case on the demo's copy as SetUp made it.
    void caso(const Caso &c);
    // What the sqlite3 shell prints for `sql` on `file`, the demo's collation loaded.
    static std::string shell(const std::string &file, const std::string &sql)
    {
        return adodb::test::shell(file, sql, TSQL_EXTENSION_PATH);
    }
    // Rows another workstation writes by single statements, as log rows and
    // form values are written: each reported written.
    void filasAjenas(int desde, int cuantas)
    {
        adodb::Connection &cn = DB_Dll::shared().gCnn;
        for (int i = desde; i < desde + cuantas; ++i)
            cn.execute("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, SALDO_ACTUAL, IdVendedor) VALUES ('" +
                       std::string(OtroPuesto) + "', '110301001', " + std::to_string(i) + ", '   1')");
    }
};

// The cases share one process: the 200,000-line demo is made once, and
// each case builds on a fresh copy of it.
TEST_F(ArchivoMovidoTest, ACopyRenamedOverTheDatabaseFailsTheBuildWholeWithItsBox)
{
    if (!adodb::test::haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const adodb::test::QuietTimerInstalled quiet;
    bool primero = true;
    for (const Caso &c : Casos) {
        SCOPED_TRACE(c.nombre);
        if (!primero) {
            TearDown();
            SetUp();
            pedido_ = nuevoPedido();
        }
        primero = false;
        caso(c);
    }
}

void ArchivoMovidoTest::caso(const Caso &c)
{
    const std::string base = folder_ + "/DEMO.db";
    const std::string respaldo = folder_ + "/respaldo.db";
    const std::string abierto = folder_ + "/abierto.db";
    fs::create_hard_link(base, abierto);
    const std::string ajenas = "SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(OtroPuesto) + "'";
    const std::string propias = "SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'";

    filasAjenas(1, 300);
    pedido_.Tipo = c.tipo;
    if (c.construccionAnterior) {
        ledger::PedidoMayores anterior = pedido_;
        anterior.Tipo = ledger::TipoMayores::Movimientos;
        ASSERT_FALSE(genera(anterior).HuboError);
    }
    // The backup: the file as it stands, its log written into it first.
    ASSERT_EQ(shell(base, "PRAGMA wal_checkpoint(TRUNCATE)"), "0|0|0");
    fs::copy_file(base, respaldo);
    const std::string enRespaldo = shell(respaldo, "PRAGMA quick_check; " + ajenas + "; " + propias);
    ASSERT_EQ(enRespaldo.substr(0, 7), "ok|300|");
    if (c.construccionAnterior) {
        ASSERT_NE(enRespaldo, "ok|300|0");
    }

    // Another program's read, begun before the next rows: they stay in the
    // log, and the statement that sees the move waits its time-out for it.
    std::optional<adodb::test::Reader> lector;
    int escritas = 300;
    if (c.lectorAjeno) {
        lector.emplace(base, "SELECT COUNT(*) FROM MV_ASIENTOS;", TSQL_EXTENSION_PATH);
        ASSERT_TRUE(lector->reading());
        DB_Dll::shared().gCnn.setCommandTimeout(1);
        filasAjenas(301, 300);
        escritas = 600;
        EXPECT_EQ(shell(abierto, ajenas), "300") << "the rows were written into the file despite the read";
    }

    bool renombrada = false;
    DB_Dll::shared().setStatementObserver([&](const std::string &sentencia) {
        if (!renombrada && sentencia.rfind(c.corteAntesDe, 0) == 0)
            renombrada = renombraOtroProceso(respaldo, base);
    });
    testsupport::CajasConAccionInstaladas cajas;
    cajas->alwaysAnswerFor("", vb::Abort);
    // While the first box waits, as the operator reads it: the other
    // program's read ends, and the program's loop runs its timers.
    std::string mientras;
    cajas->alMostrar = [&](const std::string &, const std::string &) {
        if (cajas->shown().size() > 0)
            return;
        if (lector)
            lector->end();
        for (int vuelta = 0; vuelta < 100 && mientras != std::to_string(escritas); ++vuelta) {
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
            mientras = shell(abierto, ajenas);
        }
    };

    const ledger::ResultadoMayores r = genera(pedido_);
    DB_Dll::shared().setStatementObserver({});
    ASSERT_TRUE(renombrada);

    EXPECT_TRUE(r.HuboError);
    ASSERT_FALSE(cajas->shown().empty());
    for (const ui::ShownBox &caja : cajas->shown())
        EXPECT_NE(caja.prompt.find("General network error"), std::string::npos) << caja.title << ": " << caja.prompt;
    // Before the box was answered, the file opened held every row reported written.
    EXPECT_EQ(mientras, std::to_string(escritas));
    // The file put at the path: as it was put there, no row of the build.
    EXPECT_EQ(shell(base, "PRAGMA quick_check; " + ajenas + "; " + propias), enRespaldo);
    EXPECT_EQ(shell(abierto, "PRAGMA quick_check; " + ajenas), "ok|" + std::to_string(escritas));
}

} // namespace
} // namespace ledgertest
