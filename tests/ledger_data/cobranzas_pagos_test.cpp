// The collections and payments detail (kind 7) on the demo database: the
// receipt or payment lines against the ledger read here, and the payment
// delays against a computation over MV_APLICACION and MV_ASIENTOS written
// here; a table of delay cases on a small fixture; and both kinds 6 and 7
// keeping to the workstation's own rows.
#include "ledger_fixture.h"

#include "ledger_data/ast_dias_pago.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace ledgertest {
namespace {

// Wraps a value as an SQL string literal by doubling each single quote, so O'Hara becomes
// 'O''Hara'.
std::string lit(const std::string &v)
{
    std::string out = "'";
    for (char c : v)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Builds one INSERT of a single ledger line on branch 9990 for period 2025, month 1, with amount
// 10. vto is spliced as it stands, so callers pass NULL or an already quoted literal such as
// '2025-05-10'. Only detalle goes through lit, so the other text arguments must hold no quote.
std::string linea(const std::string &cuenta, const std::string &fecha, const std::string &tc, const std::string &numero,
                  const std::string &letra, const char *lado, const std::string &vto,
                  const std::string &detalle = "fixture")
{
    // Static counter shared by every call: the first line gets entry 95001 and each later one the
    // next number, so no two fixture lines share an entry number.
    static int n = 95000;
    ++n;
    return "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, VENCIMIENTO, TC, "
           "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO) VALUES (2025, 1, " +
           std::to_string(n) + ", 1, '" + fecha + "', " + vto + ", '" + tc + "', '9990', '" + numero + "', '" + letra +
           "', '" + cuenta + "', '" + lado + "', 10, " + lit(detalle) + ", '   1');";
}

// One application of receipt CB 9990-recibo-X paying invoice FC 9990-factura-A on the given
// account, for 10. This matches the keys that linea writes for the fixture's receipts and
// invoices.
std::string aplica(const std::string &recibo, const std::string &factura, const std::string &cuenta)
{
    return "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
           "LETRA_ORIGEN, CUENTA, IMPORTE) VALUES ('CB', '9990', '" +
           recibo + "', 'X', 'FC', '9990', '" + factura + "', 'A', '" + cuenta + "', 10);";
}

// One average as the delay list writes it: one decimal, halves to even,
// the regional decimal comma, no decimals when whole.
std::string enLista(double promedio)
{
    // Under the default rounding mode, nearbyint sends halves to even. So 10.25 gives 102.5, which
    // rounds to 102 and prints as 10,2, while -3 gives -30 and then -3.
    const double r = std::nearbyint(promedio * 10) / 10;
    // A whole value is printed through long long, so -3.0 comes out as "-3" and not "-3,0".
    if (r == std::trunc(r))
        return std::to_string(static_cast<long long>(r));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", r);
    std::string s = buf;
    // snprintf prints with a point, and the list wants the regional comma, so the one point is
    // swapped.
    s[s.find('.')] = ',';
    return s;
}

class CobranzasTest : public LedgerTest
{
protected:
    // Reads the given columns of this workstation's report rows in insertion order. Rows of other
    // workstations and rows with a null USUARIO are never seen.
    std::vector<demotest::Row> nuestras(const std::string &columnas)
    {
        return sql().rows("SELECT " + columnas + " FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) +
                          "' ORDER BY ID");
    }

    // The delay of one receipt, recomputed: per application whose paid
    // voucher has a line on the account, the mean over the receipt's lines
    // of the days from the paid voucher's due date to each line's own due
    // date or date.
    std::pair<long long, std::string> atraso(const std::string &tc, const std::string &suc, const std::string &num,
                                             const std::string &let)
    {
        // The voucher key of the receipt. It selects both its applications and its own ledger
        // lines.
        const std::string pago = "TC = " + lit(tc) + " AND SUCURSAL = " + lit(suc) + " AND NUMERO = " + lit(num) +
                                 " AND LETRA = " + lit(let);
        double total = 0;
        int n = 0;
        std::string lista;
        // Applications are read in ID order, so the list's segments follow that order, and the
        // tests compare the list text as a whole.
        for (const demotest::Row &a :
             sql().rows("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA FROM MV_APLICACION "
                        "WHERE " +
                        pago + " ORDER BY ID")) {
            // Only the first line, by ID, of the paid voucher on the application's account
            // supplies the due date.
            const auto pagado = sql().rows("SELECT VENCIMIENTO FROM MV_ASIENTOS WHERE TC = " + lit(a[0].text) +
                                           " AND SUCURSAL = " + lit(a[1].text) + " AND NUMERO = " + lit(a[2].text) +
                                           " AND LETRA = " + lit(a[3].text) + " AND CUENTA = " + lit(a[4].text) +
                                           " ORDER BY ID LIMIT 1");
            // A paid voucher with no line on the account is skipped altogether: it adds nothing to
            // n or to the list. In fixture receipt 5 only invoice 106 counts, giving 7.
            if (pagado.empty())
                continue;
            // Counted even when the paid voucher's due date is null. That application then adds 0,
            // as fixture receipt 7 expects.
            ++n;
            double promedio = 0;
            if (!pagado[0][0].null) {
                // julianday of text that is not a date is NULL, and SUM skips it while COUNT(*)
                // still counts the line, so such lines add 0 days to the mean. Receipt 1 is dated
                // 2025-06-20 and has three lines with bad due dates. Against the due date
                // 2025-05-10 that gives 41/4 = 10.25, and against 2025-07-02 it gives -12/4 = -3.
                const demotest::Row s =
                    sql()
                        .rows("SELECT SUM(julianday(COALESCE(VENCIMIENTO, FECHA)) - julianday(" +
                              lit(pagado[0][0].text) + ")), COUNT(*) FROM MV_ASIENTOS WHERE " + pago)
                        .at(0);
                if (s[0].number != 0)
                    promedio = s[0].number / s[1].number;
            }
            total += promedio;
            lista += (lista.empty() ? "" : " | ") + enLista(promedio);
        }
        // A zero total returns 0 without dividing, which covers n == 0 and also +5 and -5.
        // Otherwise llrint rounds the mean of the averages: (10.25 + -3) / 2 = 3.625 becomes 4.
        return {total == 0 ? 0 : std::llrint(total / n), lista};
    }
};

TEST_F(CobranzasTest, LinesOfReceiptsOrPaymentsOnTheirSide)
{
    // Types the demo lacks, and a collection line on the wrong side.
    sql().exec(linea("110301020", "2025-03-01", "CBCT", "00000001", "X", "H", "NULL") +
               linea("110301020", "2025-03-01", "CBCT", "00000002", "X", "D", "NULL") +
               linea("210101010", "2025-03-02", "OPG", "00000001", "X", "D", "NULL") +
               linea("210101010", "2025-03-02", "OPG", "00000002", "X", "H", "NULL"));
    struct Caso
    {
        const char *Origen;
        std::int16_t proforma;
        const char *tipos;
        const char *lado;
    };
    // The lowercase origin expects the same types as VENTAS. Proforma adds CBFP or PGFP to each
    // mode's types.
    const Caso casos[] = {
        {"VENTAS", 1, "('CB','CBCT','CBFP')", "H"},
        {"ventas", 0, "('CB','CBCT')", "H"},
        {"COMPRAS", 1, "('PG','OPG','PGFP')", "D"},
        {"COMPRAS", 0, "('PG','OPG')", "D"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.Origen) + " " + std::to_string(c.proforma));
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::CobranzasPagos;
        p.Origen = c.Origen;
        p.IncluirProforma = c.proforma != 0;
        // Delays are off here, so Adicional6 must stay null and DETALLE must keep the ledger's
        // text.
        p.CalculaAtrasos = false;
        p.FechaDesde = "01/02/2024";
        p.FechaHasta = "30/11/2026";
        p.CuentaDesde = "1";
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);

        // The expected lines, with the request's dd/mm/yyyy range written as the ledger's ISO
        // dates.
        const std::string ledger = std::string("FROM MV_ASIENTOS WHERE TC IN ") + c.tipos + " AND [DEBE-HABER] = '" +
                                   c.lado + "' AND FECHA BETWEEN '2024-02-01' AND '2026-11-30'";
        const std::string k = "CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IdVendedor, VENCIMIENTO, DETALLE, UNEGOCIO";
        // Multisets compare regardless of order and keep duplicate lines.
        std::multiset<std::string> built, expected;
        for (auto *set : {&built, &expected})
            for (const demotest::Row &r : set == &built ? nuestras(k) : sql().rows("SELECT " + k + " " + ledger)) {
                std::string line;
                for (const demotest::Cell &cell : r)
                    line += (cell.null ? "<null>" : cell.text) + "|";
                set->insert(line);
            }
        EXPECT_EQ(built, expected);
        // A floor on the count so the equality above cannot pass on two empty sets.
        EXPECT_GT(expected.size(), 10u);
        // Every type of the list has lines in the range.
        EXPECT_EQ(cuenta("SELECT COUNT(DISTINCT TC) " + ledger), c.proforma ? 3 : 2);

        // Each row carries the ledger amount in both IMPORTE-HABER and SALDO_PARCIAL, and "0" in
        // the debit and current balance. Sums are compared in whole cents.
        std::int64_t haber = 0, esperado = 0, parcial = 0;
        for (const demotest::Row &r : nuestras("[IMPORTE-HABER], SALDO_PARCIAL, [IMPORTE-DEBE], SALDO_ACTUAL, "
                                               "Adicional6")) {
            haber += r[0].cents();
            parcial += r[1].cents();
            EXPECT_EQ(r[2].text, "0");
            EXPECT_EQ(r[3].text, "0");
            EXPECT_TRUE(r[4].null);
        }
        for (const demotest::Row &r : sql().rows("SELECT IMPORTE " + ledger))
            esperado += r[0].cents();
        EXPECT_EQ(haber, esperado);
        EXPECT_EQ(parcial, esperado);
        // Cleared so that the next case sees only its own rows.
        sql().exec("DELETE FROM AUX_MAYORES");
    }
}

TEST_F(CobranzasTest, DelaysOfTheDemoAgreeWithTheApplications)
{
    // Delays are left as nuevoPedido sets them. Every row must then have a non-null Adicional6
    // equal to the mean that atraso recomputes, and a DETALLE equal to its list.
    for (const char *origen : {"VENTAS", "COMPRAS"}) {
        SCOPED_TRACE(origen);
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::CobranzasPagos;
        p.Origen = origen;
        p.CuentaDesde = "1";
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        int conAtraso = 0, varias = 0;
        const auto filas = nuestras("TC, SUCURSAL, NUMERO, LETRA, Adicional6, DETALLE");
        ASSERT_GT(filas.size(), 10u);
        for (const demotest::Row &r : filas) {
            SCOPED_TRACE(r[0].text + r[1].text + r[2].text + r[3].text);
            const auto [promedio, lista] = atraso(r[0].text, r[1].text, r[2].text, r[3].text);
            EXPECT_EQ(static_cast<long long>(r[4].number), promedio);
            EXPECT_FALSE(r[4].null);
            EXPECT_EQ(r[5].text, lista);
            // These counters prove that the demo exercises both non-zero delays and receipts with
            // several applications.
            conAtraso += promedio != 0;
            varias += lista.find(" | ") != std::string::npos;
        }
        EXPECT_GT(conAtraso, 3);
        EXPECT_GT(varias, 0);
        sql().exec("DELETE FROM AUX_MAYORES");
    }
}

// Receipts 9990-0000000n-X on account 110301995, dated 2025-06-20 unless
// said otherwise, paying invoices 9990-00000nnn-A.
class AtrasosTest : public CobranzasTest
{
protected:
    void SetUp() override
    {
        CobranzasTest::SetUp();
        const std::string c = "110301995";
        const std::string r = "2025-06-20";
        // A quoted due date that is not a date. julianday turns it into NULL, so those lines count
        // 0 days.
        const std::string fijo = "'no es fecha'";
        sql().exec(
            // Two applications averaging 10.25 and -3: the receipt's three
            // other lines have due dates that are not dates and count 0 days.
            linea(c, r, "CB", "00000001", "X", "H", "NULL", "recibo uno") +
            linea("110101001", r, "CB", "00000001", "X", "D", fijo) +
            linea("110101002", r, "CB", "00000001", "X", "D", fijo) +
            linea("110101003", r, "CB", "00000001", "X", "D", fijo) +
            linea(c, "2025-04-01", "FC", "00000101", "A", "D", "'2025-05-10'") +
            linea(c, "2025-04-01", "FC", "00000102", "A", "D", "'2025-07-02'") + aplica("00000001", "00000101", c) +
            aplica("00000001", "00000102", c) +
            // No application.
            linea(c, r, "CB", "00000002", "X", "H", "NULL") +
            // Due 40 days before the receipt, three lines without a due date.
            linea(c, r, "CB", "00000003", "X", "H", "NULL") +
            linea("110101001", r, "CB", "00000003", "X", "D", "NULL") +
            linea("110101002", r, "CB", "00000003", "X", "D", "NULL") +
            linea(c, "2025-04-01", "FC", "00000103", "A", "D", "'2025-05-11'") + aplica("00000003", "00000103", c) +
            // +5 and -5.
            linea(c, r, "CB", "00000004", "X", "H", "NULL") +
            linea(c, "2025-04-01", "FC", "00000104", "A", "D", "'2025-06-15'") +
            linea(c, "2025-04-01", "FC", "00000105", "A", "D", "'2025-06-25'") + aplica("00000004", "00000104", c) +
            aplica("00000004", "00000105", c) +
            // The second paid invoice has no line on the application's account.
            linea(c, r, "CB", "00000005", "X", "H", "NULL") +
            linea(c, "2025-04-01", "FC", "00000106", "A", "D", "'2025-06-13'") +
            linea("110301996", "2025-04-01", "FC", "00000107", "A", "D", "'2025-06-01'") +
            aplica("00000005", "00000106", c) + aplica("00000005", "00000107", c) +
            // 20,000 days late on three lines: 60,000 days in all.
            linea(c, "2024-10-04", "CB", "00000006", "X", "H", "NULL") +
            linea("110101001", "2024-10-04", "CB", "00000006", "X", "D", "NULL") +
            linea("110101002", "2024-10-04", "CB", "00000006", "X", "D", "NULL") +
            linea(c, "1969-12-01", "FC", "00000108", "A", "D", "'1970-01-01'") + aplica("00000006", "00000108", c) +
            // The paid invoice has no due date: it counts, with 0 days.
            linea(c, r, "CB", "00000007", "X", "H", "NULL") +
            linea(c, "2025-04-01", "FC", "00000109", "A", "D", "NULL") + aplica("00000007", "00000109", c));
        // Only account 110301995 from 2024 on is requested. The FC invoices are not collection
        // types, so the seven receipts give the only rows.
        pedido_.Tipo = ledger::TipoMayores::CobranzasPagos;
        pedido_.FechaDesde = "01/01/2024";
        pedido_.CuentaDesde = "110301995";
        pedido_.CuentaHasta = "110301995";
    }
    // Keyed by NUMERO. A later row with the same number replaces the earlier one, so the count
    // check also catches duplicates.
    std::map<std::string, demotest::Row> porRecibo()
    {
        std::map<std::string, demotest::Row> out;
        for (const demotest::Row &r : nuestras("NUMERO, Adicional6, DETALLE"))
            out[r[0].text] = r;
        return out;
    }
};

TEST_F(AtrasosTest, DelayCases)
{
    struct Caso
    {
        const char *recibo;
        const char *que;
        long long adicional6;
        const char *detalle;
    };
    const Caso casos[] = {
        {"00000001", "two applications, 10.25 and -3 days", 4, "10,2 | -3"},
        {"00000002", "no application", 0, ""},
        {"00000003", "due 40 days before, lines without due date", 40, "40"},
        {"00000004", "+5 and -5", 0, "5 | -5"},
        {"00000005", "paid voucher without a line on the account", 7, "7"},
        {"00000006", "a sum beyond 16 bits", 20000, "20000"},
        {"00000007", "paid voucher without due date", 0, "0"},
    };
    const ledger::ResultadoMayores r = genera(pedido_);
    ASSERT_FALSE(r.HuboError);
    auto filas = porRecibo();
    ASSERT_EQ(filas.size(), std::size(casos));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        const demotest::Row &r = filas[c.recibo];
        ASSERT_FALSE(r.at(1).null);
        EXPECT_EQ(r.at(1).text, std::to_string(c.adicional6));
        EXPECT_EQ(r.at(2).text, c.detalle);
    }

    // The routines themselves, with the due date as the regional text too.
    std::string lista;
    // The routine returns the rounded mean of receipt 1 and fills the same list that the report
    // writes.
    EXPECT_EQ(ast::PromedioDiasPago("CB", "9990", "00000001", "X", lista), 4);
    EXPECT_EQ(lista, "10,2 | -3");
    struct Dias
    {
        const char *vencimiento;
        double promedio;
    };
    // The due date may come as ISO or as dd/mm/yyyy, so 10/05/2025 matches 2025-05-10. Empty text,
    // an impossible date and plain words all give 0.
    for (const Dias &d : {Dias{"2025-05-10", 10.25}, Dias{"10/05/2025", 10.25}, Dias{"02/07/2025", -3}, Dias{"", 0},
                          Dias{"31/02/2025", 0}, Dias{"mañana", 0}}) {
        SCOPED_TRACE(d.vencimiento);
        // Preset to 99 to show that the routine writes the 0 rather than leaving the value
        // untouched.
        double promedio = 99;
        ast::DiasAtrasoComprobante(d.vencimiento, "CB", "9990", "00000001", "X", promedio);
        EXPECT_DOUBLE_EQ(promedio, d.promedio);
    }
}

// "Detalle de Retenciones" passes False; a Null counts as False.
TEST_F(AtrasosTest, WithoutDelaysTheLedgerDetailStays)
{
    // A false, a null and a default-constructed Variant are each passed as the delay argument.
    for (const rt::Variant &calcula : {rt::Variant(false), rt::Variant::null(), rt::Variant()}) {
        SCOPED_TRACE(static_cast<int>(calcula.type()));
        const ledger::ResultadoMayores r = generaConArgumentos(pedido_, calcula);
        ASSERT_FALSE(r.HuboError);
        const auto filas = porRecibo();
        ASSERT_EQ(filas.size(), 7u);
        for (const auto &[numero, r] : filas) {
            EXPECT_TRUE(r.at(1).null) << numero;
            // DETALLE keeps the ledger's text: "recibo uno" for receipt 1 and linea's default for
            // the rest.
            EXPECT_EQ(r.at(2).text, numero == "00000001" ? "recibo uno" : "fixture");
        }
    }
}

TEST_F(AtrasosTest, FailingDelayQueriesAreSilent)
{
    // With the applications table gone, every delay query fails. The build must still succeed
    // without a dialog, writing 0 and an empty list as if no receipt had applications.
    sql().exec("ALTER TABLE MV_APLICACION RENAME TO MV_APLICACION_FUERA");
    const ledger::ResultadoMayores r = genera(pedido_);
    EXPECT_FALSE(r.HuboError);
    EXPECT_TRUE(dialogs_->shown().empty());
    for (const auto &[numero, r] : porRecibo()) {
        EXPECT_EQ(r.at(1).text, "0") << numero;
        EXPECT_EQ(r.at(2).text, "") << numero;
    }
}

TEST_F(AtrasosTest, NoticesOfTheSteps)
{
    const ledger::ResultadoMayores r = genera(pedido_);
    ASSERT_FALSE(r.HuboError);
    std::vector<std::string> segunda, tercera;
    // The second argument of each CartelMostrar call is the percentage and the third is the
    // message.
    for (const auto &c : notice_->calls())
        if (c.what == "CartelMostrar") {
            segunda.push_back(c.args.at(1));
            tercera.push_back(c.args.at(2));
        }
    std::vector<std::string> esperadas = {"35% Completado", "70% Completado"};
    // One 70% notice per receipt row, seven in all, between the step notices and the final 100%.
    esperadas.insert(esperadas.end(), 7, "70% Completado");
    esperadas.push_back("100% Completado");
    EXPECT_EQ(segunda, esperadas);
    // The per-receipt message joins TC, branch, number and letter before the wait text.
    EXPECT_NE(std::find(tercera.begin(), tercera.end(), "CB999000000001X Por Favor Espere...."), tercera.end());
    EXPECT_EQ(tercera.back(), "Por Favor Espere....");

    // Closes the notice and records the call count, so that only calls made by the second build
    // are checked.
    notice_->CartelCerrar();
    const std::size_t antes = notice_->calls().size();
    ledger::PedidoMayores p = pedido_;
    p.MostrarAvance = false;
    ASSERT_FALSE(genera(p).HuboError);
    for (std::size_t i = antes; i < notice_->calls().size(); ++i)
        EXPECT_NE(notice_->calls()[i].what, "CartelMostrar");
}

// Kinds 6 and 7 write the key into every row they insert and touch no row
// of another workstation, nor any row without a key.
TEST_F(CobranzasTest, BothKindsKeepToTheirOwnRows)
{
    for (std::int16_t tipo : {std::int16_t(6), std::int16_t(7)}) {
        SCOPED_TRACE(tipo);
        // Each pass reseeds the other workstation's rows and adds two rows with a null USUARIO.
        // All of them must be unchanged after the build.
        siembraOtroPuesto();
        sql().exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, SALDO_ACTUAL) VALUES (NULL, '110301001', 7), "
                   "(NULL, '210101001', 8)");
        const auto ajenas = filasAjenas();
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = static_cast<ledger::TipoMayores>(tipo);
        p.ConRemitos = true;
        p.CuentaDesde = "1";
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        EXPECT_EQ(filasAjenas(), ajenas);
        EXPECT_GT(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'"), 10);
        // Both tables are emptied so that the next kind starts from nothing and gets a fresh seed.
        sql().exec("DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP;");
    }
}

} // namespace
} // namespace ledgertest
