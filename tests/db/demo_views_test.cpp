// The views against the ledger and the applications, recomputed here row by
// row without SQL aggregation, so that a wrong view cannot agree with itself.
#include "demo_fixture.h"

#include <map>
#include <set>
#include <tuple>

namespace demotest {
namespace {

// Thin wrappers that pass the fixture's database to the demotest helpers, so each test calls them
// with only its own arguments.
class DemoViews : public DemoDbTest
{
protected:
    // The tests pass views as a parenthesised list of view codes, such as "('CL', 'CM', 'CB')".
    std::set<std::string> accountsOf(const char *views) { return demotest::accountsOf(db(), views); }
    std::map<VoucherKey, std::int64_t> voucherAmounts(const std::set<std::string> &accounts)
    {
        return demotest::voucherAmounts(db(), accounts);
    }
    // The tests read to as what has been applied to a debit voucher and by as what a credit
    // voucher has applied. Both maps are keyed like the voucher amounts.
    void applications(std::map<VoucherKey, std::int64_t> &to, std::map<VoucherKey, std::int64_t> &by)
    {
        demotest::applications(db(), to, by);
    }
};

TEST_F(DemoViews, EveryViewAnswersSelectStar)
{
    // At least 30 views are required so that an empty or broken schema cannot pass the loop
    // without checking anything.
    const auto views = db().rows("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name");
    ASSERT_GE(views.size(), 30u);
    // The brackets quote each name as it stands in the schema.
    for (const Row &v : views)
        EXPECT_NO_THROW(db().rows("SELECT * FROM [" + v[0].text + "]")) << v[0].text;
}

TEST_F(DemoViews, ObjectsTheProgramNamesExist)
{
    // Each name must match exactly one object, compared without regard to case, so a spelling such
    // as V_TA_Cajas finds the object whatever its stored case.
    for (const char *name : {"MV_ASIENTOS",
                             "MV_APLICACION",
                             "MV_EJERCICIOS",
                             "MA_CUENTAS",
                             "MA_CUENTASADIC",
                             "MA_CUENTASSUC",
                             "V_MV_CPTE",
                             "TA_CONFIGURACION",
                             "TA_USUARIOS",
                             "TA_CONFIG_FORM",
                             "CONTROL_ACCESO",
                             "TA_TAREAS",
                             "TA_MENU",
                             "AUX_ERR",
                             "AUX_MAYORES",
                             "AUX_TMP",
                             "TA_MONEDAS",
                             "TA_ESTADOS",
                             "TA_TITCOPIADORES",
                             "VT_CLIENTES",
                             "VT_PROVEEDORES",
                             "V_TA_VENDEDORES",
                             "V_TA_Cpra_Vta",
                             "V_TA_UNIDADNEGOCIO",
                             "VE_SALDOSCTA",
                             "VE_SALDOSCTA_UNEG",
                             "VE_SALDOSCTA_SPROFORMA",
                             "VE_CPTES_SALDOS_VENTASV",
                             "VE_CPTES_IMPAGOS",
                             "VE_CPTES_SALDOS_UNEG",
                             "CO_CPTES_SALDOS",
                             "CO_CPTES_SALDOS_UNEG",
                             "VE_CPTES_CREDITOS_PENDIENTES_SINREMITOS",
                             "CO_CPTES_CREDITOS_PENDIENTES",
                             "V_ChequesRecibidos",
                             "V_ChequesEntregados",
                             "V_REMITOSPENDIENTES",
                             "V_REMITOSPENDIENTES2",
                             "C_RemitosPendientes",
                             "SS_MA_CUENTAS",
                             "SS_V_TA_DEPOSITO",
                             "SS_MV_ASIENTOS",
                             "SS_V_TA_FAMILIAS",
                             "SS_V_TA_CAJAS",
                             "SS_AC_CUENTASDIARIO",
                             "SS_AC_CUENTAS_DIARIO_CCOSTO",
                             "V_TA_Cajas",
                             "V_MV_CPTEACCIONES"})
        EXPECT_EQ(
            db().scalar(std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + name + "' COLLATE NOCASE")
                .number,
            1)
            << name;
    // The 39 columns of the work table's copy statement, and its unit.
    EXPECT_NO_THROW(db().rows(
        "SELECT [USUARIO], [CUENTA], [CCOSTO], [SALDO_ANTERIOR], [SALDO_PERIODO], [SALDO_ACTUAL], [NUMERO ASIENTO], "
        "[SECUENCIA], [FECHA], [VENCIMIENTO], [DETALLE], [TC], [SUCURSAL], [NUMERO], [LETRA], [IMPORTE-DEBE], "
        "[IMPORTE-HABER], [SALDO_PARCIAL], [Tipo_Reg], [TituloCopiador], [NroComprobanteBancario], [ConVto], "
        "[OrdenDeCompra], [AP_TCO], [AP_SUCURSAL], [AP_NUMERO], [AP_LETRA], [IdVendedor], [IdComprobante], "
        "[EsSaldoApertura], [Cotizacion], [Moneda], [IdCajas], [Adicional1], [Adicional2], [Adicional3], "
        "[Adicional4], [Adicional5], [Adicional6], UNEGOCIO, ID FROM AUX_MAYORES"));
    // Column names in SQLite are compared without case, so [fecha hasta] reaches the column
    // whatever its stored spelling.
    EXPECT_NO_THROW(db().rows("SELECT [Fecha Desde], [fecha hasta], Cerrado, Cancelacion FROM MV_EJERCICIOS"));
}

// The expected balance is recomputed in integer cents from the ledger: debits less credits per
// customer account. For example, a D line of 100.10 and an H line of 40.05 give 10010 − 4005 =
// 6005.
TEST_F(DemoViews, CustomerBalanceIsDebitsLessCreditsOfTheLedger)
{
    const auto customers = accountsOf("('CL', 'CM', 'CB')");
    std::map<std::string, std::int64_t> expected;
    for (const Row &r : db().rows("SELECT CUENTA, [DEBE-HABER], IMPORTE, ESRESUMEN FROM MV_ASIENTOS")) {
        // Rows whose ESRESUMEN is non-zero are not counted, so the view must leave them out too.
        if (!customers.count(r[0].text) || r[3].number != 0)
            continue;
        expected[r[0].text] += r[1].text == "D" ? r[2].cents() : -r[2].cents();
    }
    std::map<std::string, std::int64_t> actual;
    // Only customer accounts are compared. Other account types that the view lists are ignored.
    for (const Row &r : db().rows("SELECT CUENTA, SALDO FROM VE_SALDOSCTA"))
        if (customers.count(r[0].text))
            actual[r[0].text] = r[1].cents();
    // Requiring more than 50 accounts keeps two empty maps from comparing equal.
    ASSERT_GT(expected.size(), 50u);
    EXPECT_EQ(actual, expected);
}

// A debit voucher is open while its amount exceeds what has been applied to it. For example,
// 150.00 with 100.00 applied leaves 15000 − 10000 = 5000 cents owed. Reading appliedTo with
// operator[] counts a voucher with no applications as 0.
TEST_F(DemoViews, OpenVouchersAreThoseTheirApplicationsDoNotCover)
{
    const auto amounts = voucherAmounts(accountsOf("('CL', 'CM', 'CB')"));
    std::map<VoucherKey, std::int64_t> appliedTo, appliedBy;
    applications(appliedTo, appliedBy);
    std::map<VoucherKey, std::int64_t> expected; // debit voucher -> what is still owed
    int settled = 0;
    for (const auto &[key, amount] : amounts) {
        // Credit vouchers and zero vouchers are skipped: only positive amounts are debts.
        if (amount <= 0)
            continue;
        const std::int64_t left = amount - appliedTo[key];
        if (left != 0)
            expected[key] = left;
        else
            ++settled;
    }
    std::map<VoucherKey, std::int64_t> actual;
    for (const Row &r : db().rows("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, SALDO, IMPORTE - PAGO "
                                  "FROM VE_CPTES_SALDOS_UNEG WHERE IMPORTE > 0")) {
        actual[{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text}] = r[5].cents();
        // On every row, the view's SALDO must also equal its own IMPORTE less PAGO.
        EXPECT_EQ(r[5].cents(), r[6].cents());
    }
    // Requiring both open and fully settled vouchers means a view that listed every voucher, or
    // none, would fail.
    ASSERT_GT(expected.size(), 20u);
    ASSERT_GT(settled, 20) << "the demo should settle part of its vouchers";
    EXPECT_EQ(actual, expected);

    // The unpaid-voucher view counts the same vouchers.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS").number, static_cast<double>(expected.size()));
}

// creditSign turns a credit voucher's debits-less-credits into a positive amount. A customer
// credit note of −200.00 becomes 20000 cents, and with 50.00 applied by it, 15000 remains pending.
// Suppliers' credits are already positive.
TEST_F(DemoViews, PendingCreditsAreTheCreditsNotYetApplied)
{
    struct Case
    {
        const char *views;
        const char *creditView;
        int creditSign; // sign of a credit voucher's debits-less-credits
    };
    const Case cases[] = {
        {"('CL', 'CM', 'CB')", "VE_CPTES_CREDITOS_PENDIENTES_SINREMITOS", -1},
        {"('PR', 'PE')", "CO_CPTES_CREDITOS_PENDIENTES", +1},
    };
    // The applications are read once and serve both cases.
    std::map<VoucherKey, std::int64_t> appliedTo, appliedBy;
    applications(appliedTo, appliedBy);
    for (const Case &c : cases) {
        std::map<VoucherKey, std::int64_t> expected;
        for (const auto &[key, amount] : voucherAmounts(accountsOf(c.views))) {
            const std::int64_t credit = amount * c.creditSign;
            // Only credit vouchers that are not fully applied are expected in the view.
            if (credit > 0 && credit - appliedBy[key] != 0)
                expected[key] = credit - appliedBy[key];
        }
        std::map<VoucherKey, std::int64_t> actual;
        for (const Row &r :
             db().rows(std::string("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, SALDO FROM ") + c.creditView))
            actual[{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text}] = r[5].cents();
        // A non-empty expectation keeps the comparison from passing on two empty maps.
        ASSERT_FALSE(expected.empty()) << c.creditView;
        EXPECT_EQ(actual, expected) << c.creditView;
    }
}

TEST_F(DemoViews, OpenItemsAddUpToTheAccountBalance)
{
    // What is owed on open vouchers less the unused credits is the balance,
    // for customers (debit balances) and suppliers (credit balances) alike.
    std::map<std::string, std::int64_t> balance;
    // Supplier balances (view codes starting with P) are negated so that both sides are positive
    // when owed. A supplier SALDO of −300.00 becomes 30000.
    for (const Row &r : db().rows("SELECT CUENTA, SALDO, tipovista FROM VE_SALDOSCTA WHERE tipovista IN "
                                  "('CL', 'CM', 'CB', 'PR', 'PE')"))
        balance[r[0].text] = r[2].text[0] == 'P' ? -r[1].cents() : r[1].cents();
    std::map<std::string, std::int64_t> items;
    for (const char *view : {"VE_CPTES_SALDOS_UNEG", "CO_CPTES_SALDOS_UNEG"})
        for (const Row &r : db().rows(std::string("SELECT CUENTA, SALDO FROM ") + view))
            items[r[0].text] += r[1].cents();
    // Reading items with operator[] gives 0 for an account with no open items, so a non-zero
    // balance with nothing open fails.
    for (const auto &[account, amount] : balance)
        EXPECT_EQ(items[account], amount) << account;
}

TEST_F(DemoViews, BalanceViewsAgreeWithEachOther)
{
    // The per-unit balances, summed per account, must match the overall balance to within half a
    // cent.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM (SELECT s.CUENTA FROM VE_SALDOSCTA s "
                          "JOIN (SELECT CUENTA, SUM(SALDO) AS T FROM VE_SALDOSCTA_UNEG GROUP BY CUENTA) u "
                          "ON u.CUENTA = s.CUENTA WHERE ABS(u.T - s.SALDO) >= 0.005)")
                  .number,
              0);
    // Without proformas: the balance less the proforma vouchers' lines.
    const auto rows = db().rows(
        "SELECT s.CUENTA, s.SALDO, IFNULL(p.SALDO, 0), "
        "  (SELECT IFNULL(SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END), 0) FROM MV_ASIENTOS m "
        "   WHERE m.CUENTA = s.CUENTA AND m.TC IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')) "
        "FROM VE_SALDOSCTA s LEFT JOIN VE_SALDOSCTA_SPROFORMA p ON p.CUENTA = s.CUENTA "
        "WHERE s.tipovista IN ('CL', 'CM', 'CB', 'PR', 'PE')");
    // Accounts missing from the proforma-free view count as 0 through IFNULL. Requiring at least
    // one account with proforma lines ensures the subtraction is actually exercised.
    int withProformas = 0;
    for (const Row &r : rows) {
        EXPECT_EQ(r[2].cents(), r[1].cents() - r[3].cents()) << r[0].text;
        withProformas += r[3].cents() != 0;
    }
    EXPECT_GT(withProformas, 0);
}

TEST_F(DemoViews, PendingDeliveryNotesAreTheNotesNoInvoiceBilled)
{
    std::set<std::string> billed;
    // The key joins the account with the origin's branch, number and letter concatenated. It is
    // matched against MV_CPTE's IDCOMPROBANTE.
    for (const Row &r : db().rows("SELECT CUENTA, SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN FROM MV_APLICACION "
                                  "WHERE TCO_ORIGEN = 'RM'"))
        billed.insert(r[0].text + "|" + r[1].text);
    // Each ORIGIN code is paired with the view that must list its unbilled notes.
    for (const auto &[origin, view] : {std::pair{"V", "V_REMITOSPENDIENTES"}, std::pair{"C", "C_RemitosPendientes"}}) {
        std::set<std::string> expected;
        for (const Row &r : db().rows(std::string("SELECT CUENTA, IDCOMPROBANTE FROM MV_CPTE WHERE TC = 'RM' AND "
                                                  "ORIGEN = '") +
                                      origin + "'"))
            if (!billed.count(r[0].text + "|" + r[1].text))
                expected.insert(r[0].text + "|" + r[1].text);
        std::set<std::string> actual;
        for (const Row &r : db().rows(std::string("SELECT Cuenta, idcomprobante FROM ") + view))
            actual.insert(r[0].text + "|" + r[1].text);
        EXPECT_FALSE(expected.empty()) << view;
        EXPECT_EQ(actual, expected) << view;
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM V_REMITOSPENDIENTES2").number,
              db().scalar("SELECT COUNT(*) FROM V_REMITOSPENDIENTES").number);
}

TEST_F(DemoViews, RestrictedViewsHideConfidentialAndRestrictedRows)
{
    struct Case
    {
        const char *view;
        const char *table;
        const char *hidden;
    };
    const Case cases[] = {
        {"SS_MA_CUENTAS", "MA_CUENTAS", "Confidencial <> 0"},
        {"SS_MV_ASIENTOS", "MV_ASIENTOS", "CUENTA IN (SELECT CODIGO FROM MA_CUENTAS WHERE Confidencial <> 0)"},
        {"SS_V_TA_CAJAS", "V_TA_CAJAS", "Restringida <> 0"},
        {"SS_V_TA_DEPOSITO", "V_TA_DEPOSITO", "Restringido <> 0"},
        {"SS_V_TA_FAMILIAS", "V_TA_FAMILIAS", "Restringida <> 0"},
        {"SS_AC_CUENTASDIARIO", "AC_CUENTASDIARIO", "Confidencial <> 0"},
        {"SS_AC_CUENTAS_DIARIO_CCOSTO", "AC_CUENTASDIARIO_CCOSTO", "Confidencial <> 0"},
    };
    for (const Case &c : cases) {
        // The hidden rows are counted in the base table with the same condition. The view must
        // show exactly the rest, and requiring at least one hidden row ensures the filter is
        // exercised.
        const double all = db().scalar(std::string("SELECT COUNT(*) FROM ") + c.table).number;
        const double hidden = db().scalar(std::string("SELECT COUNT(*) FROM ") + c.table + " WHERE " + c.hidden).number;
        EXPECT_GT(hidden, 0) << c.view;
        EXPECT_EQ(db().scalar(std::string("SELECT COUNT(*) FROM ") + c.view).number, all - hidden) << c.view;
    }
}

TEST_F(DemoViews, ObjectsWrittenThroughAViewNameTakeTheWrites)
{
    // The padded id '   7' must match as written. The row written through V_TA_Cajas must then be
    // readable through the restricted view.
    db().exec("INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES ('   7', 'CAJA 7')");
    EXPECT_EQ(db().scalar("SELECT Descripcion FROM SS_V_TA_CAJAS WHERE IdCajas = '   7'").text, "CAJA 7");
    db().exec("DELETE FROM V_TA_Cajas WHERE IdCajas = '   7'");
    db().exec("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, Usuario) "
              "VALUES ('', '', 0, 'ER', 'NADIE')");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'ER'").number, 1);
    // The rows are removed again after the check, which expects exactly one 'ER' action.
    db().exec("DELETE FROM V_MV_CPTEACCIONES");
}

} // namespace
} // namespace demotest
