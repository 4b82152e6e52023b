// What a build leaves in the shared work table: every ledger line of the
// range, however odd its voucher text, and only under its own workstation's
// key, whatever the machine and user are called.
#include "ledger_fixture.h"

#include "data/login_values.h"
#include "environment.h"
#include "platform/errors/msgbox_codes.h"
#include "startup/claves_inicio.h"

#include <cstdlib>

namespace ledgertest {
namespace {

class WorkRowsTest : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        equipo_ = testsupport::variable("COMPUTERNAME");
        usuario_ = testsupport::variable("USERNAME");
    }
    void TearDown() override
    {
        testsupport::restore("COMPUTERNAME", equipo_);
        testsupport::restore("USERNAME", usuario_);
        LedgerTest::TearDown();
    }

    // Logs this machine and user in as start-up does and returns the key.
    std::string ingresa(const char *equipo, const char *usuario)
    {
        setenv("COMPUTERNAME", equipo, 1);
        setenv("USERNAME", usuario, 1);
        data::loginValues().gPuesto = ModGlobal::PuestoDeTrabajo();
        return data::loginValues().gPuesto;
    }

    static ledger::PedidoMayores movimientos()
    {
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::Movimientos;
        p.CuentaDesde = "110301001";
        p.CuentaHasta = "110301999";
        p.MostrarAvance = false;
        return p;
    }

    // The ledger lines a kind 2 build of movimientos() must copy, counted plainly.
    std::int64_t lineasDelRango()
    {
        return cuenta("SELECT COUNT(*) FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND "
                      "IFNULL(EsCierre, 0) = 0 AND CUENTA >= '110301001' AND CUENTA <= '110301999' AND "
                      "CUENTA IN (SELECT CODIGO FROM MA_CUENTAS) AND FECHA >= '1980-01-01' AND FECHA <= '2026-12-31'");
    }
    std::int64_t filasDe(const std::string &clave)
    {
        return cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + clave + "'");
    }

    std::optional<std::string> equipo_, usuario_;
};

TEST_F(WorkRowsTest, AVoucherNumberWiderThanTheWorkTableIsCutAndItsStatementKeepsEveryRow)
{
    const std::string id = sql()
                               .scalar("SELECT MIN(ID) FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 "
                                       "AND IFNULL(EsCierre, 0) = 0 AND CUENTA LIKE '110301%' AND NUMERO IS NOT NULL")
                               .text;
    ASSERT_FALSE(id.empty());
    sql().exec("UPDATE MV_ASIENTOS SET NUMERO = '123456789' WHERE ID = " + id);
    const std::int64_t lineas = lineasDelRango();
    ASSERT_GT(lineas, 50);

    EXPECT_FALSE(genera(movimientos()).HuboError);
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_EQ(
        cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" + std::string(Puesto) + "'"),
        lineas);
    // Cut to the column's width, as the suite's server keeps it.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE NUMERO = '12345678'"), 1);
}

TEST_F(WorkRowsTest, AStatementStoppedByATooLongValueEndsTheBuildWithItsBox)
{
    // The owner key is never cut: a workstation whose key does not fit must hear of it.
    data::loginValues().gPuesto = std::string(51, 'K');
    dialogs_->answer(vb::OK);
    EXPECT_TRUE(genera(movimientos()).HuboError);
    ASSERT_FALSE(dialogs_->shown().empty());
    EXPECT_NE(dialogs_->shown().front().prompt.find("Se ha detectado un error"), std::string::npos);
}

TEST_F(WorkRowsTest, ABlankLedMachineNameBuildsUnderOneKeyAndReplacesItsOwnRows)
{
    const std::string clave = ingresa(" pc01", "juan");
    EXPECT_EQ(clave, "PC01|JUAN");
    siembraOtroPuesto();
    const std::int64_t ajenas = filasDe(OtroPuesto);
    std::int64_t primera = -1;
    for (int vez = 0; vez < 3; ++vez) {
        ASSERT_FALSE(genera(movimientos()).HuboError);
        const std::int64_t todas = cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TRIM(USUARIO) = 'PC01|JUAN'");
        EXPECT_EQ(todas, filasDe(clave)) << "every row under the one key";
        if (primera < 0)
            primera = todas;
        EXPECT_EQ(todas, primera) << "build " << vez + 1;
    }
    EXPECT_GT(primera, 0);
    EXPECT_EQ(filasDe(OtroPuesto), ajenas);
}

TEST_F(WorkRowsTest, TwoUsersOfAHostWithALongNameKeepTheirOwnRows)
{
    const char *host = "srv-terminales-ventas.sucursal-rosario.example";
    const std::string uno = ingresa(host, "operador1");
    ASSERT_FALSE(genera(movimientos()).HuboError);
    const std::int64_t filasUno = filasDe(uno);
    ASSERT_GT(filasUno, 0);

    const std::string dos = ingresa(host, "operador2");
    EXPECT_NE(uno, dos);
    EXPECT_EQ(uno.size(), 50u);
    EXPECT_EQ(dos.size(), 50u);
    ledger::PedidoMayores otro = movimientos();
    otro.CuentaHasta = "110301002"; // a different build, so that a shared key would show
    ASSERT_FALSE(genera(otro).HuboError);
    EXPECT_EQ(filasDe(uno), filasUno);
    EXPECT_GT(filasDe(dos), 0);
    EXPECT_LT(filasDe(dos), filasUno);
    // Logging in again gives the first user the same key back.
    EXPECT_EQ(ingresa(host, "operador1"), uno);
}

} // namespace
} // namespace ledgertest
