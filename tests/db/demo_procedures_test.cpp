// The suite's procedures, called through the dialect's executor with the
// statement texts their callers send, on the demo data.
#include "demo_fixture.h"
#include "platform/tsql/procedures/procedure_args.h"

#include "platform/tsql/executor.h"
#include "platform/tsql/procedures/suite_procedures.h"

#include <sqlite3.h>

namespace demotest {
namespace {

// Each test gets a fresh registry and executor over the suite's shared connection. TearDown
// empties the work tables the procedures fill, so rows left by one test never reach the next.
class DemoProcedures : public DemoDbTest
{
protected:
    void SetUp() override
    {
        tsql::registerSuiteProcedures(registry_);
        // The executor gets the demo folder as well as the connection and the registered suite
        // procedures.
        executor_ = std::make_unique<tsql::Executor>(db().handle(), demoFolder(), &registry_);
    }

    void TearDown() override { db().exec("DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP;"); }

    // The rows a statement (or a procedure call) yields, as text and numbers.
    std::vector<Row> run(const std::string &text)
    {
        // A result without a statement, as when a procedure only writes to tables, gives an empty
        // vector.
        tsql::ExecResult result = executor_->execute(text);
        std::vector<Row> out;
        if (!result.rows)
            return out;
        sqlite3_stmt *stmt = result.rows.get();
        // Steps until anything other than SQLITE_ROW, so an error simply ends the rows, unlike
        // Db::rows, which throws.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Row row(static_cast<std::size_t>(sqlite3_column_count(stmt)));
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                Cell &c = row[static_cast<std::size_t>(i)];
                c.null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
                if (const auto *t = sqlite3_column_text(stmt, i))
                    c.text = reinterpret_cast<const char *>(t);
                c.number = sqlite3_column_double(stmt, i);
            }
            out.push_back(std::move(row));
        }
        return out;
    }

    // Gives a column's position in the analytic statement's result, in the order the procedure
    // returns them, and -1 for a name not in the list.
    static int column(const std::string &name)
    {
        static const std::vector<std::string> names = {
            "Cuenta",     "fecha",   "TC",    "Sucursal",   "Numero",      "Letra",   "IdComprobante",
            "debe-haber", "Importe", "Saldo", "IdVendedor", "vencimiento", "Detalle", "UNegocio"};
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    }

    tsql::ProcedureRegistry registry_;
    std::unique_ptr<tsql::Executor> executor_;
};

TEST_F(DemoProcedures, GetCfgAnswersValueAndAuxiliaryValueOfAKey)
{
    struct Case
    {
        std::string statement;
        bool found;
        std::string value;
    };
    // 14 characters plus 36 spaces make 50, in lower case, so the lookup must trim the padding and
    // ignore letter case.
    const std::string padded = "tituloclientes" + std::string(36, ' '); // a fixed-length parameter of 50
    // The third case leaves out EXEC. The last expects no row at all, rather than a row with an
    // empty value.
    const Case cases[] = {
        {"EXEC sp1_getCfg 'TituloClientes'", true, "110301"},
        {"EXEC sp1_getCfg @Campo = '" + padded + "'", true, "110301"},
        {"sp1_getCfg 'DeshabilitaBusquedaCodigo'", true, "NO"},
        {"EXEC sp1_getCfg 'NoExisteEstaClave'", false, ""},
    };
    for (const Case &c : cases) {
        const auto rows = run(c.statement);
        ASSERT_EQ(rows.size(), c.found ? 1u : 0u) << c.statement;
        if (!c.found)
            continue;
        EXPECT_EQ(rows[0][0].text, c.value) << c.statement;
        EXPECT_EQ(rows[0].size(), 2u);
    }
    // The same through a stored-procedure command with a bound parameter.
    tsql::ExecResult r = executor_->callProcedure("dbo.sp1_getCfg", {std::string("TITULOPROVEEDORES   ")});
    ASSERT_TRUE(r.rows);
    ASSERT_EQ(sqlite3_step(r.rows.get()), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(r.rows.get(), 0)), "210101");
}

TEST_F(DemoProcedures, AnalyticStatementGivesEveryVoucherWithItsPendingPart)
{
    // The reference comes from the ledger itself: the nets of the customer-view accounts, and the
    // applications summed per voucher.
    const auto customers = accountsOf(db(), "('CL', 'CM', 'CB')");
    const auto amounts = voucherAmounts(db(), customers);
    std::map<VoucherKey, std::int64_t> appliedTo, appliedBy;
    applications(db(), appliedTo, appliedBy);

    // As the ledger builder calls it without a seller range.
    const auto rows = run("EXEC KV_RP_ANALITICOCTACTE '110301','110301999','01/01/1980','31/12/2026','    ','ZZZZ'");
    ASSERT_EQ(rows.size(), amounts.size());
    int partlySettled = 0;
    for (const Row &r : rows) {
        const VoucherKey key{r[column("Cuenta")].text, r[column("TC")].text, r[column("Sucursal")].text,
                             r[column("Numero")].text, r[column("Letra")].text};
        ASSERT_TRUE(amounts.count(key));
        const std::int64_t amount = amounts.at(key);
        // A debit voucher is pending by its amount less what was applied to it. A credit voucher
        // is pending by its absolute amount less what it applied. For example, a 100.00 invoice
        // with 40.00 received gives a Saldo of 6000 cents.
        const std::int64_t pending = amount > 0 ? amount - appliedTo[key] : -amount - appliedBy[key];
        EXPECT_EQ(r[column("debe-haber")].text, amount > 0 ? "D" : "H");
        EXPECT_EQ(r[column("Importe")].cents(), amount > 0 ? amount : -amount);
        EXPECT_EQ(r[column("Saldo")].cents(), pending);
        // Counts vouchers that are neither fully settled nor untouched, so the demo must hold at
        // least one partial settlement.
        partlySettled += pending != 0 && pending != (amount > 0 ? amount : -amount);
    }
    EXPECT_GT(partlySettled, 0);
}

TEST_F(DemoProcedures, AnalyticStatementKeepsToItsDatesSellersAndOrigin)
{
    struct Case
    {
        const char *statement;
        const char *expectedCount; // the same selection counted over the open-items base
    };
    // Each statement's row count must equal the count of the open-items view under the same
    // filters. That count must be positive, so an empty selection cannot pass.
    const Case cases[] = {
        {"EXEC KV_RP_ANALITICOCTACTE '110301','110301999','01/01/2025','31/03/2025','    ','ZZZZ'",
         "SELECT COUNT(*) FROM VX_CPTES_CTACTE WHERE ORIGEN = 'V' AND FECHA BETWEEN '2025-01-01' AND '2025-03-31'"},
        {"EXEC KV_RP_ANALITICOCTACTE '110301','110301999','01/01/1980','31/12/2026','   2','   2'",
         "SELECT COUNT(*) FROM VX_CPTES_CTACTE WHERE ORIGEN = 'V' AND IDVENDEDOR = '   2'"},
        {"EXEC KV_RP_ANALITICOCTACTE '','','','','CPRA','ZZZZ'",
         "SELECT COUNT(*) FROM VX_CPTES_CTACTE WHERE ORIGEN = 'C'"},
    };
    for (const Case &c : cases) {
        const auto rows = run(c.statement);
        const double expected = db().scalar(c.expectedCount).number;
        EXPECT_GT(expected, 0) << c.statement;
        EXPECT_EQ(static_cast<double>(rows.size()), expected) << c.statement;
    }
    // Only purchase invoices are really checked, and they must be credits ('H'). Every other row
    // compares debe-haber with itself.
    for (const Row &r : run("EXEC KV_RP_ANALITICOCTACTE '','','','','CPRA','ZZZZ'"))
        EXPECT_EQ(r[column("debe-haber")].text, r[column("TC")].text == "FC" ? "H" : r[column("debe-haber")].text);
    // Empty dates with the seller range '   2' to '   2' must keep to that one seller.
    for (const Row &r : run("EXEC KV_RP_ANALITICOCTACTE '110301','110301999','','','   2','   2'"))
        EXPECT_EQ(r[column("IdVendedor")].text, "   2");
}

TEST_F(DemoProcedures, PendingDeliveryNotesJoinTheWorkstationsRows)
{
    // Every note no invoice has billed, of the build's accounts, in the range.
    std::set<std::string> billed;
    // Billed notes are keyed by account and the concatenated point of sale, number and letter,
    // matching IDCOMPROBANTE below.
    for (const Row &r : db().rows("SELECT CUENTA, SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN FROM MV_APLICACION "
                                  "WHERE TCO_ORIGEN = 'RM'"))
        billed.insert(r[0].text + "|" + r[1].text);
    // Reference: the notes of one origin, dated within the range and not yet billed, with their
    // amount in cents.
    auto pending = [&](const char *origin, const char *from, const char *to) {
        std::map<std::string, std::int64_t> out;
        for (const Row &r : db().rows(std::string("SELECT CUENTA, IDCOMPROBANTE, IMPORTE FROM MV_CPTE WHERE TC = 'RM' "
                                                  "AND ORIGEN = '") +
                                      origin + "' AND FECHA BETWEEN '" + from + "' AND '" + to + "'"))
            if (!billed.count(r[0].text + "|" + r[1].text))
                out[r[0].text + "|" + r[1].text] = r[2].cents();
        return out;
    };
    struct Case
    {
        const char *accounts;
        const char *statement;
        const char *origin, *from, *to;
        const char *amountColumn;
    };
    // Sales notes on the 110301 accounts with flag 0 must land in the debit column, and purchase
    // notes on 210101 with flag 1 in the credit column. Each argument carries the extra quote
    // layer that callers send.
    const Case cases[] = {
        {"110301%", R"(KVInsertaRemitosSF "'01/01/1980'","'31/12/2026'","'PC1|PRUEBA'",0)", "V", "1980-01-01",
         "2026-12-31", "[IMPORTE-DEBE]"},
        {"110301%", R"(KVInsertaRemitosSF "'01/01/2025'","'31/12/2025'","'PC1|PRUEBA'",0)", "V", "2025-01-01",
         "2025-12-31", "[IMPORTE-DEBE]"},
        {"210101%", R"(KVInsertaRemitosSF "'01/01/1980'","'31/12/2026'","'PC1|PRUEBA'",1)", "C", "1980-01-01",
         "2026-12-31", "[IMPORTE-HABER]"},
    };
    for (const Case &c : cases) {
        // The work tables are cleared per case because the three cases share them within one test.
        db().exec("DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP;");
        db().exec(std::string("INSERT INTO AUX_TMP (USUARIO, Cuenta) SELECT 'PC1|PRUEBA', CODIGO FROM MA_CUENTAS "
                              "WHERE CODIGO LIKE '") +
                  c.accounts + "'");
        // A row of another workstation is planted, and the count at the end of each case requires
        // it to be the only foreign row still there.
        db().exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, SALDO_ACTUAL) VALUES ('OTRA|PC', '110301001', 5)");
        run(c.statement);
        std::map<std::string, std::int64_t> actual;
        for (const Row &r : db().rows(std::string("SELECT CUENTA, IdComprobante, ") + c.amountColumn +
                                      ", SALDO_PARCIAL, TC, SUCURSAL || NUMERO || LETRA FROM AUX_MAYORES "
                                      "WHERE USUARIO = 'PC1|PRUEBA' AND Tipo_Reg = 'RM'")) {
            actual[r[0].text + "|" + r[1].text] = r[2].cents();
            // Each inserted note's partial balance equals its amount, its type is RM, and its
            // voucher id equals point of sale, number and letter joined.
            EXPECT_EQ(r[3].cents(), r[2].cents());
            EXPECT_EQ(r[4].text, "RM");
            EXPECT_EQ(r[5].text, r[1].text);
        }
        const auto expected = pending(c.origin, c.from, c.to);
        EXPECT_FALSE(expected.empty()) << c.statement;
        EXPECT_EQ(actual, expected) << c.statement;
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO <> 'PC1|PRUEBA'").number, 1);
    }
}

TEST_F(DemoProcedures, ArticleDetailListsTheLinesOfTheWorkstationsVouchers)
{
    // The builder has left some invoices of the workstation in the work table.
    db().exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [IMPORTE-DEBE]) "
              "SELECT 'PC2|PRUEBA', CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE FROM MV_ASIENTOS "
              "WHERE TC = 'FC' AND SECUENCIA = 1 AND LIVA_TIPO = 'VENTAS' ORDER BY ID LIMIT 25");
    run("KVInsertaDetalleArticulos 'PC2|PRUEBA',0");
    const auto rows = db().rows(
        "SELECT a.TC, a.SUCURSAL || a.NUMERO || a.LETRA, SUM(a.Adicional3), COUNT(*), c.NETOGRAVADO, "
        "       (SELECT COUNT(*) FROM MV_CPTE_ARTICULOS d WHERE d.TC = c.TC AND d.IDCOMPROBANTE = c.IDCOMPROBANTE) "
        "FROM AUX_MAYORES a JOIN MV_CPTE c ON c.TC = a.TC AND c.IDCOMPROBANTE = a.SUCURSAL || a.NUMERO || a.LETRA "
        "WHERE a.USUARIO = 'PC2|PRUEBA' AND a.Tipo_Reg = 'ART' GROUP BY a.TC, a.SUCURSAL, a.NUMERO, a.LETRA");
    // One group per invoice. The lines' Adicional3 must add up to the voucher's NETOGRAVADO, and
    // the line count must equal its article lines.
    ASSERT_EQ(rows.size(), 25u);
    for (const Row &r : rows) {
        EXPECT_EQ(r[2].cents(), r[4].cents()) << r[1].text; // the lines add up to the net amount
        EXPECT_EQ(r[3].number, r[5].number) << r[1].text;
    }
    // The detail leaves the statement's amounts alone, and purchases find no sales voucher.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AUX_MAYORES WHERE Tipo_Reg = 'ART' AND "
                          "([IMPORTE-DEBE] IS NOT NULL OR [IMPORTE-HABER] IS NOT NULL OR SALDO_PARCIAL IS NOT NULL)")
                  .number,
              0);
    // The sales detail is removed first, so the count afterwards sees only what the purchases call
    // added.
    db().exec("DELETE FROM AUX_MAYORES WHERE Tipo_Reg = 'ART'");
    run("KVInsertaDetalleArticulos 'PC2|PRUEBA',1");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AUX_MAYORES WHERE Tipo_Reg = 'ART'").number, 0);
}

TEST_F(DemoProcedures, CollectionDetailListsTheApplicationsOfEachVoucher)
{
    // Invoices that were paid, and receipts that paid something.
    db().exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA) "
              "SELECT DISTINCT 'PC3|PRUEBA', a.CUENTA, a.FECHA, a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, "
              "       a.LETRA_ORIGEN FROM MV_APLICACION a WHERE a.TC = 'CB' AND a.TCO_ORIGEN = 'FC' LIMIT 20");
    db().exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA) "
              "SELECT DISTINCT 'PC3|PRUEBA', a.CUENTA, a.FECHA, a.TC, a.SUCURSAL, a.NUMERO, a.LETRA "
              "FROM MV_APLICACION a WHERE a.TC = 'CB' LIMIT 10");
    run("EXEC KVInsertaDetalleCobranzas 'PC3|PRUEBA'");

    // For each work row, compares the detail's Adicional3 total with every non-delivery-note
    // application in which the voucher is either the origin or the applier.
    const auto rows = db().rows(
        "SELECT w.CUENTA, w.TC, w.SUCURSAL || w.NUMERO || w.LETRA, "
        "  (SELECT IFNULL(SUM(d.Adicional3), 0) FROM AUX_MAYORES d WHERE d.USUARIO = w.USUARIO AND d.Tipo_Reg = 'COB' "
        "     AND d.CUENTA = w.CUENTA AND d.TC = w.TC AND d.SUCURSAL = w.SUCURSAL AND d.NUMERO = w.NUMERO "
        "     AND d.LETRA = w.LETRA), "
        "  (SELECT IFNULL(SUM(a.IMPORTE), 0) FROM MV_APLICACION a WHERE a.TCO_ORIGEN <> 'RM' AND a.CUENTA = w.CUENTA "
        "     AND ((a.TCO_ORIGEN = w.TC AND a.SUCURSAL_ORIGEN = w.SUCURSAL AND a.NUMERO_ORIGEN = w.NUMERO "
        "           AND a.LETRA_ORIGEN = w.LETRA) "
        "       OR (a.TC = w.TC AND a.SUCURSAL = w.SUCURSAL AND a.NUMERO = w.NUMERO AND a.LETRA = w.LETRA))) "
        "FROM AUX_MAYORES w WHERE w.USUARIO = 'PC3|PRUEBA' AND w.Tipo_Reg IS NULL");
    ASSERT_EQ(rows.size(), 30u);
    for (const Row &r : rows) {
        // Every voucher must have some detail, and the detail must add up to exactly its
        // applications in cents.
        EXPECT_GT(r[3].cents(), 0) << r[1].text << " " << r[2].text;
        EXPECT_EQ(r[3].cents(), r[4].cents()) << r[1].text << " " << r[2].text;
    }
    // An invoice's detail names the receipts that paid it; a receipt's, the invoices it paid.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AUX_MAYORES WHERE Tipo_Reg = 'COB' AND TC = 'FC' AND AP_TCO NOT IN "
                          "('CB', 'NC')")
                  .number,
              0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM AUX_MAYORES WHERE Tipo_Reg = 'COB' AND TC = 'CB' AND "
                          "DETALLE LIKE 'Aplicado a %'")
                  .number,
              0);
}

// Callers wrap texts in a quote layer with the quote doubled inside, as the
// server reads them; the procedures see the plain text.
TEST(ProcedureArgs, QuoteLayersComeOffWithTheirDoubledQuotes)
{
    using tsql::procargs::text;
    // Outer single or double quotes come off and the doubled quotes inside collapse to one.
    // Surrounding blanks are trimmed, and '' yields empty text.
    const std::pair<std::string, std::string> cases[] = {
        {"'01/01/2024'", "01/01/2024"},
        {"'O''BRIEN|PC1'", "O'BRIEN|PC1"},
        {"\"a\"\"b\"", "a\"b"},
        {"  x  ", "x"},
        {"''", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(text({tsql::Value(in)}, 0), out) << in;
    // A numeric value comes back as its decimal text, and an index past the end of the arguments
    // gives empty text.
    EXPECT_EQ(text({tsql::Value(std::int64_t(7))}, 0), "7");
    EXPECT_EQ(text({}, 3), "");
}

} // namespace
} // namespace demotest
