// Ledger movements (kind 2) and open items (kinds 1, 3, 17) on the demo
// database: rows against the ledger lines, totals against sums computed here
// over MV_ASIENTOS and MV_APLICACION in whole cents.
#include "ledger_fixture.h"

#include "case_name.h"
#include "platform/errors/msgbox_codes.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace ledgertest {
namespace {

using demotest::VoucherKey;
// account, date, voucher type, point of sale, number, letter, side, cents
using Linea =
    std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, char, std::int64_t>;

std::string aTipeada(const std::string &iso)
{
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

class MovementsTest : public LedgerTest
{
protected:
    std::string clave() const { return Puesto; }

    // The ledger lines a statement of the range must show, read plainly.
    std::vector<Linea> lineasIndependientes(const std::string &desde, const std::string &hasta,
                                            const std::string &cuentaDesde, const std::string &cuentaHasta)
    {
        std::set<std::string> plan = textos("SELECT CODIGO FROM MA_CUENTAS");
        std::vector<Linea> out;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, ESRESUMEN, "
                        "ES_SALDO_APERTURA, IFNULL(EsCierre, 0) FROM MV_ASIENTOS")) {
            const std::string &cuenta = r[0].text;
            if (r[8].number != 0 || r[9].number != 0 || r[10].number != 0)
                continue;
            if (r[1].text < desde || r[1].text > hasta || cuenta < cuentaDesde || cuenta > cuentaHasta ||
                !plan.count(cuenta))
                continue;
            out.emplace_back(cuenta, r[1].text, r[2].text, r[3].text, r[4].text, r[5].text, r[6].text[0], r[7].cents());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<Linea> filasComprobantes()
    {
        std::vector<Linea> out;
        for (const demotest::Row &r : sql().rows(
                 "SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [IMPORTE-DEBE], [IMPORTE-HABER], SALDO_PARCIAL "
                 "FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" +
                 clave() + "'")) {
            const bool debe = !r[6].null;
            EXPECT_NE(debe, !r[7].null) << "one side per row";
            const std::int64_t importe = debe ? r[6].cents() : r[7].cents();
            EXPECT_EQ(r[8].cents(), debe ? importe : -importe);
            out.emplace_back(r[0].text, r[1].text, r[2].text, r[3].text, r[4].text, r[5].text, debe ? 'D' : 'H',
                             importe);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::map<std::string, std::int64_t> saldosHasta(const std::string &hasta)
    {
        std::map<std::string, std::int64_t> out;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, [DEBE-HABER], IMPORTE, FECHA FROM MV_ASIENTOS WHERE ESRESUMEN = 0"))
            if (r[3].text <= hasta)
                out[r[0].text] += r[1].text == "D" ? r[2].cents() : -r[2].cents();
        return out;
    }
};

TEST_F(MovementsTest, Kind2RowsAreTheLinesOfTheRange)
{
    // Both end dates carry lines of the range: those lines are in.
    const std::string desde = sql()
                                  .scalar("SELECT MIN(FECHA) FROM MV_ASIENTOS WHERE FECHA >= '2025-02-01' AND "
                                          "ESRESUMEN = 0 AND CUENTA LIKE '110301%'")
                                  .text;
    const std::string hasta = sql()
                                  .scalar("SELECT MAX(FECHA) FROM MV_ASIENTOS WHERE FECHA <= '2025-09-30' AND "
                                          "ESRESUMEN = 0 AND CUENTA LIKE '110301%'")
                                  .text;
    ASSERT_FALSE(desde.empty());
    ASSERT_FALSE(hasta.empty());
    siembraOtroPuesto();
    const auto ajenas = filasAjenas();

    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.FechaDesde = aTipeada(desde);
    p.FechaHasta = aTipeada(hasta);
    p.CuentaDesde = "110301001";
    p.CuentaHasta = "110301999";
    const ledger::ResultadoMayores r = genera(p);
    ASSERT_FALSE(r.HuboError);

    const auto esperadas = lineasIndependientes(desde, hasta, "110301001", "110301999");
    const auto construidas = filasComprobantes();
    ASSERT_GT(esperadas.size(), 50u);
    EXPECT_EQ(construidas, esperadas);
    std::int64_t debe = 0, haber = 0;
    for (const Linea &l : esperadas)
        (std::get<6>(l) == 'D' ? debe : haber) += std::get<7>(l);
    const demotest::Row sumas = sql()
                                    .rows("SELECT SUM([IMPORTE-DEBE]), SUM([IMPORTE-HABER]) FROM AUX_MAYORES "
                                          "WHERE USUARIO = '" +
                                          clave() + "'")
                                    .at(0);
    EXPECT_EQ(sumas[0].cents(), debe);
    EXPECT_EQ(sumas[1].cents(), haber);

    // One balance row per account that takes entries, and every row carries its account's balance.
    const auto saldos = saldosHasta(hasta);
    const auto cuentas = textos("SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 AND CODIGO >= '110301001' AND "
                                "CODIGO <= '110301999'");
    std::set<std::string> conFila;
    for (const demotest::Row &r :
         sql().rows("SELECT CUENTA, SALDO_ACTUAL, TC FROM AUX_MAYORES WHERE USUARIO = '" + clave() + "'")) {
        const std::int64_t esperado = saldos.count(r[0].text) ? saldos.at(r[0].text) : 0;
        EXPECT_EQ(r[1].cents(), esperado) << r[0].text;
        if (r[2].null) {
            EXPECT_TRUE(conFila.insert(r[0].text).second) << "two balance rows for " << r[0].text;
        }
    }
    EXPECT_EQ(conFila, cuentas);
    EXPECT_EQ(filasAjenas(), ajenas);
}

// A period ending on a day takes that day's lines at midnight whatever text
// holds their date ('2025-06-30 00:00:00.000' as another program or a
// server's export writes it, '2025-06-30T00:00:00'), and, as the server
// compares a datetime with the day, none of the day's later times.
TEST_F(MovementsTest, Kind2PeriodEndingOnADayTakesItsMidnightInAnyText)
{
    const std::string llave = "CUENTA, TC, SUCURSAL, NUMERO, LETRA";
    const auto lineas = sql().rows("SELECT MIN(ID), " + llave +
                                   " FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND "
                                   "ES_SALDO_APERTURA = 0 AND IFNULL(EsCierre, 0) = 0 AND CUENTA LIKE '110301%' AND "
                                   "FECHA BETWEEN '2025-03-01' AND '2025-06-29' GROUP BY " +
                                   llave + " HAVING COUNT(*) = 1 ORDER BY 1 LIMIT 3");
    ASSERT_EQ(lineas.size(), 3u);
    const char *const fechas[] = {"2025-06-30 00:00:00.000", "2025-06-30T00:00:00", "2025-06-30 10:30:00.000"};
    for (std::size_t i = 0; i < 3; ++i)
        sql().exec("UPDATE MV_ASIENTOS SET FECHA = '" + std::string(fechas[i]) + "' WHERE ID = " + lineas[i][0].text);

    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.FechaDesde = "01/01/2025";
    p.FechaHasta = "30/06/2025";
    p.CuentaDesde = "110301001";
    p.CuentaHasta = "110301999";
    ASSERT_FALSE(genera(p).HuboError);
    for (std::size_t i = 0; i < 3; ++i) {
        const demotest::Row &l = lineas[i];
        const std::int64_t filas =
            cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + clave() + "' AND CUENTA = '" + l[1].text +
                   "' AND TC = '" + l[2].text + "' AND SUCURSAL = '" + l[3].text + "' AND NUMERO = '" + l[4].text +
                   "' AND LETRA = '" + l[5].text + "'");
        EXPECT_EQ(filas, i < 2 ? 1 : 0) << fechas[i];
    }
}

TEST_F(MovementsTest, DetailOfSalesFromDeliveryNotesAndOfPurchasesFromTheLedger)
{
    // Origin of each voucher applied from a delivery note.
    std::map<std::tuple<std::string, std::string, std::string, std::string>, std::string> remitos;
    for (const demotest::Row &r : sql().rows("SELECT TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN || IDCOMPROBANTE_ORIGEN "
                                             "FROM MV_APLICACION WHERE TCO_ORIGEN = 'RM'"))
        remitos[{r[0].text, r[1].text, r[2].text, r[3].text}] = r[4].text;
    ASSERT_FALSE(remitos.empty());
    std::map<VoucherKey, std::set<std::string>> detalles;
    for (const demotest::Row &r : sql().rows("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, DETALLE FROM MV_ASIENTOS"))
        detalles[{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text}].insert(r[5].text);

    struct Caso
    {
        const char *origen, *desde, *hasta;
        bool ventas;
    };
    const Caso casos[] = {{"VENTAS", "110301001", "110301999", true},
                          {"compras", "210101001", "210101999", false},
                          {"COMPRAS", "110301001", "110301999", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.origen);
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::Movimientos;
        p.Origen = c.origen;
        p.FechaDesde = "01/01/2024";
        p.CuentaDesde = c.desde;
        p.CuentaHasta = c.hasta;
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        int conRemito = 0;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, DETALLE, [IMPORTE-DEBE] IS NOT NULL "
                        "FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" +
                        clave() + "'")) {
            const auto remito = remitos.find({r[1].text, r[2].text, r[3].text, r[4].text});
            if (c.ventas && r[6].number != 0 && remito != remitos.end()) {
                EXPECT_EQ(r[5].text, remito->second);
                ++conRemito;
                continue;
            }
            const auto &ledger = detalles[{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text}];
            EXPECT_TRUE(ledger.count(r[5].text)) << r[1].text << r[3].text << " '" << r[5].text << "'";
        }
        EXPECT_EQ(conRemito > 0, c.ventas);
    }
}

TEST_F(MovementsTest, SellerRangeTakesTheAccountsSeller)
{
    // Accounts without additional data: no rows with a range, the lines' sellers without.
    const std::string sinDatos = "110301004";
    sql().exec("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '" + sinDatos + "'");
    ASSERT_GT(cuenta("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '" + sinDatos + "' AND ESRESUMEN = 0"), 0);
    const auto delVendedor = textos("SELECT CODIGO FROM MA_CUENTASADIC WHERE IdVendedor = '   2' AND CODIGO LIKE "
                                    "'110301%'");
    ASSERT_FALSE(delVendedor.empty());

    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.FechaDesde = "01/01/2024";
    p.CuentaDesde = "110301001";
    p.CuentaHasta = "110301999";
    p.VendedorDesde = "2";
    p.VendedorHasta = "2";
    const ledger::ResultadoMayores r = genera(p);
    ASSERT_FALSE(r.HuboError);
    const auto conFilas = textos("SELECT CUENTA FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" + clave() + "'");
    EXPECT_FALSE(conFilas.empty());
    for (const std::string &c : conFilas)
        EXPECT_TRUE(delVendedor.count(c)) << c;
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NOT NULL AND IdVendedor <> '   2' AND USUARIO = '" +
                     clave() + "'"),
              0);

    ledger::PedidoMayores sinRango = nuevoPedido();
    sinRango.Tipo = ledger::TipoMayores::Movimientos;
    sinRango.FechaDesde = "01/01/2024";
    sinRango.CuentaDesde = sinDatos;
    sinRango.CuentaHasta = sinDatos;
    const ledger::ResultadoMayores rSinRango = genera(sinRango);
    ASSERT_FALSE(rSinRango.HuboError);
    // Without a range each row carries its line's own seller.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES a WHERE a.TC IS NOT NULL AND a.USUARIO = '" + clave() +
                     "' AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS m WHERE m.CUENTA = a.CUENTA AND m.TC = a.TC AND "
                     "m.NUMERO = a.NUMERO AND IFNULL(m.IdVendedor, '') = IFNULL(a.IdVendedor, ''))"),
              0);
    EXPECT_GT(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" + clave() + "'"), 0);
}

// An opening line is a row only when its account has no closing before it:
// the books' first opening entry (cash and bank) is listed, the customers'
// openings after the year's closing are not. Each account's balance row
// carries its balance before the period by the same lines, worked out here.
TEST_F(MovementsTest, FirstOpeningLinesAreRowsAndBalanceRowsCarryTheBalanceBeforeThePeriod)
{
    struct Caso
    {
        std::string desde, hasta, cuentaDesde, cuentaHasta;
        std::size_t aperturas; // opening lines listed
    };
    const Caso casos[] = {
        {"2024-01-01", "2024-01-31", "110101001", "110102999", 2},
        {"2025-01-01", "2025-01-31", "110301001", "110301999", 0},
        {"2025-06-01", "2026-01-31", "110101001", "110301999", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.desde + " " + c.cuentaDesde);
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::Movimientos;
        p.FechaDesde = aTipeada(c.desde);
        p.FechaHasta = aTipeada(c.hasta);
        p.CuentaDesde = c.cuentaDesde;
        p.CuentaHasta = c.cuentaHasta;
        ASSERT_FALSE(genera(p).HuboError);

        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES a WHERE USUARIO = '" + clave() +
                         "' AND EXISTS (SELECT 1 FROM MV_ASIENTOS m WHERE m.ES_SALDO_APERTURA = 1 AND "
                         "m.CUENTA = a.CUENTA AND m.TC = a.TC AND m.NUMERO = a.NUMERO AND m.FECHA = a.FECHA)"),
                  std::int64_t(c.aperturas));

        std::map<std::string, std::string> primerCierre;
        for (const demotest::Row &r : sql().rows("SELECT CUENTA, MIN(FECHA) FROM MV_ASIENTOS WHERE EsCierre = 1 AND "
                                                 "ESRESUMEN = 0 GROUP BY CUENTA"))
            primerCierre[r[0].text] = r[1].text;
        std::map<std::string, std::int64_t> antes;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, FECHA, [DEBE-HABER], IMPORTE, ES_SALDO_APERTURA FROM MV_ASIENTOS WHERE "
                        "ESRESUMEN = 0 AND IFNULL(EsCierre, 0) = 0")) {
            auto cierre = primerCierre.find(r[0].text);
            if (r[4].number != 0 && cierre != primerCierre.end() && cierre->second < r[1].text)
                continue;
            if (r[1].text < c.desde)
                antes[r[0].text] += r[2].text == "D" ? r[3].cents() : -r[3].cents();
        }
        std::size_t filas = 0;
        for (const demotest::Row &r : sql().rows("SELECT CUENTA, SALDO_ANTERIOR FROM AUX_MAYORES WHERE USUARIO = '" +
                                                 clave() + "' AND FECHA IS NULL")) {
            ASSERT_FALSE(r[1].null) << r[0].text;
            EXPECT_EQ(r[1].cents(), antes[r[0].text]) << r[0].text;
            ++filas;
        }
        EXPECT_GE(filas, 5u);
    }
}

TEST_F(MovementsTest, FailingCreditStatementLeavesNoRows)
{
    sql().exec("CREATE TRIGGER falla_haber BEFORE INSERT ON AUX_MAYORES WHEN NEW.[IMPORTE-HABER] IS NOT NULL "
               "BEGIN SELECT RAISE(ABORT, 'haber rechazado'); END;");
    siembraOtroPuesto();
    const auto ajenas = filasAjenas();
    dialogs_->answer(vb::OK);
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.FechaDesde = "01/01/2024";
    p.CuentaDesde = "110301001";
    const ledger::ResultadoMayores r = genera(p);
    EXPECT_TRUE(r.HuboError);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().prompt.find("haber rechazado"), std::string::npos);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + clave() + "'"), 0);
    EXPECT_EQ(filasAjenas(), ajenas);
    EXPECT_FALSE(notice_->isOpen());
}

// ---- Open items -------------------------------------------------------------

struct Partidas
{
    const char *origen, *vistas, *desde, *hasta;
    int signo; // sign of a voucher's debits less credits when it is an open voucher
};

void PrintTo(const Partidas &c, std::ostream *os)
{
    testsupport::printCase(c.origen, os);
}

class OpenItemsTest : public MovementsTest, public ::testing::WithParamInterface<Partidas>
{
protected:
    // What each open voucher still owes (positive) and each credit has left (negative), independently.
    std::map<VoucherKey, std::int64_t> pendientes(const Partidas &c)
    {
        std::map<VoucherKey, std::int64_t> aplicadoA, aplicadoPor, out;
        demotest::applications(sql(), aplicadoA, aplicadoPor);
        for (const auto &[k, importe] : demotest::voucherAmounts(sql(), demotest::accountsOf(sql(), c.vistas))) {
            const std::string &cuenta = std::get<0>(k);
            if (cuenta < c.desde || cuenta > c.hasta)
                continue;
            const std::int64_t propio = importe * c.signo;
            if (propio > 0 && propio - aplicadoA[k] != 0)
                out[k] = propio - aplicadoA[k];
            if (propio < 0 && -propio - aplicadoPor[k] != 0)
                out[k] = -(-propio - aplicadoPor[k]);
        }
        return out;
    }
    std::map<VoucherKey, demotest::Row> filas()
    {
        std::map<VoucherKey, demotest::Row> out;
        for (const demotest::Row &r : sql().rows(
                 "SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, SALDO_PARCIAL, [IMPORTE-DEBE], [IMPORTE-HABER], "
                 "IFNULL(DETALLE, ''), FECHA, VENCIMIENTO FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" +
                 clave() + "'"))
            EXPECT_TRUE(out.emplace(VoucherKey{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text}, r).second);
        return out;
    }
};

TEST_P(OpenItemsTest, Kind1OpenVouchersAndPendingCredits)
{
    const Partidas c = GetParam();
    const bool compras = std::string(c.origen) == "COMPRAS";
    // A voucher without due date shows its date as due date.
    const auto esperado = pendientes(c);
    VoucherKey sinVencimiento;
    for (const auto &[k, v] : esperado)
        if (v > 0) {
            sinVencimiento = k;
            break;
        }
    sql().exec("UPDATE MV_ASIENTOS SET VENCIMIENTO = NULL WHERE CUENTA = '" + std::get<0>(sinVencimiento) +
               "' AND TC = '" + std::get<1>(sinVencimiento) + "' AND NUMERO = '" + std::get<3>(sinVencimiento) + "'");

    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::PartidasResumidas;
    p.Origen = c.origen;
    p.CuentaDesde = c.desde;
    p.CuentaHasta = c.hasta;
    ASSERT_FALSE(genera(p).HuboError);

    const auto construidas = filas();
    std::map<VoucherKey, std::int64_t> saldos;
    std::int64_t total = 0, totalEsperado = 0;
    for (const auto &[k, r] : construidas) {
        saldos[k] = r[5].cents();
        total += r[5].cents();
        // Customers' summarised kind shows no detail; suppliers' does.
        EXPECT_EQ(r[8].text.empty(), !compras) << std::get<3>(k);
    }
    for (const auto &[k, v] : esperado)
        totalEsperado += v;
    ASSERT_GT(esperado.size(), 10u);
    EXPECT_EQ(saldos, esperado);
    EXPECT_EQ(total, totalEsperado);
    const demotest::Row &r = construidas.at(sinVencimiento);
    EXPECT_EQ(r[10].text, r[9].text);
}

TEST_P(OpenItemsTest, Kind3WritesNoPayments)
{
    const Partidas c = GetParam();
    const bool compras = std::string(c.origen) == "COMPRAS";
    const auto esperado = pendientes(c);
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::PartidasAnaliticas;
    p.Origen = c.origen;
    p.CuentaDesde = c.desde;
    p.CuentaHasta = c.hasta;
    const ledger::ResultadoMayores r = genera(p);
    ASSERT_FALSE(r.HuboError);
    const auto construidas = filas();
    ASSERT_EQ(construidas.size(), esperado.size());
    for (const auto &[k, r] : construidas) {
        const std::int64_t pendiente = esperado.at(k);
        // Payments column: [IMPORTE-HABER] for customers, [IMPORTE-DEBE] for suppliers.
        const demotest::Cell &pago = compras ? r[6] : r[7];
        if (pendiente > 0) {
            EXPECT_EQ(pago.cents(), 0);
            EXPECT_EQ(r[5].cents(), pendiente);
        } else {
            EXPECT_EQ(pago.cents(), -pendiente);
            EXPECT_EQ(r[5].cents(), compras ? 0 : pendiente);
        }
        EXPECT_FALSE(r[8].text.empty());
    }
}

TEST_P(OpenItemsTest, DateTrimByDateOrDueDate)
{
    const Partidas c = GetParam();
    const std::string corte = "2025-06-01";
    // Vouchers dated before the cut but due after it.
    const std::int64_t venceDespues =
        cuenta(std::string("SELECT COUNT(*) FROM ") + (c.signo > 0 ? "VE" : "CO") +
               "_CPTES_SALDOS_UNEG WHERE IMPORTE > 0 AND FECHA < '" + corte + "' AND Vencimiento >= '" + corte +
               "' AND CUENTA >= '" + c.desde + "' AND CUENTA <= '" + c.hasta + "'");
    ASSERT_GT(venceDespues, 0);
    for (bool porVencimiento : {true, false}) {
        SCOPED_TRACE(porVencimiento);
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::ListadoCobranzas;
        p.Origen = c.origen;
        p.CuentaDesde = c.desde;
        p.CuentaHasta = c.hasta;
        p.FechaDesde = aTipeada(corte);
        p.PorVencimiento = porVencimiento;
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        const std::string campo = porVencimiento ? "VENCIMIENTO" : "FECHA";
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NOT NULL AND " + campo + " < '" + corte +
                         "' AND USUARIO = '" + clave() + "'"),
                  0);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NOT NULL AND [IMPORTE-" +
                         std::string(c.signo > 0 ? "DEBE" : "HABER") + "] > 0 AND FECHA < '" + corte +
                         "' AND VENCIMIENTO >= '" + corte + "' AND USUARIO = '" + clave() + "'"),
                  porVencimiento ? venceDespues : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, OpenItemsTest,
                         ::testing::Values(Partidas{"VENTAS", "('CL', 'CM', 'CB')", "110301001", "110301999", 1},
                                           Partidas{"COMPRAS", "('PR', 'PE')", "210101001", "210101999", -1}),
                         [](const auto &info) { return std::string(info.param.origen); });

// Rows of another workstation, and keyless ones, that the date trim, the
// detail fill and the seller steps would catch if they were ours.
TEST_F(MovementsTest, OtherRowsSurviveTrimDetailAndSellerSteps)
{
    const demotest::Row linea = sql()
                                    .rows("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS WHERE "
                                          "CUENTA = '110301001' AND ESRESUMEN = 0 LIMIT 1")
                                    .at(0);
    for (const char *usuario : {"'PC-CAJA2|OTRO'", "NULL"})
        sql().exec(std::string("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, FECHA, VENCIMIENTO, TC, SUCURSAL, NUMERO, "
                               "LETRA, [IMPORTE-DEBE], SALDO_PARCIAL, SALDO_ACTUAL) VALUES (") +
                   usuario + ", '" + linea[0].text + "', '2024-01-02', '2024-01-03', '" + linea[1].text + "', '" +
                   linea[2].text + "', '" + linea[3].text + "', '" + linea[4].text + "', 10, 10, 10)");
    auto ajenas = [this] {
        std::vector<std::string> out;
        for (const demotest::Row &r : sql().rows("SELECT * FROM AUX_MAYORES WHERE USUARIO IS NULL OR USUARIO <> '" +
                                                 clave() + "' ORDER BY ID")) {
            std::string s;
            for (const demotest::Cell &c : r)
                s += (c.null ? "<null>" : c.text) + "|";
            out.push_back(s);
        }
        return out;
    };
    const auto antes = ajenas();
    ASSERT_EQ(antes.size(), 2u);
    struct Caso
    {
        std::int16_t tipo;
        bool porVencimiento;
        const char *vendedor, *origen;
    };
    const Caso casos[] = {{17, true, "", "VENTAS"},  {17, false, "", "VENTAS"}, {1, false, "2", "COMPRAS"},
                          {2, false, "", "VENTAS"},  {2, false, "", "compras"}, {41, false, "", "VENTAS"},
                          {42, false, "3", "VENTAS"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.tipo) + " " + c.origen + (c.porVencimiento ? " by due date" : ""));
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = static_cast<ledger::TipoMayores>(c.tipo);
        p.Origen = c.origen;
        p.FechaDesde = "01/06/2025";
        p.CuentaDesde = "110301001";
        p.CuentaHasta = "110301999";
        p.PorVencimiento = c.porVencimiento;
        p.VendedorDesde = c.vendedor;
        p.VendedorHasta = c.vendedor;
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        EXPECT_EQ(ajenas(), antes);
    }
}

TEST_F(MovementsTest, OneSellerOpenItemsOfCustomers)
{
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::PartidasResumidas;
    p.CuentaDesde = "110301001";
    p.CuentaHasta = "110301999";
    p.VendedorDesde = "3";
    p.VendedorHasta = "3";
    const ledger::ResultadoMayores r = genera(p);
    ASSERT_FALSE(r.HuboError);
    EXPECT_GT(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" + clave() + "'"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NOT NULL AND IFNULL(IdVendedor, '') <> '   3' "
                     "AND USUARIO = '" +
                     clave() + "'"),
              0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" + clave() + "'"),
              cuenta("SELECT COUNT(*) FROM VE_CPTES_SALDOS_UNEG WHERE IMPORTE > 0 AND IDVENDEDOR = '   3' AND CUENTA "
                     "BETWEEN '110301001' AND '110301999'") +
                  cuenta("SELECT COUNT(*) FROM VE_CPTES_CREDITOS_PENDIENTES_SINREMITOS WHERE IDVENDEDOR = '   3' AND "
                         "CUENTA BETWEEN '110301001' AND '110301999'"));
}

} // namespace
} // namespace ledgertest
