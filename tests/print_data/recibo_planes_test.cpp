// A receipt's print data costs what the receipt holds, not what the ledger
// holds: every statement the builder runs per applied voucher, and its two
// listings, reach their rows through an index (the query plans show no
// grouping of the whole ledger, no scan of a large table), and the balances
// it prints are those of the grouped open-voucher views it read before.
#include "recibo_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace recibotest {
namespace {

class PlanesRecibo : public ReciboTest
{
protected:
    // The plan's lines that show work over a whole table or view.
    std::vector<std::string> costosos(const std::string &consulta)
    {
        std::vector<std::string> out;
        for (const demotest::Row &r : sql().rows("EXPLAIN QUERY PLAN " + consulta)) {
            const std::string &detalle = r.back().text;
            if (detalle.find("MATERIALIZE") != std::string::npos || detalle.find("CO-ROUTINE") != std::string::npos ||
                detalle.rfind("SCAN ", 0) == 0 || detalle.find("AUTOMATIC") != std::string::npos)
                out.push_back(detalle);
        }
        return out;
    }
};

TEST_F(PlanesRecibo, EveryStatementOfAnAppliedVoucherReadsThatVoucherAlone)
{
    // A sale of a customer on the demo ledger that a receipt applied.
    const demotest::Row v =
        sql()
            .rows("SELECT a.CUENTA, a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN FROM "
                  "MV_APLICACION a "
                  "JOIN MA_CUENTAS c ON c.CODIGO = a.CUENTA AND c.tipovista = 'CL' WHERE a.TCO_ORIGEN = 'FC' LIMIT 1")
            .at(0);
    const std::string cuenta = q(v[0].text), tipo = q(v[1].text), suc = q(v[2].text), num = q(v[3].text),
                      letra = q(v[4].text), id = q(v[2].text + v[3].text + v[4].text);
    const std::string saldo = "SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = " + tipo +
                              " AND SUCURSAL_ORIGEN = " + suc + " AND NUMERO_ORIGEN = " + num +
                              " AND LETRA_ORIGEN = " + letra + " ";
    const std::string consultas[] = {
        saldo,
        saldo + " AND CUENTA = " + cuenta + " ",
        "SELECT FECHA,IMPORTE FROM V_MV_CPTE WHERE TC = " + tipo + " AND IDCOMPROBANTE = " + id + " ",
        "SELECT FECHA,IMPORTE FROM C_MV_CPTE WHERE TC = " + tipo + " AND IDCOMPROBANTE = " + id +
            " AND CUENTA = " + cuenta + " ",
        "SELECT FECHA,CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = " + tipo + " AND SUCURSAL = " + suc +
            " AND NUMERO = " + num + " AND LETRA = " + letra + "  ORDER BY ID",
        // The receipt's own listings and its related vouchers.
        "SELECT CUENTA,TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT, "
        "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN From MV_APLICACION  WHERE TC_PRINT = 'CB' AND "
        "IDCOMPROBANTE_PRINT = '009900000077X' GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, "
        "IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN",
        "SELECT * FROM MV_ASIENTOS WHERE TC = 'CB' AND SUCURSAL = '0099' AND NUMERO = '00000077' AND LETRA = 'X' "
        "ORDER BY ID",
        "SELECT * FROM MV_APLICACION WHERE TC_PRINT = 'CB' AND IDCOMPROBANTE_PRINT = '009900000077X' ORDER BY "
        "IDCOMPROBANTE_PRINT",
    };
    for (const std::string &c : consultas) {
        SCOPED_TRACE(c);
        EXPECT_EQ(costosos(c), std::vector<std::string>{});
    }
    // The balance read by its key is the one the grouped views give.
    EXPECT_EQ(sql().scalar(saldo).number,
              sql()
                  .scalar("SELECT IMPORTE - PAGO FROM VX_CPTES_CTACTE WHERE CUENTA = " + cuenta + " AND TC = " + tipo +
                          " AND SUCURSAL = " + suc + " AND NUMERO = " + num + " AND LETRA = " + letra)
                  .number);
}

// The view read whole is, row for row, what it was as a projection of the
// grouped vouchers of the customers' and suppliers' accounts.
TEST_F(PlanesRecibo, BalancesByVoucherAreTheGroupedViewsRowForRow)
{
    const auto texto = [&](const std::string &consulta) {
        std::vector<std::string> out;
        for (const demotest::Row &r : sql().rows(consulta)) {
            std::string fila;
            for (const demotest::Cell &c : r)
                fila += (c.null ? std::string("<null>") : c.text) + "|";
            out.push_back(fila);
        }
        return out;
    };
    const std::string orden = " ORDER BY 1, 2, 3, 4, 5";
    const std::vector<std::string> antes =
        texto("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, PAGO, IMPORTE - PAGO FROM "
              "VX_CPTES_CTACTE" +
              orden);
    ASSERT_GT(antes.size(), 100u);
    EXPECT_EQ(texto("SELECT * FROM VE_SALDOAPLICACION" + orden), antes);
}

// What the receipt prints for many demo vouchers: the balance column against
// the grouped views (read before our receipt's applications went in), and
// every voucher's date and amount present.
TEST_F(PlanesRecibo, AReceiptOfManyDemoVouchersPrintsTheirGroupedBalances)
{
    const std::vector<demotest::Row> vouchers =
        sql().rows("SELECT v.CUENTA, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA, v.IMPORTE - v.PAGO FROM VX_CPTES_CTACTE_V v "
                   "WHERE v.TC = 'FC' AND EXISTS (SELECT 1 FROM MV_CPTE c WHERE c.TC = v.TC AND c.IDCOMPROBANTE = "
                   "v.IDCOMPROBANTE) ORDER BY v.TC, v.IDCOMPROBANTE LIMIT 40");
    ASSERT_EQ(vouchers.size(), 40u);
    for (const demotest::Row &v : vouchers)
        aplicacion(v[1].text, v[2].text, v[3].text, v[4].text, v[0].text, "1");
    linea("110101003", "40");

    ASSERT_TRUE(genera());

    const std::vector<Fila> f = filas();
    ASSERT_EQ(f.size(), vouchers.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(i);
        const demotest::Row &v = vouchers[i];
        EXPECT_EQ(f[i].at("COLUMNA2"), v[1].text + "-" + v[2].text + v[3].text + v[4].text);
        EXPECT_NE(f[i].at("COLUMNA1"), Nulo);
        EXPECT_NE(f[i].at("COLUMNA9"), Nulo);
        std::string saldo = f[i].at("COLUMNA11");
        std::replace(saldo.begin(), saldo.end(), ',', '.');
        // Less the 1.00 our receipt applies to it.
        EXPECT_EQ(std::llround(std::stod(saldo) * 100), v[5].cents() - 100) << f[i].at("COLUMNA11");
    }
}

} // namespace
} // namespace recibotest
