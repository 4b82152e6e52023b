// Ledger movements (kind 2) on random ledgers: the rows of random ranges and
// periods against the lines the statements' view lists for them (which reads
// the pairing of opening and closing entries always, where the builder reads
// it only when the range needs it), each account's balance before the period
// against the same view's lines before it, and the rows of one voucher in the
// order the report lists rows equal in every sort field: its debits before
// its credits.
#include "ledger_fixture.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>

namespace ledgertest {
namespace {

// account, date, voucher type, point of sale, number, letter, side, cents
using Fila =
    std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, char, std::int64_t>;

std::string aTipeada(const std::string &iso)
{
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string cuentaCliente(int n)
{
    const std::string numero = std::to_string(n);
    return "110301" + std::string(3 - numero.size(), '0') + numero;
}

class MovementRowsTest : public LedgerTest
{
protected:
    // A random customer's ledger line written again on the other side, with
    // another amount: a voucher with a debit and a credit on one account.
    void vale(std::mt19937 &azar)
    {
        const demotest::Row linea =
            sql()
                .rows("SELECT ID, [DEBE-HABER] FROM MV_ASIENTOS WHERE CUENTA LIKE '110301%' AND ESRESUMEN = 0 AND "
                      "ES_SALDO_APERTURA = 0 AND IFNULL(EsCierre, 0) = 0 AND TC IS NOT NULL ORDER BY ID LIMIT 1 "
                      "OFFSET " +
                      std::to_string(std::uniform_int_distribution<int>(0, 250)(azar)))
                .at(0);
        const std::string otro = linea[1].text == "D" ? "H" : "D";
        const std::string importe = std::to_string(std::uniform_int_distribution<int>(1, 99999)(azar)) + ".25";
        std::string columnas;
        for (const demotest::Row &c :
             sql().rows("SELECT name FROM pragma_table_info('MV_ASIENTOS') WHERE name <> 'ID'"))
            columnas += (columnas.empty() ? "[" : ", [") + c[0].text + "]";
        sql().exec("CREATE TEMP TABLE copia AS SELECT * FROM MV_ASIENTOS WHERE ID = " + linea[0].text +
                   "; UPDATE copia SET [DEBE-HABER] = '" + otro + "', IMPORTE = " + importe +
                   "; INSERT INTO MV_ASIENTOS (" + columnas + ") SELECT " + columnas + " FROM copia; DROP TABLE copia");
    }

    // A customer's re-opening for more or less than its closing: the opening
    // counts by the difference, on either side.
    void reapertura(std::mt19937 &azar)
    {
        const int delta = std::uniform_int_distribution<int>(-50000, 50000)(azar);
        sql().exec("UPDATE MV_ASIENTOS SET IMPORTE = MAX(1, IMPORTE + " + std::to_string(delta) +
                   ") WHERE ES_SALDO_APERTURA = 1 AND CUENTA = '" +
                   cuentaCliente(std::uniform_int_distribution<int>(1, 150)(azar)) + "' AND FECHA = '" +
                   (std::uniform_int_distribution<int>(0, 1)(azar) ? "2025-01-01" : "2026-01-01") + "'");
    }

    // The lines the view lists for the range in the period, read plainly.
    std::vector<Fila> lineasDeLaVista(const std::string &desde, const std::string &hasta,
                                      const std::string &cuentaDesde, const std::string &cuentaHasta)
    {
        std::vector<Fila> out;
        for (const demotest::Row &r :
             sql().rows("SELECT v.CUENTA, v.FECHA, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA, v.[DEBE-HABER], v.IMPORTE FROM "
                        "VE_MAYORCTA v JOIN MA_CUENTAS c ON c.CODIGO = v.CUENTA WHERE v.[DEBE-HABER] IN ('D', 'H') AND "
                        "v.FECHA >= '" +
                        desde + "' AND v.FECHA <= '" + hasta + "' AND v.CUENTA >= '" + cuentaDesde +
                        "' AND v.CUENTA <= '" + cuentaHasta + "'"))
            out.emplace_back(r[0].text, r[1].text, r[2].text, r[3].text, r[4].text, r[5].text, r[6].text[0],
                             r[7].cents());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every account's balance before the period by the view's lines, 0 without any.
    std::map<std::string, std::int64_t> saldosAntes(const std::string &desde, const std::string &cuentaDesde,
                                                    const std::string &cuentaHasta)
    {
        std::map<std::string, std::int64_t> out;
        for (const demotest::Row &r : sql().rows("SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 AND CODIGO >= '" +
                                                 cuentaDesde + "' AND CODIGO <= '" + cuentaHasta + "'"))
            out[r[0].text] = 0;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM VE_MAYORCTA WHERE FECHA < '" + desde + "'"))
            if (out.count(r[0].text))
                out[r[0].text] += r[1].text == "D" ? r[2].cents() : -r[2].cents();
        return out;
    }
};

TEST_F(MovementRowsTest, RandomRangesAgainstTheStatementsViewWithVouchersInOrder)
{
    std::mt19937 azar(10402);
    for (int k = 0; k < 40; ++k)
        vale(azar);
    for (int k = 0; k < 30; ++k)
        reapertura(azar);
    ASSERT_GT(
        sql().scalar("SELECT COUNT(*) FROM VX_MAYORCTA_APERTURAS WHERE AMBITO = 0 AND CUENTA LIKE '110301%'").number,
        10)
        << "re-openings that count";

    // Periods that start with the books, before the first closing, on its re-opening day and after it.
    const std::vector<std::string> desdes = {"2024-01-01", "2024-06-15", "2025-01-01", "2025-01-02",
                                             "2025-07-01", "2026-01-01", "2026-01-02"};
    const std::vector<std::string> hastas = {"2025-01-01", "2025-12-31", "2026-06-30", "2026-12-31"};
    int conAperturasAntes = 0, sinAperturasAntes = 0, conEmpates = 0;
    for (int corrida = 0; corrida < 14; ++corrida) {
        const std::string desde = desdes[std::size_t(corrida) % desdes.size()];
        std::string hasta = hastas[std::uniform_int_distribution<std::size_t>(0, hastas.size() - 1)(azar)];
        if (hasta < desde)
            hasta = "2026-12-31";
        const int primera = std::uniform_int_distribution<int>(1, 140)(azar);
        const std::string cuentaDesde = cuentaCliente(primera);
        const std::string cuentaHasta = cuentaCliente(std::uniform_int_distribution<int>(primera, 150)(azar));
        SCOPED_TRACE("seed 10402, run " + std::to_string(corrida) + ": accounts " + cuentaDesde + "-" + cuentaHasta +
                     ", " + desde + " to " + hasta);
        const bool antes =
            sql()
                .scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE (ES_SALDO_APERTURA = 1 OR EsCierre = 1) "
                        "AND FECHA < '" +
                        desde + "' AND CUENTA >= '" + cuentaDesde + "' AND CUENTA <= '" + cuentaHasta + "'")
                .number > 0;
        (antes ? conAperturasAntes : sinAperturasAntes) += 1;

        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::Movimientos;
        p.FechaDesde = aTipeada(desde);
        p.FechaHasta = aTipeada(hasta);
        p.CuentaDesde = cuentaDesde;
        p.CuentaHasta = cuentaHasta;
        ASSERT_FALSE(genera(p).HuboError);

        std::vector<Fila> filas;
        // account, date, voucher and due date: the report's sort fields
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> ultimoDebeYPrimerHaber;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [IMPORTE-DEBE], [IMPORTE-HABER], ID, "
                        "IFNULL(VENCIMIENTO, '') FROM AUX_MAYORES WHERE FECHA IS NOT NULL AND USUARIO = '" +
                        std::string(Puesto) + "'")) {
            const bool debe = !r[6].null;
            filas.emplace_back(r[0].text, r[1].text, r[2].text, r[3].text, r[4].text, r[5].text, debe ? 'D' : 'H',
                               debe ? r[6].cents() : r[7].cents());
            auto &[ultimoDebe, primerHaber] =
                ultimoDebeYPrimerHaber
                    .try_emplace(r[0].text + "|" + r[1].text + "|" + r[2].text + "|" + r[3].text + "|" + r[4].text +
                                     "|" + r[5].text + "|" + r[9].text,
                                 -1, INT64_MAX)
                    .first->second;
            const auto id = static_cast<std::int64_t>(r[8].number);
            if (debe)
                ultimoDebe = std::max(ultimoDebe, id);
            else
                primerHaber = std::min(primerHaber, id);
        }
        std::sort(filas.begin(), filas.end());
        EXPECT_EQ(filas, lineasDeLaVista(desde, hasta, cuentaDesde, cuentaHasta));
        for (const auto &[clave, ids] : ultimoDebeYPrimerHaber) {
            if (ids.first < 0 || ids.second == INT64_MAX)
                continue;
            ++conEmpates;
            EXPECT_LT(ids.first, ids.second) << "a credit before a debit of " << clave;
        }

        const auto esperados = saldosAntes(desde, cuentaDesde, cuentaHasta);
        std::map<std::string, std::int64_t> construidos;
        for (const demotest::Row &r : sql().rows("SELECT CUENTA, SALDO_ANTERIOR FROM AUX_MAYORES WHERE FECHA IS NULL "
                                                 "AND USUARIO = '" +
                                                 std::string(Puesto) + "'"))
            construidos[r[0].text] = r[1].cents();
        EXPECT_EQ(construidos, esperados);
    }
    // Both ways of reading the balances before the period, and vouchers with both sides, were met.
    EXPECT_GT(conAperturasAntes, 0);
    EXPECT_GT(sinAperturasAntes, 0);
    EXPECT_GT(conEmpates, 10);
}

} // namespace
} // namespace ledgertest
