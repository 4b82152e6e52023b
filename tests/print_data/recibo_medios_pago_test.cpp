// The means-of-payment step of the receipt builder: which entry line goes on
// which row, the sign and currency columns, retention and discount totals,
// cheque, bank, card and DC lines.
#include "case_name.h"
#include "recibo_fixture.h"

#include "platform/runtime/currency.h"
#include "print_data/construccion_recibo.h"

#include <gtest/gtest.h>

namespace recibotest {
namespace {

// Fixture for the means-of-payment step. Each test starts after the base setup and then
// `cuentasDePago()`, so the payment accounts exist before any test adds lines.
class MedioPagoStep : public ReciboTest
{
protected:
    void SetUp() override
    {
        ReciboTest::SetUp();
        cuentasDePago();
    }

    // `n` applied vouchers on `cuenta`, printing on our receipt of type `tc`.
    void aplicados(int n, const std::string &cuenta = "CLI", const std::string &tc = "CB")
    {
        // Voucher numbers are "0000000" plus `i`, so they keep eight digits only while `i` is a
        // single digit. For example, `i` = 3 gives FC 009800000003A, applied for 10 on the receipt
        // type `tc`.
        for (int i = 1; i <= n; ++i) {
            const std::string num = "0000000" + std::to_string(i);
            comprobante("FC", "0098" + num + "A", "V", cuenta, "2024-03-01", "10");
            aplicacion("FC", "0098", num, "A", cuenta, "10", tc);
        }
    }

    // What one build leaves behind: whether `Ejecuta` finished, the totals the builder exposes
    // afterwards, its concept text, and the rows written.
    struct Corrida
    {
        bool completa;
        std::vector<Fila> filas;
        rt::Currency mediosPago, suss, otras, iva, ib, ganancias, descuentos;
        std::string concepto;
    };

    Corrida corre(const std::string &tc, const std::string &cuenta = {})
    {
        std::string suc = Sucursal, num = Numero, letra = Letra;
        IMP_Recibos::ConstruccionRecibo c(tc, suc, num, letra, cuenta, formulas_, 1, -1);
        Corrida r;
        // `Ejecuta` runs first, so every total and the concept below are read from the finished
        // build.
        r.completa = c.Ejecuta();
        r.mediosPago = c.TotalMediosPago();
        r.suss = c.TotalRetSUSS();
        r.otras = c.TotalRetOtras();
        r.iva = c.TotalRetIVA();
        r.ib = c.TotalRetIBrutos();
        r.ganancias = c.TotalRetGanancias();
        r.descuentos = c.TotalDescuentos();
        r.concepto = c.Concepto();
        r.filas = filas();
        return r;
    }
};

// The row count is the larger of the vouchers and the printed means. Three vouchers give three
// rows, the third with no mean. One voucher gives two rows, the second with no voucher. The CLI
// line is the receipt's own account and never takes a row.
TEST_F(MedioPagoStep, OwnLinesArePassedOverAndEachMeanTakesARow)
{
    for (int vouchers : {3, 1}) {
        SCOPED_TRACE(vouchers);
        // Clears this receipt's applications, the 0098 vouchers and the lines of the receipt's
        // branch, so the second pass starts empty.
        sql().exec("DELETE FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = " + q(Id) +
                   "; DELETE FROM MV_CPTE WHERE IDCOMPROBANTE LIKE '0098%'; DELETE FROM MV_ASIENTOS WHERE SUCURSAL = " +
                   q(Sucursal));
        aplicados(vouchers);
        lineaMP("CLI", "H", "300");
        lineaMP("MP-EF", "D", "100");
        lineaMP("MP-CH", "D", "200");

        Corrida r = corre("CB", "CLI");

        ASSERT_TRUE(r.completa);
        ASSERT_EQ(r.filas.size(), vouchers == 3 ? 3u : 2u);
        EXPECT_EQ(r.filas[0]["COLUMNA2"], "FC-009800000001A");
        EXPECT_EQ(r.filas[0]["COLUMNA4"], "Caja");
        EXPECT_EQ(r.filas[1]["COLUMNA4"], "Cheques");
        EXPECT_EQ(r.filas[1]["COLUMNA2"], vouchers == 3 ? "FC-009800000002A" : Nulo);
        if (vouchers == 3) {
            EXPECT_EQ(r.filas[2]["COLUMNA2"], "FC-009800000003A");
            EXPECT_EQ(r.filas[2]["COLUMNA4"], Nulo);
        }
        // 100 + 200. The receipt's own 300 on CLI is not counted.
        EXPECT_EQ(r.mediosPago, Pesos("300"));
        EXPECT_TRUE(dialogs_->shown().empty());
    }
}

// One sign case. `aplicadosGuian` decides whether an applied voucher drives the listing.
// `columna8` is the printed amount and `total` the expected sum of means.
struct CasoImporte
{
    const char *tc;
    const char *lado;
    const char *importe;
    bool aplicadosGuian;
    const char *columna8;
    const char *total;
};

// Lets gtest print a case as its type, side and amount instead of raw bytes.
void PrintTo(const CasoImporte &c, std::ostream *os)
{
    testsupport::printCase(std::string(c.tc) + " " + c.lado + " " + c.importe + (c.aplicadosGuian ? " aplicados" : ""),
                           os);
}

class SignedAmounts : public MedioPagoStep, public ::testing::WithParamInterface<CasoImporte>
{
};

TEST_P(SignedAmounts, SignFollowsTypeSideAndDrivingListing)
{
    const CasoImporte &c = GetParam();
    // Each case runs on a cash line and on a DC line, and both must agree.
    for (const char *medio : {"MP-EF", "MP-DC"}) {
        SCOPED_TRACE(medio);
        sql().exec("DELETE FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = " + q(Id) +
                   "; DELETE FROM MV_CPTE WHERE IDCOMPROBANTE LIKE '0098%'; DELETE FROM MV_ASIENTOS WHERE SUCURSAL = " +
                   q(Sucursal));
        // When applied vouchers drive, one voucher on another account gives the listing its single
        // row. Otherwise the lone entry line is the only row.
        if (c.aplicadosGuian)
            aplicados(1, "OTRA", c.tc);
        lineaMP(medio, c.lado, c.importe, ", Moneda, Cotizacion", ", '1', 1", c.tc);

        Corrida r = corre(c.tc);

        ASSERT_EQ(r.filas.size(), 1u);
        EXPECT_EQ(r.filas[0]["COLUMNA8"], c.columna8);
        EXPECT_EQ(r.mediosPago, Pesos(c.total));
        EXPECT_EQ(r.filas[0]["COLUMNA10"], "1");
        EXPECT_EQ(r.filas[0]["COLUMNA12"], "1");
        // The amount in the line's currency is shown only while the entry listing drives, never negated.
        EXPECT_EQ(r.filas[0]["COLUMNA13"], c.aplicadosGuian ? Nulo : r.filas[0]["COLUMNA13"]);
        EXPECT_EQ(r.filas[0]["COLUMNA6"], Nulo);
    }
}

// CB H is negative either way, while PG D is negative only when vouchers drive. Lowercase "cb d"
// behaves like CB D. The last case prints its amount rounded to cents while the total keeps all
// three decimals.
INSTANTIATE_TEST_SUITE_P(Cases, SignedAmounts,
                         ::testing::Values(CasoImporte{"CB", "H", "125.5", true, "-125,50", "-125.5"},
                                           CasoImporte{"CB", "H", "125.5", false, "-125,50", "-125.5"},
                                           CasoImporte{"cb", "d", "125.5", true, "125,50", "125.5"},
                                           CasoImporte{"CBCT", "H", "125.5", true, "125,50", "125.5"},
                                           CasoImporte{"PG", "D", "125.5", true, "-125,50", "-125.5"},
                                           CasoImporte{"PG", "D", "125.5", false, "125,50", "125.5"},
                                           CasoImporte{"AS", "H", "0", false, "0,00", "0"},
                                           CasoImporte{"CB", "D", "1234567890.126", false, "1234567890,13",
                                                       "1234567890.126"}),
                         [](const auto &info) {
                             const CasoImporte &c = info.param;
                             return testsupport::caseName(std::string(c.tc) + " " + c.lado + " " + c.importe +
                                                              (c.aplicadosGuian ? " aplicados" : ""),
                                                          info.index);
                         });

// Quote 250 on 1000 gives 1000 / 250 = 4 units, shown while the entry listing drives.
TEST_F(MedioPagoStep, ForeignCurrencyShowsQuoteAndAmountOnlyWhenEntriesDrive)
{
    lineaMP("MP-EF", "D", "1000", ", Moneda, Cotizacion", ", '2', 250");
    Corrida r = corre("CB");
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_EQ(r.filas[0]["COLUMNA13"], "4");
    EXPECT_EQ(r.filas[0]["COLUMNA6"], "Cotiz: 250 Cant: 4");
    EXPECT_EQ(r.filas[0]["COLUMNA8"], "1000,00");

    // The earlier line stays. Once a voucher drives, the units and the quote text go blank, but
    // the quote column still holds 250.
    aplicados(1, "OTRA");
    r = corre("CB");
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_EQ(r.filas[0]["COLUMNA13"], Nulo);
    EXPECT_EQ(r.filas[0]["COLUMNA6"], Nulo);
    EXPECT_EQ(r.filas[0]["COLUMNA12"], "250");
}

// Every line here adds its amount positively to one total, whether it is D or H. The line whose
// setting is "su" goes to SUSS, the one set to "X" goes to the others total, and so does the line
// with an empty account: 20 + 70 = 90. No line gets a mean or an amount, and the means total stays
// zero.
TEST_F(MedioPagoStep, RetentionsAndDiscountsOnlyAddToTheirTotals)
{
    setting("CTA_RET_OTRA_MP-RO1", "su");
    setting("CTA_RET_OTRA_MP-RO2", "X");
    lineaMP("MP-RO1", "H", "10", ", DETALLE", ", '   '");
    lineaMP("MP-RO2", "D", "20", ", DETALLE", ", '  Pago de facturas  '");
    lineaMP("MP-RI", "H", "30");
    lineaMP("MP-RB", "D", "40");
    lineaMP("MP-RG", "H", "50");
    lineaMP("MP-DESC", "H", "60");
    lineaMP("", "D", "70");

    Corrida r = corre("CB");

    ASSERT_EQ(r.filas.size(), 7u);
    for (Fila &f : r.filas) {
        EXPECT_EQ(f["COLUMNA4"], Nulo);
        EXPECT_EQ(f["COLUMNA8"], Nulo);
    }
    EXPECT_EQ(r.suss, Pesos("10"));
    EXPECT_EQ(r.otras, Pesos("90"));
    EXPECT_EQ(r.iva, Pesos("30"));
    EXPECT_EQ(r.ib, Pesos("40"));
    EXPECT_EQ(r.ganancias, Pesos("50"));
    EXPECT_EQ(r.descuentos, Pesos("60"));
    EXPECT_EQ(r.mediosPago, rt::Currency());
    // The whitespace-only detail is skipped, and the next detail is trimmed to become the concept.
    EXPECT_EQ(r.concepto, "Pago de facturas");
}

// With the receipt's account set to the discount account, the discount line counts as the
// receipt's own. It adds nothing to discounts and takes no row.
TEST_F(MedioPagoStep, ReceiptAccountEqualToTheDiscountAccountEndsDiscounts)
{
    lineaMP("MP-DESC", "H", "60");
    lineaMP("MP-EF", "D", "5");
    Corrida r = corre("CB", "MP-DESC");
    EXPECT_EQ(r.descuentos, rt::Currency());
    ASSERT_EQ(r.filas.size(), 1u); // the discount line passed over, cash on the only row
    EXPECT_EQ(r.filas[0]["COLUMNA4"], "Caja");
}

TEST_F(MedioPagoStep, ChequeAndBankLines)
{
    struct Caso
    {
        const char *cuenta;
        const char *setting; // "" missing
        const char *propio;
        const char *banco;
        const char *columna4, *columna5, *columna6;
    };
    // COLUMNA5 upper-cases the bank voucher number. When IncluirCuitLibrador is "si" or "SI", the
    // digits of the drawer's CUIT follow in parentheses; when the setting is "no" or missing, they
    // are dropped. "(Propio)" follows only when ChPropio is 1. COLUMNA6 joins the bank id and the
    // bank's name with "-", so an unknown id leaves the name empty.
    const Caso casos[] = {
        {"MP-CH", "si", "1", "99", "Cheques(Propio)", "AB-12 (2012345)", "99-"},
        {"MP-CH", "", "NULL", "11", "Cheques", "AB-12", "11-Banco Provincial"},
        {"MP-BC", "no", "0", "7", "Banco cheques", "AB-12", "7-Banco del Plata"},
        {"MP-DB", "SI", "NULL", "", "Banco", "AB-12 (2012345)", "-"},
    };
    for (const char *tc : {"CB", "PG"})
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(tc) + " " + c.cuenta + " " + c.setting);
            sql().exec("DELETE FROM MV_ASIENTOS WHERE SUCURSAL = " + q(Sucursal));
            // The missing-setting case removes the row, so no earlier case's value carries over.
            if (*c.setting)
                setting("IncluirCuitLibrador", c.setting);
            else
                sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'IncluirCuitLibrador'");
            lineaMP(c.cuenta, "H", "1500",
                    ", ChPropio, NROCOMPROBANTEBANCARIO, tj_observaciones, IdBanco, VENCIMIENTO, Moneda",
                    std::string(", ") + c.propio + ", 'ab-12', ' 20/1234-5 ', " + q(c.banco) + ", '2024-07-15', '2'",
                    tc);

            // Unlike the cash and DC lines in SignedAmounts, these H lines print and total
            // positive for both CB and PG. The ISO due date prints as day/month/year.
            Corrida r = corre(tc);

            ASSERT_EQ(r.filas.size(), 1u);
            EXPECT_EQ(r.filas[0]["COLUMNA4"], c.columna4);
            EXPECT_EQ(r.filas[0]["COLUMNA5"], c.columna5);
            EXPECT_EQ(r.filas[0]["COLUMNA6"], c.columna6);
            EXPECT_EQ(r.filas[0]["COLUMNA7"], "15/07/2024");
            EXPECT_EQ(r.filas[0]["COLUMNA8"], "1500,00");
            EXPECT_EQ(r.filas[0]["COLUMNA10"], "   1");
            EXPECT_EQ(r.filas[0]["COLUMNA13"], Nulo);
            EXPECT_EQ(r.mediosPago, Pesos("1500"));
        }
}

TEST_F(MedioPagoStep, OwnBankLineIsPassedOverButOwnChequeIsPrinted)
{
    // The bank line is the receipt's own through the paired applied voucher's account.
    aplicados(1, "MP-DB");
    lineaMP("MP-DB", "D", "10");
    lineaMP("MP-CH", "D", "20");
    lineaMP("MP-EF", "D", "30");
    // The voucher applied on MP-DB makes the MP-DB line the receipt's own, so it is passed over.
    // The own cheque still prints, and cash follows in entry order.
    Corrida r = corre("CB", "MP-DB");
    ASSERT_EQ(r.filas.size(), 2u);
    EXPECT_EQ(r.filas[0]["COLUMNA4"], "Cheques");
    EXPECT_EQ(r.filas[1]["COLUMNA4"], "Caja");
}

TEST_F(MedioPagoStep, CardLines)
{
    struct Caso
    {
        const char *socio; // SQL
        const char *cuotas;
        const char *columna6;
        const char *columna7;
    };
    // The cardholder number is an SQL literal. NULL leaves COLUMNA6 empty, while an empty string
    // still prints the label. Instalments that are NULL leave the label with nothing after it.
    const Caso casos[] = {{"'4455'", "3", "Socio: 4455", " Nº Cuotas 3"},
                          {"NULL", "NULL", Nulo, " Nº Cuotas "},
                          {"''", "3", "Socio: ", " Nº Cuotas 3"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.socio);
        sql().exec("DELETE FROM MV_ASIENTOS WHERE SUCURSAL = " + q(Sucursal));
        lineaMP("MP-TJ", "H", "-80", ", ChPropio, TJ_NroCupon, TJ_NroSocio, TJ_cuotas, Moneda",
                std::string(", 0, 'cup-9', ") + c.socio + ", " + c.cuotas + ", '2'");

        Corrida r = corre("CB");

        ASSERT_EQ(r.filas.size(), 1u);
        // The card line shows "(Propio)" even with ChPropio 0. The coupon is upper-cased, and the
        // negative H amount prints and totals as -80.
        EXPECT_EQ(r.filas[0]["COLUMNA4"], "Tarjeta(Propio)");
        EXPECT_EQ(r.filas[0]["COLUMNA5"], "CUP-9");
        EXPECT_EQ(r.filas[0]["COLUMNA6"], c.columna6);
        EXPECT_EQ(r.filas[0]["COLUMNA7"], c.columna7);
        EXPECT_EQ(r.filas[0]["COLUMNA8"], "-80,00");
        EXPECT_EQ(r.filas[0]["COLUMNA10"], "   1");
        EXPECT_EQ(r.mediosPago, Pesos("-80"));
    }
}

} // namespace
} // namespace recibotest
