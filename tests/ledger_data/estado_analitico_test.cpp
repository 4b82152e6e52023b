// The analytic statement (builder kind 5): its rows against the demo ledger,
// worked out here voucher by voucher in whole cents; the amounts of each side
// on fixed movements; what the procedure receives; and the failure of a row.
#include "ledger_fixture.h"

#include "data/db_dll.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/tsql/procedure_registry.h"
#include "platform/tsql/procedures/suite_procedures.h"

#include <map>
#include <optional>
#include <tuple>

namespace ledgertest {
namespace {

// Name under which the wrapper below is registered, so the build reaches it instead of the demo
// procedure.
constexpr const char *Procedimiento = "KV_RP_ANALITICOCTACTE";

// A movement as the procedure returns it.
struct Movimiento
{
    // Voucher number; the tests key their expected rows on it.
    std::string numero;
    // Side letter as the procedure returns it; the build trims it and ignores case, and any other
    // letter counts as neither side.
    std::string lado;
    // Voucher amount and remaining balance, in currency units; the work table holds them in whole
    // cents.
    double importe;
    double saldo;
    // Defaults to a unit in stored four-character form; std::nullopt is sent as a SQL NULL.
    std::optional<std::string> unegocio = std::string("   1");
    std::string detalle = "Factura";
    std::string cuenta = "110301001";
};

// Puts a wrapper in place of the procedure for the life of a test: it keeps
// the arguments of every call and answers the given movements, or the demo
// procedure's own rows when none are given.
class ProcedimientoDePrueba
{
public:
    // The registered lambda captures this, so calls are recorded into llamadas only while the
    // object lives; the destructor re-registers the suite procedures, which replaces the wrapper.
    explicit ProcedimientoDePrueba(std::optional<std::vector<Movimiento>> movimientos = std::nullopt)
    {
        tsql::ProcedureRegistry::global().add(
            Procedimiento, [this, movimientos](tsql::ProcedureContext &ctx, const tsql::Values &args) {
                // Each argument becomes text, and a non-text argument becomes "<no text>", so a
                // recorded call keeps one entry per position and tests can compare whole argument
                // lists.
                std::vector<std::string> textos;
                for (const tsql::Value &v : args)
                    textos.push_back(std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "<no text>");
                llamadas.push_back(textos);
                // With no movements given, the call goes on to the demo procedure with the same
                // context and arguments.
                if (!movimientos)
                    return tsql::KV_RP_ANALITICOCTACTE(ctx, args);
                return filas(*movimientos);
            });
    }
    ~ProcedimientoDePrueba() { tsql::registerSuiteProcedures(); }

    std::vector<std::vector<std::string>> llamadas;

private:
    // Builds one SELECT per movement, joined with UNION ALL, with every value as a numbered
    // parameter. Each movement takes thirteen parameters, so two movements use ?1 to ?26 and the
    // second SELECT starts at ?14.
    static tsql::ProcedureResult filas(const std::vector<Movimiento> &movimientos)
    {
        tsql::ProcedureResult r;
        std::string q;
        int n = 0;
        // The placeholder number and the pushed value come from the same call, so ?k always names
        // the k-th entry of resultParams whatever order the operands of the concatenation are
        // evaluated in.
        auto p = [&](tsql::Value v) {
            r.resultParams.push_back(std::move(v));
            return "?" + std::to_string(++n);
        };
        for (const Movimiento &m : movimientos) {
            q += q.empty() ? "SELECT " : " UNION ALL SELECT ";
            q += p(m.cuenta) + " AS Cuenta, " + p(std::string("2025-03-01")) + " AS fecha, " + p(std::string("FC")) +
                 " AS TC, " + p(std::string("0001")) + " AS Sucursal, " + p(m.numero) + " AS Numero, " +
                 p(std::string("A")) + " AS Letra, " + p(m.lado) + " AS [debe-haber], " + p(m.importe) +
                 " AS Importe, " + p(m.saldo) + " AS Saldo, " + p(std::string("   3")) + " AS IdVendedor, " +
                 p(std::string("2025-04-01")) + " AS vencimiento, " + p(m.detalle) + " AS Detalle, " +
                 (m.unegocio ? p(*m.unegocio) : p(std::monostate{})) + " AS UNegocio";
        }
        r.resultQuery = q;
        return r;
    }
};

// The three amount columns of a voucher row, in whole cents; the defaulted == lets whole maps be
// compared with EXPECT_EQ, and operator<< prints them as debe/haber/saldo in failure messages.
struct Columnas
{
    std::int64_t debe = 0, haber = 0, saldo = 0;
    bool operator==(const Columnas &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Columnas &c)
{
    return os << c.debe << "/" << c.haber << "/" << c.saldo;
}

// Every test starts from the analytic kind over the customer accounts 110301001 to 110301999 and
// changes only what its cases need.
class EstadoAnaliticoTest : public LedgerTest
{
protected:
    EstadoAnaliticoTest()
    {
        pedido_.Tipo = ledger::TipoMayores::EstadoAnalitico;
        pedido_.CuentaDesde = "110301001";
        pedido_.CuentaHasta = "110301999";
    }

    // Our voucher rows (the balance rows carry no voucher type).
    std::map<demotest::VoucherKey, Columnas> filasComprobante()
    {
        // Reads only this workstation's rows (USUARIO = Puesto) that carry a voucher type, keyed
        // by account, type, branch, number and letter.
        std::map<demotest::VoucherKey, Columnas> out;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, [IMPORTE-DEBE], [IMPORTE-HABER], SALDO_PARCIAL "
                        "FROM AUX_MAYORES WHERE TC IS NOT NULL AND USUARIO = '" +
                        std::string(Puesto) + "'")) {
            const demotest::VoucherKey k{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text};
            // A second row for the same voucher key fails the test instead of silently overwriting
            // the first.
            EXPECT_EQ(out.count(k), 0u) << "two rows for " << r[3].text;
            out[k] = {r[5].cents(), r[6].cents(), r[7].cents()};
        }
        return out;
    }
    // Balance rows are the ones without a voucher type.
    std::int64_t filasSaldo()
    {
        return cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IS NULL AND USUARIO = '" + std::string(Puesto) + "'");
    }
};

TEST_F(EstadoAnaliticoTest, AmountsOfEachSide)
{
    // The debit side takes the amount and the credit side the settled part (amount minus balance);
    // "H" swaps them. Row 6 traced: haber 100.05 is 10005 cents, settled 100.05 - (-30.01) =
    // 130.06, so debe 13006, saldo -3001.
    ProcedimientoDePrueba proc(std::vector<Movimiento>{
        {"00000001", "D", 100, 30},
        {"00000002", "H", 100, 30},
        {"00000003", "X", 100, 30},   // neither side: the settled part on both
        {"00000004", " d ", 100, 30}, // trimmed, any capitals
        {"00000005", "D", 30, 100},   // a negative settled part is written positive
        {"00000006", "H", 100.05, -30.01, std::string("   1"), "Cobro de O'Brien"},
        {"00000007", "h", 0.01, 0.03, std::nullopt},
    });
    const ledger::ResultadoMayores resultado = genera(pedido_);
    ASSERT_FALSE(resultado.HuboError) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);

    // Row 5 traced: settled 30 - 100 = -70 is written as 7000; row 7: settled 0.01 - 0.03 = -0.02
    // becomes debe 2 while haber is 1 and saldo 3.
    const std::map<std::string, Columnas> esperado = {
        {"00000001", {10000, 7000, 3000}}, {"00000002", {7000, 10000, 3000}}, {"00000003", {7000, 7000, 3000}},
        {"00000004", {10000, 7000, 3000}}, {"00000005", {3000, 7000, 10000}}, {"00000006", {13006, 10005, -3001}},
        {"00000007", {2, 1, 3}},
    };
    std::map<std::string, Columnas> filas;
    for (const auto &[k, c] : filasComprobante())
        filas[std::get<3>(k)] = c;
    EXPECT_EQ(filas, esperado);

    // Texts as returned, the apostrophe kept; the key and the unit in stored form.
    const auto r = sql().rows("SELECT DETALLE, USUARIO, IdVendedor, IFNULL(UNEGOCIO, '<null>'), FECHA, VENCIMIENTO "
                              "FROM AUX_MAYORES WHERE NUMERO IN ('00000006', '00000007') ORDER BY NUMERO");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][0].text, "Cobro de O'Brien");
    EXPECT_EQ(r[0][1].text, Puesto);
    EXPECT_EQ(r[0][2].text, "   3");
    EXPECT_EQ(r[0][3].text, "   1");
    EXPECT_EQ(r[0][4].text, "2025-03-01");
    EXPECT_EQ(r[0][5].text, "2025-04-01");
    // A NULL unit from the procedure stays NULL in the work table.
    EXPECT_EQ(r[1][3].text, "<null>");
}

TEST_F(EstadoAnaliticoTest, BusinessUnitFilterComparesPlainTrimmedTexts)
{
    // Units are stored right-aligned in four characters: "1" becomes "   1" like "   1" itself,
    // and "01" becomes "  01", so these two never compare equal.
    ProcedimientoDePrueba proc(std::vector<Movimiento>{
        {"00000001", "D", 10, 0, std::string("   1")},
        {"00000002", "D", 10, 0, std::string("1")},
        {"00000003", "D", 10, 0, std::string("2")},
        {"00000004", "D", 10, 0, std::nullopt},
        {"00000005", "D", 10, 0, std::string("01")},
    });
    struct Caso
    {
        std::string unidad;
        std::map<std::string, std::string> filas; // number -> stored unit
    };
    // An empty unit keeps every row, including the NULL one; " 1 " trims to "1" and matches only
    // the two units that trim to "1", not "01", so the comparison is on text, not on numbers.
    const Caso casos[] = {
        {"",
         {{"00000001", "   1"},
          {"00000002", "   1"},
          {"00000003", "   2"},
          {"00000004", "<null>"},
          {"00000005", "  01"}}},
        {" 1 ", {{"00000001", "   1"}, {"00000002", "   1"}}},
        {"01", {{"00000005", "  01"}}},
    };
    // Each case runs a fresh build; the exact map comparison requires that each build leave only
    // its own rows for this workstation.
    for (const Caso &c : casos) {
        SCOPED_TRACE("unit '" + c.unidad + "'");
        ledger::PedidoMayores p = pedido_;
        p.UnidadNegocio = c.unidad;
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        std::map<std::string, std::string> filas;
        for (const demotest::Row &r :
             sql().rows("SELECT NUMERO, IFNULL(UNEGOCIO, '<null>') FROM AUX_MAYORES WHERE TC IS NOT NULL "
                        "AND USUARIO = '" +
                        std::string(Puesto) + "'"))
            filas[r[0].text] = r[1].text;
        EXPECT_EQ(filas, c.filas);
    }
}

TEST_F(EstadoAnaliticoTest, WhatTheProcedureReceives)
{
    struct Caso
    {
        const char *nombre;
        std::string cuentaDesde, cuentaHasta, fechaDesde, vendedorDesde, vendedorHasta;
        std::vector<std::string> argumentos;
        std::string desdeDespues, hastaDespues; // the caller's seller variables after the build
    };
    // The procedure receives the bounds in request order, the end date of the base request, and
    // the seller bounds in stored form: blanks and "ZZZZ" when no range is given, otherwise
    // right-aligned in four characters. Apostrophes reach it as given, since they travel as
    // arguments, not as SQL text.
    const Caso casos[] = {
        {"no seller range",
         "110301001",
         "110301999",
         "01/01/1980",
         "",
         "",
         {"110301001", "110301999", "01/01/1980", "31/12/2026", "    ", "ZZZZ"},
         "    ",
         "ZZZZ"},
        {"a seller range in stored form",
         "110301001",
         "",
         "01/03/2025",
         "2",
         "5",
         {"110301001", "", "01/03/2025", "31/12/2026", "   2", "   5"},
         "   2",
         "   5"},
        {"apostrophes in the bounds",
         "1103'01",
         "2101'01",
         "01/01/'25",
         "O'1",
         "O'9",
         {"1103'01", "2101'01", "01/01/'25", "31/12/2026", "O'1", "O'9"},
         "O'1",
         "O'9"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // One wrapper per case, without movements, so the demo procedure still answers while the
        // call is recorded; leaving the loop body restores the registry.
        ProcedimientoDePrueba proc;
        ledger::PedidoMayores p = pedido_;
        p.CuentaDesde = c.cuentaDesde;
        p.CuentaHasta = c.cuentaHasta;
        p.FechaDesde = c.fechaDesde;
        p.VendedorDesde = c.vendedorDesde;
        p.VendedorHasta = c.vendedorHasta;
        // Cleared so the search below sees only this build's statements.
        auto &sent = enviadas();
        sent.clear();
        const ledger::ResultadoMayores r = genera(p);
        EXPECT_FALSE(r.HuboError) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);
        ASSERT_EQ(proc.llamadas.size(), 1u);
        EXPECT_EQ(proc.llamadas[0], c.argumentos);
        EXPECT_EQ(r.VendedorDesde, c.desdeDespues);
        EXPECT_EQ(r.VendedorHasta, c.hastaDespues);
        // With the sellers set, the balances always come from the ledger:
        // one row per account of the range that takes entries.
        bool porLibro = false;
        for (const std::string &s : sent)
            porLibro = porLibro || s.find("FROM MA_CUENTAS WHERE (TITULO = 0)") != std::string::npos;
        EXPECT_TRUE(porLibro);
    }
}

// The customers' title account as first bound and an end date after the last
// ledger line would read the balance view, which only knows accounts with
// lines; the seller defaults keep the ledger path.
TEST_F(EstadoAnaliticoTest, BalancesComeFromTheLedgerEvenForAWholeRange)
{
    // An empty upper bound leaves the range open, so every entry-taking account from 110301 up
    // must get one balance row.
    pedido_.CuentaDesde = "110301";
    pedido_.CuentaHasta = "";
    pedido_.FechaHasta = "31/12/2040";
    const ledger::ResultadoMayores r = genera(pedido_);
    ASSERT_FALSE(r.HuboError);
    EXPECT_EQ(filasSaldo(), cuenta("SELECT COUNT(*) FROM MA_CUENTAS WHERE TITULO = 0 AND CODIGO >= '110301'"));
}

TEST_F(EstadoAnaliticoTest, RowsAgreeWithTheLedger)
{
    struct Caso
    {
        const char *nombre;
        std::string cuentaDesde, cuentaHasta, fechaDesde, fechaHasta, vendedorDesde, vendedorHasta;
        std::string isoDesde, isoHasta; // the same dates
    };
    const Caso casos[] = {
        {"customers and suppliers, every date", "110301", "210101999", "01/01/1980", "31/12/2030", "", "", "1980-01-01",
         "2030-12-31"},
        {"customers of sellers 2 to 4 in four months", "110301001", "110301999", "01/03/2025", "30/06/2025", "2", "4",
         "2025-03-01", "2025-06-30"},
        {"suppliers in one year", "210101001", "210101999", "01/01/2025", "31/12/2025", "", "", "2025-01-01",
         "2025-12-31"},
    };

    // Customer accounts are a subset of the accounts compared; only customers are filtered by
    // seller, and they keep the voucher's net sign while suppliers flip it.
    const std::set<std::string> clientes = demotest::accountsOf(sql(), "('CL', 'CM', 'CB')");
    std::set<std::string> cuentas = demotest::accountsOf(sql(), "('CL', 'CM', 'CB', 'PR', 'PE')");
    const auto importes = demotest::voucherAmounts(sql(), cuentas);
    std::map<demotest::VoucherKey, std::int64_t> aplicadoA, aplicadoPor;
    // Both maps are filled per voucher key; what was applied to a voucher counts toward its
    // payment, what it applied to others counts against it.
    demotest::applications(sql(), aplicadoA, aplicadoPor);
    // The date of a voucher and its seller, from its own lines.
    std::map<demotest::VoucherKey, std::pair<std::string, std::string>> datos;
    // Summary, opening and closing lines are left out; a voucher's date is its earliest line and
    // its seller the greatest one, blank when none.
    for (const demotest::Row &r :
         sql().rows("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, MIN(FECHA), IFNULL(MAX(IdVendedor), '') "
                    "FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND IFNULL(EsCierre, 0) = 0 "
                    "AND TC IS NOT NULL GROUP BY CUENTA, TC, SUCURSAL, NUMERO, LETRA"))
        datos[{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text}] = {r[5].text, r[6].text};

    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ledger::PedidoMayores p = pedido_;
        p.CuentaDesde = c.cuentaDesde;
        p.CuentaHasta = c.cuentaHasta;
        p.FechaDesde = c.fechaDesde;
        p.FechaHasta = c.fechaHasta;
        p.VendedorDesde = c.vendedorDesde;
        p.VendedorHasta = c.vendedorHasta;
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);

        std::map<demotest::VoucherKey, Columnas> esperado;
        Columnas totales;
        for (const auto &[k, neto] : importes) {
            const std::string &cuentaK = std::get<0>(k);
            // Vouchers outside the account range, or without ordinary lines, are left out of the
            // expectation.
            if (cuentaK < c.cuentaDesde || cuentaK > c.cuentaHasta || !datos.count(k))
                continue;
            const auto &[fecha, vendedor] = datos.at(k);
            // ISO dates compare correctly as text, so the same range is tested with string
            // comparisons.
            if (fecha < c.isoDesde || fecha > c.isoHasta)
                continue;
            const bool cliente = clientes.count(cuentaK) > 0;
            // The seller bounds in the stored form the build uses, with the same defaults the
            // procedure receives when no range is given.
            const std::string desde = c.vendedorDesde.empty() ? "    " : "   " + c.vendedorDesde;
            const std::string hasta = c.vendedorHasta.empty() ? "ZZZZ" : "   " + c.vendedorHasta;
            if (cliente && (vendedor < desde || vendedor > hasta))
                continue;
            // The voucher's amount with the account's sign, what settled it, what is left.
            const std::int64_t importe = cliente ? neto : -neto;
            // Worked example: a customer invoice with net 10000 and 7000 applied to it gives
            // importe 10000, pago 7000, debe true, monto 10000, pendiente 3000, liquidado 7000, so
            // the row is {10000, 7000, 3000}. A supplier voucher with net -10000 gives importe
            // 10000 and debe false, so the amount moves to haber.
            const std::int64_t pago =
                (aplicadoA.count(k) ? aplicadoA.at(k) : 0) - (aplicadoPor.count(k) ? aplicadoPor.at(k) : 0);
            const bool debe = cliente == (importe >= 0);
            const std::int64_t monto = std::llabs(importe);
            const std::int64_t pendiente = std::llabs(importe - pago);
            const std::int64_t liquidado = std::llabs(monto - pendiente);
            const Columnas fila{debe ? monto : liquidado, debe ? liquidado : monto, pendiente};
            esperado[k] = fila;
            totales.debe += fila.debe;
            totales.haber += fila.haber;
            totales.saldo += fila.saldo;
        }
        // Guards against a case that selects nothing, where the map comparison would pass without
        // testing anything.
        ASSERT_FALSE(esperado.empty());
        EXPECT_EQ(filasComprobante(), esperado);

        // The column totals, summed by the database over the work table.
        const demotest::Row suma = sql().rows(
            "SELECT SUM([IMPORTE-DEBE]), SUM([IMPORTE-HABER]), SUM(SALDO_PARCIAL), COUNT(*) FROM AUX_MAYORES "
            "WHERE TC IS NOT NULL AND USUARIO = '" +
            std::string(Puesto) + "'")[0];
        EXPECT_EQ((Columnas{suma[0].cents(), suma[1].cents(), suma[2].cents()}), totales);
        EXPECT_EQ(static_cast<std::size_t>(suma[3].number), esperado.size());
    }
}

TEST_F(EstadoAnaliticoTest, AFailedRowEndsTheBuildWithNoRowsLeft)
{
    // The third movement cannot be written.
    const std::string puesto = Puesto;
    // The trigger counts every row of this workstation, and it aborts an insert once two already
    // exist; because the voucher rows come first, the third voucher row is the one refused.
    sql().exec("CREATE TRIGGER falla_fila BEFORE INSERT ON AUX_MAYORES WHEN NEW.USUARIO = '" + puesto +
               "' AND NEW.TC IS NOT NULL AND (SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + puesto +
               "') >= 2 BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END;");
    // The answer is set before the build, since the failure box is modal and must be answered for
    // the build to return.
    dialogs_->answer(vb::OK);
    auto &sent = enviadas();
    const ledger::ResultadoMayores r = genera(pedido_);

    EXPECT_TRUE(r.HuboError);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().title, "Aviso al operador");
    EXPECT_NE(dialogs_->last().prompt.find("fila rechazada"), std::string::npos);
    // Both work tables must be emptied for the workstation, not just left holding the two rows
    // written before the failure.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + puesto + "'"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_TMP WHERE USUARIO = '" + puesto + "'"), 0);
    // Nothing ran after the failed row.
    int filas = 0;
    for (const std::string &s : sent) {
        // Exactly three voucher inserts were sent (two written, one refused), and no balance query
        // follows a failed row.
        filas += s.rfind("INSERT INTO AUX_MAYORES ( Cuenta", 0) == 0;
        EXPECT_EQ(s.find("FROM MA_CUENTAS WHERE (TITULO = 0)"), std::string::npos);
    }
    EXPECT_EQ(filas, 3);
}

} // namespace
} // namespace ledgertest
