// The receipt print builder's frame and applied-voucher columns on a fresh
// copy of the demo database: rows under the workstation key, the pairing of
// the two listings, where dates and amounts come from, totals, the error
// route and values holding apostrophes.
#include "recibo_fixture.h"

#include "case_name.h"
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/currency.h"
#include "print_data/construccion_recibo.h"

#include <gtest/gtest.h>

namespace recibotest {
namespace {

// An empty receipt, with no applications and no entry lines, still deletes the earlier rows stored
// under our workstation key, but leaves another workstation's rows alone; it shows no box and
// leaves the formulas untouched.
TEST_F(ReciboTest, ReceiptWithoutLinesOnlyClearsItsOwnWorkstation)
{
    // One stale row for our workstation and one for the other, both written in a single multi-row
    // INSERT.
    sql().exec("INSERT INTO AUX_MV_CPTE (USUARIO, TC, COLUMNA1) VALUES (" + q(ledgertest::Puesto) +
               ", 'FC', 'viejo'), (" + q(ledgertest::OtroPuesto) + ", 'FC', 'ajeno')");
    const std::vector<std::string> antes = formulas_;

    EXPECT_TRUE(genera());

    // filas() defaults to ledgertest::Puesto, so an empty result means our stale row was deleted.
    EXPECT_TRUE(filas().empty());
    ASSERT_EQ(filas(ledgertest::OtroPuesto).size(), 1u);
    EXPECT_EQ(filas(ledgertest::OtroPuesto)[0].at("TC"), "FC");
    EXPECT_EQ(formulas_, antes);
    EXPECT_TRUE(dialogs_->shown().empty());
}

// One pairing case: how many applied vouchers and entry lines are seeded, and for each expected
// printed row whether COLUMNA2 carries an applied voucher.
struct Pareo
{
    int aplicados;
    int lineas;
    // Its size is the expected number of printed rows.
    std::vector<bool> conAplicado; // per printed row
};

// Lets gtest name the case in failure messages by its two counts.
void PrintTo(const Pareo &c, std::ostream *os)
{
    testsupport::printCase(std::to_string(c.aplicados) + " aplicados, " + std::to_string(c.lineas) + " lineas", os);
}

class PairsListings : public ReciboTest, public ::testing::WithParamInterface<Pareo>
{
};

TEST_P(PairsListings, TheLongerListingDrivesAndEqualCountsGoToTheApplied)
{
    const Pareo &p = GetParam();
    for (int i = 0; i < p.aplicados; ++i) {
        // Voucher i+1 becomes "0000000" plus one digit, which holds for up to 9 vouchers; the date
        // is built the same way, "2024-03-0" plus the digit.
        const std::string num = "0000000" + std::to_string(i + 1);
        comprobante("FC", "0098" + num + "A", "V", "110301001", "2024-03-0" + std::to_string(i + 1), "10");
        aplicacion("FC", "0098", num, "A", "110301001", "10");
    }
    for (int i = 0; i < p.lineas; ++i)
        linea("110101003", "5");

    // The type code is passed with its spaces, and every row must carry " cb " exactly as given.
    EXPECT_TRUE(genera(" cb "));

    std::vector<Fila> f = filas();
    ASSERT_EQ(f.size(), p.conAplicado.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f[i]["USUARIO"], ledgertest::Puesto);
        EXPECT_EQ(f[i]["TC"], " cb ");
        EXPECT_EQ(f[i]["IDCOMPROBANTE"], Id);
        EXPECT_EQ(f[i]["IDCOMPLEMENTO"], "0");
        EXPECT_EQ(f[i]["TIPO"], "1");
        // Row i pairs with applied voucher i+1, so row 0 expects "FC-009800000001A".
        if (p.conAplicado[i])
            EXPECT_EQ(f[i]["COLUMNA2"], "FC-00980000000" + std::to_string(i + 1) + "A");
        else
            EXPECT_EQ(f[i]["COLUMNA2"], Nulo);
    }
}

// Traced: 3 applied and 2 lines give 3 rows, all applied; 2 and 2 give 2 rows, all applied; 1 and
// 3 give 3 rows, only the first applied; 0 and 2 give 2 rows with a null COLUMNA2.
INSTANTIATE_TEST_SUITE_P(Counts, PairsListings,
                         ::testing::Values(Pareo{3, 2, {true, true, true}}, Pareo{2, 2, {true, true}},
                                           Pareo{1, 3, {true, false, false}}, Pareo{0, 2, {false, false}}),
                         [](const auto &info) {
                             // For example, "3_aplicados_2_lineas".
                             return std::to_string(info.param.aplicados) + "_aplicados_" +
                                    std::to_string(info.param.lineas) + "_lineas";
                         });

// SetUp fixes two decimals, so 1234.5 prints as "1234,50" with a comma, and "2024-03-05" prints as
// "05/03/2024". The voucher amount goes in COLUMNA9 and the applied amount in COLUMNA3.
TEST_F(ReciboTest, AppliedColumnsShowDateVoucherAmountsAndBalance)
{
    comprobante("FC", "009800001234A", "V", "110301001", "2024-03-05", "1234.5");
    aplicacion("FC", "0098", "00001234", "A", "110301001", "100");

    EXPECT_TRUE(genera());

    std::vector<Fila> f = filas();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]["COLUMNA2"], "FC-009800001234A");
    EXPECT_EQ(f[0]["COLUMNA1"], "05/03/2024");
    EXPECT_EQ(f[0]["COLUMNA9"], "1234,50");
    EXPECT_EQ(f[0]["COLUMNA3"], "100,00");
    EXPECT_EQ(f[0]["COLUMNA11"], "0"); // the voucher has no ledger lines, hence no balance row
}

// The customer is the lowest-coded non-title account whose tipovista is 'CL'. The ledger line
// gives the invoice a pending balance: 300 - 120.25 = 179.75.
TEST_F(ReciboTest, BalanceComesFromThePendingView)
{
    // A customer invoice in the ledger, half of it applied elsewhere.
    const std::string cliente = sql()
                                    .scalar("SELECT CODIGO FROM MA_CUENTAS WHERE tipovista = 'CL' AND TITULO = 0 "
                                            "ORDER BY CODIGO LIMIT 1")
                                    .text;
    linea(cliente, "300", "FC", "0097", "00000001", "B", "2024-02-01");
    comprobante("FC", "009700000001B", "V", cliente, "2024-02-01", "300");
    aplicacion("FC", "0097", "00000001", "B", cliente, "120.25");

    // The customer account is passed to the builder as the receipt's account.
    EXPECT_TRUE(genera("CB", cliente));

    std::vector<Fila> f = filas();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]["COLUMNA11"], "179,75");
}

// Three rows, since the entry lines (3) outnumber the applied vouchers (2). Totals: applied 100 +
// 50.50 = 150.50, voucher amounts 1000 + 60.75 = 1060.75, and the balance is zero because neither
// voucher has ledger lines. The third row, which has no voucher, adds nothing.
TEST_F(ReciboTest, TotalsAddEveryRowAndRowsWithoutVoucherAddNothing)
{
    comprobante("FC", "009800000001A", "V", "110301001", "2024-03-01", "1000");
    comprobante("NC", "009800000002B", "V", "110301001", "2024-03-02", "60.75");
    aplicacion("FC", "0098", "00000001", "A", "110301001", "100");
    aplicacion("NC", "0098", "00000002", "B", "110301001", "50.50");
    for (int i = 0; i < 3; ++i)
        linea("110101003", "5");

    std::string tc = "CB", suc = Sucursal, num = Numero, letra = Letra;
    // The builder is built directly rather than through genera(), so its totals can be read after
    // Ejecuta.
    IMP_Recibos::ConstruccionRecibo construccion(tc, suc, num, letra, "", formulas_, 1, -1);
    EXPECT_TRUE(construccion.Ejecuta());

    EXPECT_EQ(filas().size(), 3u);
    EXPECT_EQ(construccion.TotalAplicado(), rt::Currency::parse("150.50"));
    EXPECT_EQ(construccion.TotalImporteCpte(), rt::Currency::parse("1060.75"));
    EXPECT_EQ(construccion.TotalSaldo(), rt::Currency());
}

// Where the date and the amount of an origin voucher come from.
struct Fuente
{
    // Case name, also used as the test name through nombreDeCaso.
    const char *caso;
    bool aplicadosGuian;   // one applied voucher and no line, or one voucher and two lines
    const char *origen;    // MV_CPTE origin of the voucher, "" when it has no header
    const char *subdiario; // FECHASUBDIARIO of its ledger line, "" null
    // Expected COLUMNA1 of the first row, in dd/mm/yyyy form.
    const char *fecha;
    // Expected COLUMNA9 of the first row, with a comma as the decimal mark.
    const char *importe;
};

void PrintTo(const Fuente &c, std::ostream *os)
{
    testsupport::printCase(c.caso, os);
}

class VoucherSources : public ReciboTest, public ::testing::WithParamInterface<Fuente>
{
};

TEST_P(VoucherSources, PurchaseVouchersAndLedgerFallbacks)
{
    const Fuente &c = GetParam();
    // A purchases voucher type, "FCC", so the builder looks the voucher up as a purchase.
    sql().exec("INSERT INTO V_TA_CPTE (CODIGO, UNEGOCIO, TALONARIO, SISTEMA) VALUES ('FCC', NULL, 99, 'Compras')");
    if (*c.origen)
        comprobante("FCC", "000200000055A", c.origen, "210101001", "2024-04-01", "500");
    // The voucher's own ledger line: line amount 80, line date 10/06/2024, header amount 300, and
    // a subdiary date only when the case gives one.
    linea("210101001", "80", "FCC", "0002", "00000055", "A", "2024-06-10", c.subdiario, "300");
    aplicacion("FCC", "0002", "00000055", "A", "210101001", "80", "PG");
    // Two lines against one applied voucher make the entry listing the longer one, so it drives
    // the rows.
    if (!c.aplicadosGuian) {
        linea("110101003", "40", "PG");
        linea("110101003", "40", "PG");
    }

    EXPECT_TRUE(genera("PG"));

    std::vector<Fila> f = filas();
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0]["COLUMNA1"], c.fecha);
    EXPECT_EQ(f[0]["COLUMNA9"], c.importe);
    EXPECT_TRUE(dialogs_->shown().empty());
}

// Traced: with a purchases header, the date 01/04/2024 and amount 500 come from it. A sales header
// ('V') is not read for purchases, so the line's own date and amount 80 are used, even though a
// subdiary date is present. Without any header, the entry listing falls back to the header amount
// 300 and to the subdiary date when there is one, else the line date.
INSTANTIATE_TEST_SUITE_P(Cases, VoucherSources,
                         ::testing::Values(
                             // Applied listing drives: the purchases view, else one ledger line.
                             Fuente{"purchases view", true, "C", "", "01/04/2024", "500,00"},
                             Fuente{"sales header is not read for purchases", true, "V", "2024-06-30", "10/06/2024",
                                    "80,00"},
                             // Entry listing drives: the general view, else the header amount and the subdiary date.
                             Fuente{"general view", false, "C", "", "01/04/2024", "500,00"},
                             Fuente{"ledger with subdiary date", false, "", "2024-06-30", "30/06/2024", "300,00"},
                             Fuente{"ledger without subdiary date", false, "", "", "10/06/2024", "300,00"}),
                         [](const auto &info) { return nombreDeCaso(info.param.caso); });

// A voucher type "ZZ" with no header raises two error boxes. Answering Ignore to both still stores
// the row, with a null date and amount, a balance of "0" and the applied "10,00".
TEST_F(ReciboTest, MissingVoucherAsksAndIgnoreGoesOnWithTheBalance)
{
    aplicacion("ZZ", "0098", "00000001", "A", "110301001", "10");
    // Two answers are queued, one for each box.
    dialogs_->answer(vb::Ignore).answer(vb::Ignore);

    EXPECT_TRUE(genera());

    ASSERT_EQ(dialogs_->shown().size(), 2u);
    for (const ui::ShownBox &b : dialogs_->shown()) {
        EXPECT_EQ(b.prompt.rfind("Ha ocurrido el Siguiente Error (3021)", 0), 0u) << b.prompt;
        // The title must end with the routine's name, the notice text and " - 2 ".
        const std::string fin = "GeneraAuxiliarRecibo_PagoCobranza Aviso al operador!!! - 2 ";
        ASSERT_GE(b.title.size(), fin.size());
        EXPECT_EQ(b.title.substr(b.title.size() - fin.size()), fin) << b.title;
    }
    std::vector<Fila> f = filas();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]["COLUMNA1"], Nulo);
    EXPECT_EQ(f[0]["COLUMNA9"], Nulo);
    EXPECT_EQ(f[0]["COLUMNA11"], "0");
    EXPECT_EQ(f[0]["COLUMNA3"], "10,00");
}

// The first application stores its row; the second, with no voucher, asks once, and Abort makes
// genera() return false while the row already written stays and the formulas are left as they
// were.
TEST_F(ReciboTest, AbortEndsTheRunKeepingStoredRows)
{
    comprobante("FC", "009800000001A", "V", "110301001", "2024-03-01", "10");
    aplicacion("FC", "0098", "00000001", "A", "110301001", "10");
    aplicacion("ZZ", "0098", "00000001", "A", "110301001", "10");
    dialogs_->answer(vb::Abort);
    const std::vector<std::string> antes = formulas_;

    EXPECT_FALSE(genera());

    EXPECT_EQ(dialogs_->shown().size(), 1u);
    std::vector<Fila> f = filas();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]["COLUMNA2"], "FC-009800000001A");
    EXPECT_EQ(formulas_, antes);
}

// A statement the database refuses (here the balance look-up, the view
// lacking its column) is told in the routine's box like any failure: Ignore
// goes on with the next statement and the build ends whole; Abort ends it.
TEST_F(ReciboTest, RefusedStatementIsToldAndTheAnswerDecides)
{
    comprobante("FC", "009800000001A", "V", "110301001", "2024-03-01", "10");
    aplicacion("FC", "0098", "00000001", "A", "110301001", "10");
    // The view is rebuilt without its balance column, so the balance look-up statement fails.
    sql().exec("DROP VIEW VE_SALDOAPLICACION; CREATE VIEW VE_SALDOAPLICACION AS SELECT CUENTA, TCO_ORIGEN, "
               "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION");
    struct Caso
    {
        int respuesta;
        bool completa;
        std::size_t filas;
    };
    // Ignore gives one row whose balance is "0"; Abort leaves no row and makes the build return
    // false.
    for (const Caso &c : {Caso{vb::Ignore, true, 1}, Caso{vb::Abort, false, 0}}) {
        SCOPED_TRACE(c.respuesta);
        // The fixture is shared by both passes, so the first pass's box is cleared before the
        // second.
        dialogs_->clearShown();
        dialogs_->answer(c.respuesta);

        EXPECT_EQ(genera(), c.completa);

        ASSERT_EQ(dialogs_->shown().size(), 1u);
        const ui::ShownBox &b = dialogs_->last();
        EXPECT_EQ(b.prompt.rfind("Ha ocurrido el Siguiente Error (-2147217900)", 0), 0u) << b.prompt;
        EXPECT_NE(b.prompt.find("SALDO"), std::string::npos) << b.prompt;
        EXPECT_NE(b.title.find("GeneraAuxiliarRecibo_PagoCobranza"), std::string::npos) << b.title;
        std::vector<Fila> f = filas();
        ASSERT_EQ(f.size(), c.filas);
        if (c.filas > 0) {
            EXPECT_EQ(f[0]["COLUMNA9"], "10,00");
            EXPECT_EQ(f[0]["COLUMNA11"], "0");
        }
    }
}

// The apostrophes go in the workstation key and in the account. The stale row, quoted by hand with
// a doubled quote, must be replaced by the receipt's row.
TEST_F(ReciboTest, ApostrophesInAccountAndWorkstationStayValues)
{
    data::loginValues().gPuesto = "PC'1|OPERADOR";
    sql().exec("INSERT INTO AUX_MV_CPTE (USUARIO, TC) VALUES ('PC''1|OPERADOR', 'viejo')");
    comprobante("FC", "009800000001A", "V", "O'X", "2024-03-01", "10");
    // A second header for the same voucher, on another account with complemento 1; the expected
    // date and amount show that it is not the one read.
    sql().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ORIGEN, CUENTA, FECHA, IMPORTE) "
               "VALUES ('FC', '009800000001A', 1, 'V', 'OTRA', '2024-03-09', 99)");
    aplicacion("FC", "0098", "00000001", "A", "O'X", "10");

    // The account is passed with spaces around it, and the voucher of account "O'X" is still
    // found.
    EXPECT_TRUE(genera("CB", " O'X "));

    EXPECT_TRUE(dialogs_->shown().empty());
    std::vector<Fila> f = filas("PC'1|OPERADOR");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]["TC"], "CB");
    EXPECT_EQ(f[0]["COLUMNA1"], "01/03/2024");
    EXPECT_EQ(f[0]["COLUMNA9"], "10,00");
}

} // namespace
} // namespace recibotest
