// Account balances (kinds 4, 41, 42) and the shared completion steps, checked
// against the demo database: every balance against a sum over MV_ASIENTOS
// computed here, in whole cents, line by line.
#include "ledger_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/construccion_mayores.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/datetime.h"

#include <map>

namespace ledgertest {
namespace {

using Centavos = std::map<std::string, std::int64_t>;

// Takes fixed positions of the text, so it expects exactly the ISO form yyyy-mm-dd: a string
// shorter than nine characters makes substr throw std::out_of_range, and any other layout is
// silently garbled. The result is the date as an operator types it, which is the form
// PedidoMayores.FechaHasta takes.
std::string aTipeada(const std::string &iso) // "2025-06-30" -> "30/06/2025"
{
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// Checks each build against expectations computed here from the raw tables, and reads back the
// progress notices the build recorded, so a wrong balance and a wrong notice sequence both show
// up.
class BalancesTest : public LedgerTest
{
protected:
    // Debits minus credits up to `hasta` (ISO) of every account, summary lines
    // left out; with `vendedor`, only that seller's lines.
    Centavos saldosIndependientes(const std::string &hasta, const std::string &vendedor = {})
    {
        // Sums in C++ rather than in SQL, so an error in the build's own SQL cannot also slip into
        // the expected figures.
        Centavos out;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, [DEBE-HABER], IMPORTE, ESRESUMEN, FECHA, IFNULL(IdVendedor, '') "
                        "FROM MV_ASIENTOS")) {
            // Columns by position: 0 account, 1 side, 2 amount, 3 summary flag, 4 date, 5 seller
            // (null read as empty). Dates compare as text, which orders ISO dates correctly only
            // when both sides have the same layout; a line dated exactly `hasta` is kept.
            if (r[3].number != 0 || r[4].text > hasta)
                continue;
            if (!vendedor.empty() && r[5].text != vendedor)
                continue;
            // Any side other than "D" counts as a credit. For example, D 10.50 and H 3.25 on one
            // account give 1050 - 325 = 725 cents.
            out[r[0].text] += r[1].text == "D" ? r[2].cents() : -r[2].cents();
        }
        return out;
    }
    // Our workstation's rows: account -> balance in cents (one row per account expected).
    Centavos filas(const char *columna = "SALDO_ACTUAL")
    {
        // A second row for one account is reported as a failure but still overwrites the first in
        // the map, so the sizes compared later can hide it only alongside that failure.
        Centavos out;
        for (const demotest::Row &r : sql().rows("SELECT CUENTA, " + std::string(columna) +
                                                 " FROM AUX_MAYORES WHERE USUARIO = '" + Puesto + "'")) {
            EXPECT_EQ(out.count(r[0].text), 0u) << "two rows for " << r[0].text;
            // A null balance becomes a sentinel no real balance can equal, so a missing value
            // fails the comparison instead of passing as zero.
            out[r[0].text] = r[1].null ? -999999999 : r[1].cents();
        }
        return out;
    }
    // Gathers argument `linea` (0 = first notice line, 1 = second) of every CartelMostrar call, in
    // call order; at() throws if a call has fewer arguments.
    std::vector<std::string> lineasAviso(int linea)
    {
        std::vector<std::string> out;
        for (const auto &c : notice_->calls())
            if (c.what == "CartelMostrar")
                out.push_back(c.args.at(static_cast<std::size_t>(linea)));
        return out;
    }
    // Counts exact matches over every recorded notice since the fixture started, not only those of
    // the latest build.
    int veces(const std::string &linea)
    {
        int n = 0;
        for (const std::string &l : lineasAviso(1))
            n += l == linea;
        return n;
    }
};

// Run once for a debit line and once for a credit line, so the inclusive end-date boundary is
// checked on both sides of the ledger.
TEST_F(BalancesTest, Kind4PartialRangeSumsTheLedgerUpToTheEndDate)
{
    // End dates with a debit line, then with a credit line on them: those lines count.
    for (const char *lado : {"D", "H"}) {
        SCOPED_TRACE(lado);
        // The latest date up to mid-2025 with a line on this side: ending the range on that day
        // fails the test if the build's date filter is exclusive.
        const std::string hasta =
            sql()
                .scalar(std::string("SELECT MAX(FECHA) FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND [DEBE-HABER] = '") +
                        lado + "' AND CUENTA BETWEEN '110301001' AND '110301040' AND FECHA <= '2025-06-30'")
                .text;
        // Without such a date the range holds no line on this side and the boundary check would
        // prove nothing.
        ASSERT_FALSE(hasta.empty());
        // Emptied on every pass, so the rows compared below come from this pass's build alone.
        sql().exec("DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP;");
        siembraOtroPuesto();
        // A keyless row of someone else's build stays keyless.
        sql().exec("INSERT INTO AUX_MAYORES (CUENTA, SALDO_ACTUAL) VALUES ('110301001', 7)");
        // Snapshot of the other workstation's rows, including the keyless one, to prove the build
        // leaves them untouched.
        const auto ajenas = filasAjenas();
        notice_->CartelCerrar();
        // Only notice lines recorded after this index belong to this build.
        const std::size_t antes = lineasAviso(1).size();

        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::Saldos;
        p.CuentaDesde = "110301001";
        p.CuentaHasta = "110301040";
        p.FechaHasta = aTipeada(hasta);
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);

        // Title accounts are left out; every remaining account in the range must get exactly one
        // row, with 0 when it has no line up to the end date.
        const auto cuentas = textos("SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 AND CODIGO >= '110301001' "
                                    "AND CODIGO <= '110301040'");
        const Centavos saldos = saldosIndependientes(hasta);
        const Centavos construidas = filas();
        ASSERT_EQ(construidas.size(), cuentas.size());
        std::int64_t total = 0;
        std::int64_t totalConstruido = 0;
        for (const std::string &c : cuentas) {
            ASSERT_EQ(construidas.count(c), 1u) << c;
            const auto it = saldos.find(c);
            const std::int64_t esperado = it == saldos.end() ? 0 : it->second;
            EXPECT_EQ(construidas.at(c), esperado) << c;
            total += esperado;
            totalConstruido += construidas.at(c);
        }
        // The summed totals give a further check when the per-account comparisons are many.
        EXPECT_EQ(totalConstruido, total);
        // IFNULL maps a null seller to 'x', so the count is zero only if every row of ours holds
        // an empty-string seller, not a null.
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) +
                         "' AND IFNULL(IdVendedor, 'x') <> ''"),
                  0);
        EXPECT_EQ(filasAjenas(), ajenas);
        std::vector<std::string> lineas = lineasAviso(1);
        lineas.erase(lineas.begin(), lineas.begin() + static_cast<long>(antes));
        // Exact order of the progress lines, the last being lower than the two before it.
        EXPECT_EQ(lineas, (std::vector<std::string>{"95% Completado", "96% Completado", "89% Completado"}));
    }
}

// Nothing after the end date, the range at the customers' title, no seller:
// the balances come from the current-balance view.
TEST_F(BalancesTest, CurrentBalancePathReadsTheView)
{
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::SaldosControlCredito;
    // The start is a title code and no upper account is given; the view is queried up to the
    // highest code so the two row sets can be compared.
    p.CuentaDesde = "110301";
    p.FechaHasta = "31/12/2030";
    const ledger::ResultadoMayores r = genera(p);
    ASSERT_FALSE(r.HuboError);

    const Centavos construidas = filas();
    const auto enVista = textos("SELECT CUENTA FROM VE_SALDOSCTA WHERE CUENTA >= '110301' AND "
                                "CUENTA <= '999999999999999'");
    // Only the account keys are compared here, so a missing or extra account is reported before
    // any balance.
    std::set<std::string> claves;
    for (const auto &[c, v] : construidas)
        claves.insert(c);
    EXPECT_EQ(claves, enVista);
    // A far-future end date admits every dated line, so the view's balance must equal the full
    // ledger sum.
    const Centavos saldos = saldosIndependientes("9999-12-31");
    for (const demotest::Row &r : sql().rows("SELECT CUENTA, SALDO FROM VE_SALDOSCTA WHERE CUENTA >= '110301'")) {
        EXPECT_EQ(construidas.at(r[0].text), r[1].cents()) << r[0].text;
        EXPECT_EQ(construidas.at(r[0].text), saldos.at(r[0].text)) << r[0].text;
    }
    // No "96%" and two "97%" progress lines are what set this path apart from the ledger path.
    EXPECT_EQ(veces("96% Completado"), 0);
    EXPECT_EQ(veces("97% Completado"), 2);
    // Without a seller range kind 42 empties the sellers.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) +
                     "' AND IFNULL(IdVendedor, 'x') <> ''"),
              0);
}

TEST_F(BalancesTest, PartialRangeOrSellerTakesTheLedgerPath)
{
    struct Caso
    {
        const char *desde, *vendedorDesde, *vendedorHasta;
    };
    // Each case breaks one condition of the view path: a start below the title, a lower seller
    // only, an upper seller only.
    const Caso casos[] = {{"110301001", "", ""}, {"110301", "1", ""}, {"110301", "", "3"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " " + c.vendedorDesde + "-" + c.vendedorHasta);
        notice_->CartelCerrar();
        const std::size_t antes = lineasAviso(1).size();
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::SaldosControlCredito;
        p.CuentaDesde = c.desde;
        p.FechaHasta = "31/12/2030";
        p.VendedorDesde = c.vendedorDesde;
        p.VendedorHasta = c.vendedorHasta;
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        const auto lineas = lineasAviso(1);
        // Exactly one "96%" line in this build's notices marks the ledger path.
        EXPECT_EQ(std::count(lineas.begin() + static_cast<long>(antes), lineas.end(), "96% Completado"), 1);
        // Every account that takes entries has a row, with or without lines.
        EXPECT_EQ(
            static_cast<std::int64_t>(filas().size()),
            cuenta(std::string("SELECT COUNT(*) FROM MA_CUENTAS WHERE TITULO = 0 AND CODIGO >= '") + c.desde + "'"));
    }
}

TEST_F(BalancesTest, Kind41SellersFromTheAccountsAdditionalData)
{
    // An account without additional data keeps the seller its row has.
    sql().exec("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '110301002'");
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::SaldosPorVendedor;
    p.CuentaDesde = "110301001";
    p.CuentaHasta = "110301030";
    const ledger::ResultadoMayores r = genera(p);
    ASSERT_FALSE(r.HuboError);
    // Expected seller per account, read straight from the additional-data table.
    std::map<std::string, std::string> vendedores;
    for (const demotest::Row &r : sql().rows("SELECT CODIGO, IdVendedor FROM MA_CUENTASADIC"))
        vendedores[r[0].text] = r[1].text;
    int conVendedor = 0;
    for (const demotest::Row &r :
         sql().rows("SELECT CUENTA, IdVendedor FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'")) {
        const auto it = vendedores.find(r[0].text);
        // An account with no additional data keeps a null seller, as the deleted one must.
        if (it == vendedores.end()) {
            EXPECT_TRUE(r[1].null) << r[0].text;
            continue;
        }
        EXPECT_EQ(r[1].text, it->second) << r[0].text;
        // Counts accounts whose seller is non-empty, so the test fails if every expected seller
        // were blank and the check proved nothing.
        conVendedor += !it->second.empty();
    }
    EXPECT_GT(conVendedor, 0);
    // The account whose additional data was deleted still gets its one row.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE CUENTA = '110301002' AND USUARIO = '" +
                     std::string(Puesto) + "'"),
              1);
}

// One seller: only that seller's lines count, against the row's own seller;
// the per-account rows carry none and end at 0.
TEST_F(BalancesTest, SingleSellerCountsOnlyThatSellersLines)
{
    // The seller must have lines in the range; otherwise all-zero balances would pass without the
    // filter being tested.
    ASSERT_GT(cuenta("SELECT COUNT(*) FROM MV_ASIENTOS WHERE IdVendedor = '   2' AND CUENTA LIKE '110301%'"), 0);
    for (std::int16_t tipo : {std::int16_t(41), std::int16_t(42)}) {
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = static_cast<ledger::TipoMayores>(tipo);
        p.CuentaDesde = "110301001";
        p.CuentaHasta = "110301999";
        p.VendedorDesde = "2";
        p.VendedorHasta = "2";
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        // The request's "2" comes back padded on the left to four characters.
        EXPECT_EQ(r.VendedorDesde, "   2");
        const Centavos construidas = filas();
        ASSERT_FALSE(construidas.empty());
        for (const auto &[c, v] : construidas)
            EXPECT_EQ(v, 0) << c;
    }
}

// Cheques count by due date against the clock, not against the end date: the two pairs of cases
// that differ only in the end date expect the same amount.
TEST_F(BalancesTest, ChequesDueAfterTodayWhateverTheEndDate)
{
    const std::string cliente = "110301003";
    const std::string proveedor = "210101002";
    sql().exec("DELETE FROM MV_CHEQUES WHERE CUENTAORIGEN IN ('" + cliente + "', '" + proveedor +
               "');"
               "INSERT INTO MV_CHEQUES (TIPO, IMPORTE, FECHA, VENCIMIENTO, CUENTAORIGEN) VALUES "
               "('R', 100.25, '2025-01-02', '2025-05-10', '" +
               cliente +
               "'),"
               "('R', 40.10, '2025-01-02', '2025-05-11', '" +
               cliente +
               "'),"
               "('E', 7.77, '2025-01-02', '2025-05-11', '" +
               proveedor +
               "'),"
               // Received cheques of a supplier account do not count for it.
               "('R', 1000, '2025-01-02', '2025-06-11', '" +
               proveedor + "')");
    struct Caso
    {
        rt::DateTime hoy;
        const char *origen, *cuenta, *fechaHasta;
        std::int64_t centavos;
    };
    // Traced: on 10 May only the cheque due on the 11th is later, 4010 cents; on 9 May both, 10025
    // + 4010 = 14035; on 11 May none. For a supplier only issued cheques count (777); the case of
    // the origin text does not matter.
    const Caso casos[] = {
        {rt::DateTime::fromYmd(2025, 5, 10), "VENTAS", "110301003", "31/12/2024", 4010},
        {rt::DateTime::fromYmd(2025, 5, 10), "VENTAS", "110301003", "31/12/2026", 4010},
        {rt::DateTime::fromYmd(2025, 5, 9), "VENTAS", "110301003", "31/12/2026", 14035},
        {rt::DateTime::fromYmd(2025, 5, 11), "VENTAS", "110301003", "31/12/2026", 0},
        {rt::DateTime::fromYmd(2025, 5, 10), "compras", "210101002", "31/12/2026", 777},
        {rt::DateTime::fromYmd(2025, 5, 11), "Compras", "210101002", "31/12/2026", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.origen) + " " + c.fechaHasta + " " + std::to_string(c.centavos));
        // The previous clock is restored before any ASSERT, so a failing case cannot return with
        // the fake date still installed for the next.
        auto anterior = ledger::ConstruccionMayores::setReloj([&] { return c.hoy; });
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::Saldos;
        p.Origen = c.origen;
        p.CuentaDesde = c.cuenta;
        p.CuentaHasta = c.cuenta;
        p.FechaHasta = c.fechaHasta;
        const ledger::ResultadoMayores r = genera(p);
        ledger::ConstruccionMayores::setReloj(anterior);
        ASSERT_FALSE(r.HuboError);
        EXPECT_EQ(filas("SALDO_ANTERIOR"), (Centavos{{c.cuenta, c.centavos}}));
    }
}

// Pending delivery notes of every date add to the balance of their account's
// row; an account outside the rows gets nothing.
TEST_F(BalancesTest, PendingDeliveryNotesAddToTheBalance)
{
    // Note totals per account over every date; the map keeps accounts in order.
    std::map<std::string, std::int64_t> notas;
    for (const demotest::Row &r : sql().rows("SELECT Cuenta, Importe FROM V_REMITOSPENDIENTES2"))
        notas[r[0].text] += r[1].cents();
    ASSERT_GE(notas.size(), 2u);
    // The upper account is the second-to-last with notes, so the last lies just outside the range
    // and must get no row.
    const std::string ultima = notas.rbegin()->first; // outside the range below
    const std::string hasta = std::prev(notas.end(), 2)->first;

    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Saldos;
    p.ConRemitos = true;
    p.MostrarAvance = false;
    p.CuentaDesde = "110301001";
    p.CuentaHasta = hasta;
    p.FechaHasta = "31/12/2024"; // notes dated later count as well
    const ledger::ResultadoMayores r = genera(p);
    ASSERT_FALSE(r.HuboError);

    const Centavos saldos = saldosIndependientes("2024-12-31");
    const Centavos construidas = filas();
    int conNotas = 0;
    for (const auto &[c, v] : construidas) {
        const std::int64_t nota = notas.count(c) ? notas.at(c) : 0;
        const std::int64_t saldo = saldos.count(c) ? saldos.at(c) : 0;
        // Each row is the ledger up to the end of 2024 plus all of its account's notes, whatever
        // their dates.
        EXPECT_EQ(v, saldo + nota) << c;
        conNotas += nota != 0;
    }
    EXPECT_GT(conNotas, 0);
    EXPECT_EQ(construidas.count(ultima), 0u);
    // The account being added is the notice's first line, even without progress notices.
    const auto lineas = lineasAviso(0);
    // The account being added shows as the notice's first line even with progress off, which is
    // also why no "95%" line may appear.
    EXPECT_NE(std::find(lineas.begin(), lineas.end(), hasta), lineas.end());
    EXPECT_EQ(veces("95% Completado"), 0);
}

TEST_F(BalancesTest, FailingPerAccountUpdateEndsTheBuild)
{
    // The note update of one account is refused: it adds exactly its notes.
    const demotest::Row nota = sql()
                                   .rows("SELECT Cuenta, SUM(Importe) FROM V_REMITOSPENDIENTES2 "
                                         "GROUP BY Cuenta ORDER BY Cuenta LIMIT 1")
                                   .at(0);
    // Refuses only the update that adds exactly this account's note total (within 0.001), so the
    // earlier balance writes go through and the failure lands on the note step.
    sql().exec("CREATE TRIGGER falla_nota BEFORE UPDATE OF SALDO_ACTUAL ON AUX_MAYORES WHEN NEW.CUENTA = '" +
               nota[0].text + "' AND abs(NEW.SALDO_ACTUAL - OLD.SALDO_ACTUAL - " + nota[1].text +
               ") < 0.001 BEGIN SELECT RAISE(ABORT, 'nota rechazada'); END;");
    siembraOtroPuesto();
    const auto ajenas = filasAjenas();
    // Answers the error box with OK so the build can continue to its failure handling.
    dialogs_->answer(vb::OK);
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::SaldosPorVendedor;
    p.ConRemitos = true;
    p.CuentaDesde = "110301001";
    const ledger::ResultadoMayores r = genera(p);
    EXPECT_TRUE(r.HuboError);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().prompt.find("nota rechazada"), std::string::npos);
    // Our workstation's rows are all removed after the failure, while the other workstation's stay
    // as they were.
    EXPECT_TRUE(filas().empty());
    EXPECT_EQ(filasAjenas(), ajenas);
    // The progress notice is closed again on the failure path.
    EXPECT_FALSE(notice_->isOpen());
}

// ---- Procedure calls of the completion steps ---------------------------------

TEST_F(BalancesTest, ProcedureCallsAfterTheirNotices)
{
    struct Caso
    {
        const char *origen, *digito;
        bool avance;
    };
    // Supplier origins in any letter case pass 1 as the last argument and start at a supplier
    // account; the customer origin passes 0.
    const Caso casos[] = {{"COMPRAS", "1", true}, {"compras", "1", false}, {"VENTAS", "0", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.origen) + (c.avance ? " with progress" : ""));
        sent_.clear();
        auto &sent = enviadas();
        notice_->CartelCerrar();
        const std::size_t antes = notice_->calls().size();
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::Movimientos;
        p.Origen = c.origen;
        p.MostrarAvance = c.avance;
        p.ConRemitos = true;
        p.ConDetalleArticulos = true;
        p.ConDetalleCobranzas = true;
        p.FechaDesde = "01/03/2024";
        p.FechaHasta = "31/03/2024";
        p.CuentaDesde = c.digito == std::string("1") ? "210101" : "110301";
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);

        const std::string clave = Puesto;
        const std::vector<std::string> llamadas = {
            "KVInsertaRemitosSF \"'01/03/2024'\",\"'31/03/2024'\",\"'" + clave + "'\"," + c.digito,
            "KVInsertaDetalleArticulos '" + clave + "'," + c.digito, "KVInsertaDetalleCobranzas '" + clave + "'"};
        std::vector<std::string> procedimientos;
        // Only statements starting with "KV" are procedure calls; everything else the build sends
        // is ignored here.
        for (const std::string &s : sent)
            if (s.rfind("KV", 0) == 0)
                procedimientos.push_back(s);
        EXPECT_EQ(procedimientos, llamadas);

        std::vector<std::vector<std::string>> avisos;
        // Skips the general "Generando Reporte" notice; each procedure's own notice must appear,
        // in the same order as the calls.
        for (auto it = notice_->calls().begin() + static_cast<long>(antes); it != notice_->calls().end(); ++it)
            if (it->what == "CartelMostrar" && it->args[0] != "Generando Reporte")
                avisos.push_back(it->args);
        const std::vector<std::vector<std::string>> esperados = {
            {"Agregando remitos Pendientes de Facturar", "...", "Por Favor sea Paciente"},
            {"Agregando Detalle de Articulos", "...", "Por Favor sea Paciente"},
            {"Agregando Detalle Cobranzas", "...", "Por Favor sea Paciente"}};
        EXPECT_EQ(avisos, esperados);
        // Whatever the procedures add belongs to this workstation.
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO IS NULL OR USUARIO <> '" + clave + "'"), 0);
        DB_Dll::shared().setStatementObserver(nullptr);
    }
}

// The key enters each call as a value: apostrophes doubled in '…', and in the
// "'…'" form the double quote doubled as well; the rows still carry the key.
TEST_F(BalancesTest, ProcedureCallsEscapeTheKey)
{
    // A key containing both an apostrophe and a double quote tests the escaping of each call form.
    const std::string clave = "PC-CAJA1|O'B\"R";
    data::loginValues().gPuesto = clave;
    auto &sent = enviadas();
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.Origen = "VENTAS";
    p.ConRemitos = true;
    p.ConDetalleArticulos = true;
    p.ConDetalleCobranzas = true;
    p.FechaDesde = "01/03/2024";
    p.FechaHasta = "31/03/2024";
    p.CuentaDesde = "110301";
    const ledger::ResultadoMayores r = genera(p);
    DB_Dll::shared().setStatementObserver(nullptr);
    ASSERT_FALSE(r.HuboError);
    EXPECT_TRUE(dialogs_->shown().empty());

    std::vector<std::string> procedimientos;
    for (const std::string &s : sent)
        if (s.rfind("KV", 0) == 0)
            procedimientos.push_back(s);
    // Traced: O'B"R becomes 'O''B"R' in the quoted form; in the "'…'" form the double quote is
    // doubled as well, giving "'O''B""R'".
    EXPECT_EQ(procedimientos,
              (std::vector<std::string>{
                  "KVInsertaRemitosSF \"'01/03/2024'\",\"'31/03/2024'\",\"'PC-CAJA1|O''B\"\"R'\",0",
                  "KVInsertaDetalleArticulos 'PC-CAJA1|O''B\"R',0", "KVInsertaDetalleCobranzas 'PC-CAJA1|O''B\"R'"}));
    const std::string literal = "'PC-CAJA1|O''B\"R'";
    EXPECT_GT(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = " + literal), 0);
    // Every row in both work tables carries the unescaped key, so the escaping is undone before
    // the rows are stored.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO IS NULL OR USUARIO <> " + literal), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_TMP WHERE USUARIO <> " + literal), 0);
}

TEST_F(BalancesTest, ProcedureRowsCarryTheKey)
{
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.Origen = "VENTAS";
    p.ConRemitos = true;
    p.CuentaDesde = "110301";
    const ledger::ResultadoMayores r = genera(p);
    ASSERT_FALSE(r.HuboError);
    // Pending notes from 1980 on must each produce one 'RM' row.
    const std::int64_t pendientes = cuenta("SELECT COUNT(*) FROM V_REMITOSPENDIENTES2 WHERE Fecha >= '1980-01-01'");
    ASSERT_GT(pendientes, 0);
    EXPECT_EQ(
        cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE Tipo_Reg = 'RM' AND USUARIO = '" + std::string(Puesto) + "'"),
        pendientes);
}

TEST_F(BalancesTest, FailingProcedureEndsTheBuild)
{
    // Aborts every insert of a note row, so the failure hits the first procedure call.
    sql().exec("CREATE TRIGGER falla_rm BEFORE INSERT ON AUX_MAYORES WHEN NEW.Tipo_Reg = 'RM' "
               "BEGIN SELECT RAISE(ABORT, 'remitos rechazados'); END;");
    dialogs_->answer(vb::OK);
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.ConRemitos = true;
    p.ConDetalleArticulos = true;
    p.CuentaDesde = "110301";
    const ledger::ResultadoMayores r = genera(p);
    EXPECT_TRUE(r.HuboError);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().prompt.find("remitos rechazados"), std::string::npos);
    // Neither work table keeps any row of ours after the failure.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_TMP WHERE USUARIO = '" + std::string(Puesto) + "'"), 0);
}

} // namespace
} // namespace ledgertest
