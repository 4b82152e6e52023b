// The receipt builder's last sections on a fresh copy of the demo database:
// related-voucher rows, page filling and copies per page, retentions read
// from the receipt's header and the formula texts of the receipt's report.
#include "recibo_fixture.h"

#include "case_name.h"
#include "data/login_values.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/strings.h"
#include "print_data/construccion_recibo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace recibotest {
namespace {

// Fixture for the receipt's closing sections. Its helpers seed applications, related applications
// and header rows for the receipt `Id`, then read back the AUX_MV_CPTE rows or the SQL statements
// the builder sent.
class Totales : public ReciboTest
{
protected:
    // The base SetUp runs first so the demo database is fresh before accounts and settings are
    // added.
    void SetUp() override
    {
        ReciboTest::SetUp();
        cuentasDePago();
        // Marks the other-retention account MP-RO1 as SUSS. An MP-RO1 line of 7 then shows as
        // Prm_RetSUSS '7,00' rather than among the other retentions.
        setting("CTA_RET_OTRA_MP-RO1", "SU");
    }

    // An application that voucher `tc` `id` makes on account `cuenta`,
    // printing on our receipt as `tcPrint`.
    void relacionada(const std::string &tc, const std::string &id, const std::string &importe,
                     const std::string &tcPrint, const std::string &cuenta = "CLI")
    {
        // `id` is split into branch, number and letter: "000100000123A" becomes "0001",
        // "00000123", "A". Every row has the same origin, FC 0098-00000001-A, which is the first
        // voucher `aplicados` creates, so the builder groups them with it. `importe` goes in
        // unquoted as a numeric literal.
        sql().exec("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                   "NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES (" +
                   q(tc) + ", " + q(id.substr(0, 4)) + ", " + q(id.substr(4, 8)) + ", " + q(id.substr(12)) +
                   ", 'FC', '0098', '00000001', 'A', " + q(cuenta) + ", " + importe + ", " + q(tcPrint) + ", " + q(Id) +
                   ")");
    }

    // `n` applied vouchers of `importe` each (voucher amount `importeCpte`), printing on our receipt.
    void aplicados(int n, const std::string &tc, const std::string &importe = "10",
                   const std::string &importeCpte = "10")
    {
        // Numbers run from 1 to `n`, so the first voucher matches the origin that `relacionada`
        // uses.
        for (int i = 1; i <= n; ++i) {
            // The extra "0" for i < 10 keeps the number at eight digits: 1 gives "00000001" and 12
            // gives "00000012". This holds for n up to 99.
            const std::string num = "000000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            // Each applied voucher needs its own header in MV_CPTE carrying `importeCpte`.
            // `aplicacion` then applies `importe` of it, printing under `tc`.
            comprobante("FC", "0098" + num + "A", "V", "CLI", "2024-03-01", importeCpte);
            aplicacion("FC", "0098", num, "A", "CLI", importe, tc);
        }
    }

    // Our receipt's own header row, with its retentions and discount.
    void cabecera(const std::string &tc, const std::string &gan, const std::string &iva, const std::string &ibr,
                  const std::string &desc, const std::string &suss)
    {
        // The header's own IMPORTE is 0. The retention and discount values are inserted as raw SQL
        // literals, so callers pass numbers as text.
        sql().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, IMPORTE, RETGAN_Importe, "
                   "RETIVA_Importe, RETIBR_Importe, ImpDescuento1, retsuss_importe) VALUES (" +
                   q(tc) + ", " + q(Id) + ", 'V', 'CLI', '2024-05-02', 0, " + gan + ", " + iva + ", " + ibr + ", " +
                   desc + ", " + suss + ")");
    }

    // Keeps one copy's rows: TIPO is "1" for the first copy and "2", "3"… for the copies made from
    // it.
    std::vector<Fila> filasTipo(const std::string &tipo, const std::string &puesto = ledgertest::Puesto)
    {
        std::vector<Fila> out;
        for (const Fila &f : filas(puesto))
            if (f.at("TIPO") == tipo)
                out.push_back(f);
        return out;
    }

    // `rfind(inicio, 0) == 0` is a prefix test, and the first statement that matches wins. The
    // returned pointer points into `enviadas` and is only valid while that vector is left
    // unchanged.
    const std::string *sentencia(const std::vector<std::string> &enviadas, const std::string &inicio)
    {
        for (const std::string &s : enviadas)
            if (s.rfind(inicio, 0) == 0)
                return &s;
        return nullptr;
    }
};

// ---- related vouchers ----

TEST_F(Totales, RelatedVouchersOfTheFamilyGetRowsOfTheirOwnAndCountAsPayments)
{
    // Lower-case "cb" still selects the collection family: NC, CB and CBCT are listed, while the
    // payment-family NCC is not.
    aplicados(1, "cb");
    relacionada("NC", "000100000123A", "100", "cb");
    relacionada("CB", "000200000456X", "200", "cb");
    relacionada("CBCT", "000300000789X", "300", "cb");
    relacionada("NCC", "000400000001A", "400", "cb"); // a payment-family type: not listed

    std::string tc = "cb", suc = Sucursal, num = Numero, letra = Letra;
    // The arguments are one copy and -1 lines per page, so these results have no blank rows and no
    // copies.
    IMP_Recibos::ConstruccionRecibo c(tc, suc, num, letra, "", formulas_, 1, -1);
    ASSERT_TRUE(c.Ejecuta());

    // Only the listed related amounts count: 100 + 200 + 300 = 600. NCC's 400 is left out.
    EXPECT_EQ(c.TotalMediosPago(), Pesos("600"));
    EXPECT_EQ(formulas_.at(5), "Prm_ImporteMP = '600,00'");
    std::vector<Fila> f = filas();
    // The loop's one row (the receipt's own application, grouped with the
    // related ones by their common origin voucher), then the related rows.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0]["COLUMNA2"], "FC-009800000001A");
    std::vector<Fila> rel(f.begin() + 1, f.end());
    // The related rows' order is not part of the check. They are sorted by their amount text,
    // which orders correctly here because every amount has the same width.
    std::sort(rel.begin(), rel.end(), [](const Fila &a, const Fila &b) { return a.at("COLUMNA8") < b.at("COLUMNA8"); });
    const std::vector<std::vector<std::string>> esperadas = {{"NC", "NC 000100000123A", "100,00"},
                                                             {"CB", "CB 000200000456X", "200,00"},
                                                             {"CBCT", "CBCT 000300000789X", "300,00"}};
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        SCOPED_TRACE(esperadas[i][0]);
        Fila &r = rel[i];
        EXPECT_EQ(r["USUARIO"], ledgertest::Puesto);
        EXPECT_EQ(r["TC"], "cb");
        EXPECT_EQ(r["IDCOMPROBANTE"], Id);
        EXPECT_EQ(r["IDCOMPLEMENTO"], "0");
        EXPECT_EQ(r["TIPO"], "1");
        EXPECT_EQ(r["COLUMNA4"], esperadas[i][0]);
        EXPECT_EQ(r["COLUMNA6"], esperadas[i][1]);
        EXPECT_EQ(r["COLUMNA8"], esperadas[i][2]);
        // COLUMNA10 holding "   1" marks a related-voucher row. The other tests use it to tell
        // these rows apart from the applied ones.
        EXPECT_EQ(r["COLUMNA10"], "   1");
        for (const char *vacia : {"COLUMNA1", "COLUMNA2", "COLUMNA3", "COLUMNA5", "COLUMNA7", "COLUMNA9", "COLUMNA11",
                                  "COLUMNA12", "COLUMNA13"})
            EXPECT_EQ(r[vacia], Nulo) << vacia;
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Totales, ListingStatementsFollowTheFamilyAndEscapeTheirValues)
{
    struct Caso
    {
        const char *tc;
        const char *cuenta;
        const char *esperada; // empty: no listing statement at all
    };
    // Cases: "cb" lists the collection family with no account clause. "Pg" lists the payment
    // family, and its account " o'brien " is trimmed with the apostrophe doubled. A blank account
    // adds no clause. IBR and " CB" produce no listing statement at all.
    const std::vector<Caso> casos = {
        {"cb", "",
         "SELECT * FROM MV_APLICACION WHERE TC_PRINT = 'cb' AND IDCOMPROBANTE_PRINT = '009900000077X' AND "
         "(TC = 'NC' OR TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP')  AND (TC + IDCOMPROBANTE <> "
         "'cb009900000077X') ORDER BY IDCOMPROBANTE_PRINT"},
        {"Pg", " o'brien ",
         "SELECT * FROM MV_APLICACION WHERE TC_PRINT = 'Pg' AND IDCOMPROBANTE_PRINT = '009900000077X' AND (TC = 'NCC' "
         "OR TC = 'NCCP' OR TC = 'ND' OR TC = 'FC'  OR TC = 'PG' OR TC = 'OPG' OR TC = 'CJA' OR TC = 'CC' OR TC = "
         "'RC')  AND CUENTA = 'o''brien'  AND (TC + IDCOMPROBANTE <> 'Pg009900000077X') ORDER BY IDCOMPROBANTE_PRINT"},
        {"CBFP", "   ",
         "SELECT * FROM MV_APLICACION WHERE TC_PRINT = 'CBFP' AND IDCOMPROBANTE_PRINT = '009900000077X' "
         "AND (TC = 'NC' OR TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP')  AND (TC + IDCOMPROBANTE <> "
         "'CBFP009900000077X') ORDER BY IDCOMPROBANTE_PRINT"},
        {"IBR", "", ""},
        {" CB", "", ""}, // the family is chosen by the code as passed
    };
    // The applied voucher's header is looked up with the account filter too.
    comprobante("FC", "009800000001A", "V", "O'BRIEN", "2024-03-01", "10");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tc);
        // Each case starts with only its own applied row, so earlier cases leave nothing behind.
        sql().exec("DELETE FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = " + q(Id));
        // The applied row is stored under the trimmed code. " CB" still has rows to build from,
        // and only the code as passed decides whether there is a listing.
        aplicacion("FC", "0098", "00000001", "A", "CLI", "10", rt::Trim(c.tc));
        // A reference to the fixture's record of sent statements, which the builder appends to as
        // it runs.
        std::vector<std::string> &enviadas = this->enviadas();
        // Cleared before each build, so the listing found belongs to this case only.
        enviadas.clear();
        EXPECT_TRUE(genera(c.tc, c.cuenta));
        const std::string *s = sentencia(enviadas, "SELECT * FROM MV_APLICACION");
        if (*c.esperada) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(*s, c.esperada);
        } else {
            EXPECT_EQ(s, nullptr);
        }
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Totales, OnlyTheFamilyOtherThanTheReceiptAndTheAccountAreListed)
{
    struct Caso
    {
        const char *tc;
        const char *cuenta;
        std::vector<std::string> listados; // COLUMNA6 of the related rows
    };
    // Related applications of every kind on two accounts, all printing on our receipt.
    const std::vector<Caso> casos = {
        {"PG", "", {"FC 000100000002A", "NCC 000100000001A", "NCC 000100000003A"}},
        {"PG", "CLI", {"FC 000100000002A", "NCC 000100000001A"}},
        {"CB", "", {"CBFP 000100000005X", "NC 000100000004A"}},
        {"IBR", "", {}},
        {"GAN", "", {}},
    };
    // The applied voucher's header sits on CLI, so the CLI account filter still finds it.
    comprobante("FC", "009800000001A", "V", "CLI", "2024-03-01", "10");
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tc) + "/" + c.cuenta);
        // Both tables are emptied so each case counts only the rows of its own build.
        sql().exec("DELETE FROM MV_APLICACION; DELETE FROM AUX_MV_CPTE");
        // An applied row under each of the four codes, so every build has a listing to drive it
        // whatever `c.tc` is.
        for (const char *tc : {"PG", "CB", "IBR", "GAN"})
            aplicacion("FC", "0098", "00000001", "A", "CLI", "10", tc);
        const std::string tcPrint = c.tc;
        relacionada("NCC", "000100000001A", "1", tcPrint);
        relacionada("FC", "000100000002A", "2", tcPrint);
        // NCC 3 is on account OTRA: PG with account CLI drops it, while PG without an account
        // lists it.
        relacionada("NCC", "000100000003A", "3", tcPrint, "OTRA");
        relacionada("NC", "000100000004A", "4", tcPrint);
        relacionada("CBFP", "000100000005X", "5", tcPrint);
        relacionada("IBR", "000100000006X", "6", tcPrint);

        EXPECT_TRUE(genera(c.tc, c.cuenta));

        std::vector<std::string> listados;
        // Only related rows carry "   1" in COLUMNA10. Sorting makes the comparison ignore the
        // order in which they were written.
        for (const Fila &f : filas())
            if (f.at("COLUMNA10") == "   1")
                listados.push_back(f.at("COLUMNA6"));
        std::sort(listados.begin(), listados.end());
        EXPECT_EQ(listados, c.listados);
    }
}

TEST_F(Totales, NoRelatedVoucherAddsNoRow)
{
    // Two applied vouchers and no related application give exactly the two applied rows.
    aplicados(2, "CB");
    std::vector<std::string> &enviadas = this->enviadas();
    EXPECT_TRUE(genera("CB"));
    EXPECT_EQ(filas().size(), 2u);
    EXPECT_NE(sentencia(enviadas, "SELECT * FROM MV_APLICACION"), nullptr); // the listing was still read
    // With no related row, the means-of-payment total stays 0 and its text shows '0,00'.
    EXPECT_EQ(formulas_.at(5), "Prm_ImporteMP = '0,00'");
}

// ---- a listing whose move fails ----

// The builder with every move of one listing failing, as a provider that
// lost its connection would make it fail; the listing is told by the start
// of its statement.
class MueveFallando : public IMP_Recibos::ConstruccionRecibo
{
public:
    // Always builds our fixture receipt, with no account, one copy and -1 lines per page.
    // `listado` is the statement prefix whose moves fail.
    MueveFallando(const std::string &tc, std::vector<std::string> &formulas, std::string listado)
        : ConstruccionRecibo(tc, Sucursal, Numero, Letra, "", formulas, 1, -1), listado_(std::move(listado))
    {
    }

protected:
    // Throws a provider error on every move of the listing whose source starts with `listado_`,
    // and leaves every other listing to the base move.
    void MueveSiguiente(adodb::Recordset &rs) override
    {
        if (rs.source().rfind(listado_, 0) == 0)
            throw rt::Error(-2147467259, "Error no especificado", "Proveedor");
        ConstruccionRecibo::MueveSiguiente(rs);
    }

private:
    std::string listado_;
};

TEST_F(Totales, AnIgnoredFailedMoveEndsThatListingKeepingItsRows)
{
    struct Caso
    {
        const char *caso;
        const char *listado; // start of the statement of the listing whose moves fail
        std::function<void()> prepara;
        std::size_t filas;
        const char *aplicado, *mediosPago;
    };
    // In the related case, the first related row (100) is read before its move fails. So two rows
    // remain and the means-of-payment total is 100, while the 200 row is lost.
    const std::vector<Caso> casos = {
        {"related listing", "SELECT * FROM MV_APLICACION",
         [this] {
             aplicados(1, "CB");
             relacionada("NC", "000100000123A", "100", "CB");
             relacionada("CB", "000200000456X", "200", "CB");
         },
         // The related applications share the applied voucher's origin: one group.
         2, "310", "100"},
        // The applied listing drives: the row loop ends after its first row.
        {"driving listing", "SELECT CUENTA,TCO_ORIGEN", [this] { aplicados(3, "CB"); }, 1, "10", "0"},
        // The entry listing follows the applied one: later rows carry no means of payment.
        {"listing moved in step", "SELECT * FROM MV_ASIENTOS",
         [this] {
             aplicados(2, "CB");
             lineaMP("MP-EF", "D", "100");
             lineaMP("MP-EF", "D", "200");
         },
         2, "20", "100"},
        // The customer's own line is passed over by the means-of-payment step.
        {"line passed over", "SELECT * FROM MV_ASIENTOS",
         [this] {
             aplicados(1, "CB");
             lineaMP("CLI", "D", "100");
             lineaMP("MP-EF", "D", "100");
         },
         1, "10", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caso);
        // Removes the previous case's applications, ledger lines and applied-voucher headers, so
        // each case is built only from what its `prepara` adds.
        sql().exec("DELETE FROM MV_APLICACION; DELETE FROM MV_ASIENTOS WHERE SUCURSAL = " + q(Sucursal) +
                   "; DELETE FROM MV_CPTE WHERE IDCOMPROBANTE LIKE '0098%'");
        c.prepara();
        // Old boxes are cleared so the count below covers this case alone.
        dialogs_->clearShown();
        // One answer only: a second box would mean the same move failing again.
        dialogs_->answer(vb::Ignore);

        MueveFallando r("CB", formulas_, c.listado);
        bool fin = false;
        // The builder must not let the failure escape. Ignoring it lets Ejecuta finish and return
        // true.
        EXPECT_NO_THROW(fin = r.Ejecuta());
        EXPECT_TRUE(fin);

        // The box's title names the routine that produced the listing,
        // GeneraAuxiliarRecibo_PagoCobranza.
        EXPECT_EQ(dialogs_->shown().size(), 1u);
        for (const ui::ShownBox &b : dialogs_->shown())
            EXPECT_NE(b.title.find("GeneraAuxiliarRecibo_PagoCobranza"), std::string::npos) << b.title;
        EXPECT_EQ(filas().size(), c.filas);
        EXPECT_EQ(r.TotalAplicado(), Pesos(c.aplicado));
        EXPECT_EQ(r.TotalMediosPago(), Pesos(c.mediosPago));
        // The sections after the listing still ran.
        EXPECT_EQ(formulas_.size(), 13u);
        // The size check above is an EXPECT, so this guard keeps index 5 from being read when
        // fewer texts were written.
        if (formulas_.size() > 5) {
            EXPECT_EQ(formulas_[5], "Prm_ImporteMP = '" + std::string(c.mediosPago) + ",00'");
        }
    }
}

// ---- page filling and copies ----

TEST_F(Totales, PageIsFilledWithBlankRowsOnlyBelowTheLinesPerPage)
{
    struct Caso
    {
        std::int32_t items;
        std::size_t blancas;
    };
    // Blank rows fill the page up to the lines per page: 12 - 5 = 7 and 6 - 5 = 1. With 5, 4, 0 or
    // -1 lines per page against five rows, none are added.
    for (const Caso &c : {Caso{12, 7}, Caso{-1, 0}, Caso{0, 0}, Caso{5, 0}, Caso{4, 0}, Caso{6, 1}}) {
        SCOPED_TRACE(c.items);
        sql().exec("DELETE FROM MV_APLICACION; DELETE FROM MV_CPTE WHERE IDCOMPROBANTE LIKE '0098%'");
        aplicados(5, "CB");
        // The same receipt being prepared on another workstation.
        sql().exec("DELETE FROM AUX_MV_CPTE; INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA1) "
                   "VALUES (" +
                   q(ledgertest::OtroPuesto) + ", 'CB', " + q(Id) + ", '1', 'ajena'), (" + q(ledgertest::OtroPuesto) +
                   ", 'CB', " + q(Id) + ", '1', 'ajena')");

        EXPECT_TRUE(genera("CB", "", 1, c.items));

        std::vector<Fila> f = filas();
        // Five applied rows, then the blanks. Blank rows have "  " in COLUMNA4 and null amount
        // columns.
        ASSERT_EQ(f.size(), 5 + c.blancas);
        for (std::size_t i = 5; i < f.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(f[i]["COLUMNA4"], "  ");
            EXPECT_EQ(f[i]["TIPO"], "1");
            EXPECT_EQ(f[i]["TC"], "CB");
            EXPECT_EQ(f[i]["IDCOMPROBANTE"], Id);
            EXPECT_EQ(f[i]["IDCOMPLEMENTO"], "0");
            EXPECT_EQ(f[i]["COLUMNA2"], Nulo);
            EXPECT_EQ(f[i]["COLUMNA8"], Nulo);
        }
        std::vector<Fila> ajenas = filas(ledgertest::OtroPuesto);
        ASSERT_EQ(ajenas.size(), 2u);
        for (Fila &a : ajenas)
            EXPECT_EQ(a["COLUMNA1"], "ajena");
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Totales, FillingAndCopiesKeepApostrophesInTheirValues)
{
    // A type code and a workstation key with an apostrophe: every statement of
    // page filling and copies still finds, counts and writes the right rows.
    data::loginValues().gPuesto = "PC'1|OPERADOR";
    aplicados(2, "C'B");

    std::vector<std::string> &enviadas = this->enviadas();
    // Two applied rows filled to 5 lines give 5 rows in copy 1. Copy 2 repeats them, hence 5 of
    // each TIPO below.
    EXPECT_TRUE(genera("C'B", "", 2, 5));

    EXPECT_TRUE(dialogs_->shown().empty());
    const std::string *conteo = sentencia(enviadas, "SELECT COUNT(*)");
    ASSERT_NE(conteo, nullptr);
    EXPECT_EQ(*conteo, "SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TC = 'C''B' AND IDCOMPROBANTE = '009900000077X' "
                       "AND USUARIO = 'PC''1|OPERADOR'");
    std::map<std::string, int> porTipo;
    for (const Fila &f : filas("PC'1|OPERADOR")) {
        EXPECT_EQ(f.at("TC"), "C'B");
        ++porTipo[f.at("TIPO")];
    }
    EXPECT_EQ(porTipo, (std::map<std::string, int>{{"1", 5}, {"2", 5}}));
}

TEST_F(Totales, BlankRowsFollowTheRowsStoredUnderTheCodeAsPassed)
{
    // An "IBR" certificate: rows stored under the code as passed, counted by it too.
    aplicados(2, "IBR");
    // Two IBR rows plus three blanks make 5. The blanks are counted and written under "IBR" as
    // passed.
    EXPECT_TRUE(genera("IBR", "", 1, 5));
    EXPECT_EQ(filas().size(), 5u);

    // No listing has a row: the build ends before filling anything.
    sql().exec("DELETE FROM MV_APLICACION");
    EXPECT_TRUE(genera("CB", "", 2, 5));
    EXPECT_TRUE(filas().empty());
}

TEST_F(Totales, CopiesRepeatCopyOneWithoutTheCurrencyColumns)
{
    aplicados(5, "CB");
    // A cash line in another currency: COLUMNA12 holds its quote on copy 1.
    lineaMP("MP-EF", "D", "1000", ", Moneda, Cotizacion", ", '2', 250");
    sql().exec("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA1) VALUES (" +
               q(ledgertest::OtroPuesto) + ", 'CB', " + q(Id) + ", '1', 'ajena')");

    // Three copies of 12 lines per page: copy 1 is filled to 12 rows and copies 2 and 3 repeat it.
    EXPECT_TRUE(genera("CB", "", 3, 12));

    std::vector<Fila> uno = filasTipo("1");
    ASSERT_EQ(uno.size(), 12u);
    EXPECT_EQ(uno[0]["COLUMNA12"], "250");
    std::map<std::string, int> otros;
    for (const Fila &f : filas())
        ++otros[f.at("TIPO")];
    EXPECT_EQ(otros, (std::map<std::string, int>{{"1", 12}, {"2", 12}, {"3", 12}}));

    for (const char *tipo : {"2", "3"}) {
        SCOPED_TRACE(tipo);
        std::vector<Fila> esperadas;
        // Each row is taken by value, so changing TIPO and the currency columns builds the
        // expected copy without touching `uno`.
        for (Fila f : uno) {
            f["TIPO"] = tipo;
            f["COLUMNA12"] = Nulo;
            f["COLUMNA13"] = Nulo;
            esperadas.push_back(f);
        }
        std::vector<Fila> copia = filasTipo(tipo);
        // Both sides are sorted, so the copy is compared row for row regardless of the order rows
        // come back in.
        std::sort(copia.begin(), copia.end());
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(copia, esperadas);
    }
    // The other workstation's row of the same receipt is neither copied nor changed.
    std::vector<Fila> ajenas = filas(ledgertest::OtroPuesto);
    ASSERT_EQ(ajenas.size(), 1u);
    EXPECT_EQ(ajenas[0]["TIPO"], "1");
    EXPECT_EQ(ajenas[0]["COLUMNA1"], "ajena");
}

// A copy the database refuses is told in the routine's box: Ignore goes on
// with the next copy and the build ends whole without the refused one; Abort
// ends it there as a failure.
TEST_F(Totales, ARefusedCopyIsToldAndIgnoreGoesOnWithTheNextCopy)
{
    aplicados(3, "CB");
    // The trigger makes the database reject every insert for copy 2, while copies 1 and 3 are
    // still accepted.
    sql().exec("CREATE TRIGGER rechaza_copia BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = '2' BEGIN "
               "SELECT RAISE(ABORT, 'copia rechazada'); END;");
    struct Caso
    {
        int respuesta;
        bool completa;
        std::size_t terceras;
    };
    // With Ignore, copy 3 is still written (3 rows) and the build returns true. With Abort, it
    // stops before copy 3 and returns false.
    for (const Caso &c : {Caso{vb::Ignore, true, 3}, Caso{vb::Abort, false, 0}}) {
        SCOPED_TRACE(c.respuesta);
        dialogs_->clearShown();
        dialogs_->answer(c.respuesta);
        // Two entries set beforehand reveal whether the build rewrote the texts: 13 after a
        // finished build, still 2 after an aborted one.
        formulas_ = {"cero", "uno"};

        EXPECT_EQ(genera("CB", "", 3, -1), c.completa);

        ASSERT_EQ(dialogs_->shown().size(), 1u);
        EXPECT_NE(dialogs_->last().prompt.find("copia rechazada"), std::string::npos) << dialogs_->last().prompt;
        EXPECT_EQ(filasTipo("1").size(), 3u);
        EXPECT_EQ(filasTipo("2").size(), 0u);
        EXPECT_EQ(filasTipo("3").size(), c.terceras);
        // The texts are written only by a build that reached its end.
        EXPECT_EQ(formulas_.size(), c.completa ? 13u : 2u);
    }
}

TEST_F(Totales, NoCopiesForOneOrFewer)
{
    // One copy, zero and a negative count all leave only copy 1's three rows.
    for (std::int32_t copias : {1, 0, -3}) {
        SCOPED_TRACE(copias);
        sql().exec("DELETE FROM MV_APLICACION; DELETE FROM MV_CPTE WHERE IDCOMPROBANTE LIKE '0098%'");
        aplicados(3, "CB");
        EXPECT_TRUE(genera("CB", "", copias, -1));
        EXPECT_EQ(filasTipo("1").size(), 3u);
        EXPECT_EQ(filas().size(), 3u);
    }
}

// ---- formula texts ----

struct LineaCaso
{
    const char *cuenta;
    const char *lado;
    const char *importe;
};

struct CasoFormulas
{
    const char *caso;
    const char *tc;
    std::vector<LineaCaso> lineas;
    // When not null, one applied voucher of this amount is added. When null, only the ledger lines
    // feed the totals.
    const char *aplicado; // nullptr: no applied voucher
    const char *importeCpte;
    // Expected text per index of `formulas_`. Indices that are not listed are not checked.
    std::map<std::size_t, std::string> textos;
};

// Lets the test report show a case by its name rather than by its bytes.
void PrintTo(const CasoFormulas &c, std::ostream *os)
{
    testsupport::printCase(c.caso, os);
}

class FormulaTexts : public Totales, public ::testing::WithParamInterface<CasoFormulas>
{
};

TEST_P(FormulaTexts, TotalsBecomeTheReportsTexts)
{
    const CasoFormulas &c = GetParam();
    if (c.aplicado)
        aplicados(1, c.tc, c.aplicado, c.importeCpte);
    for (const LineaCaso &l : c.lineas)
        lineaMP(l.cuenta, l.lado, l.importe, {}, {}, c.tc);

    EXPECT_TRUE(genera(c.tc));

    ASSERT_EQ(formulas_.size(), 13u);
    // Element 0 is kept as the fixture left it. The builder writes only indices 1 to 12.
    EXPECT_EQ(formulas_[0], "cero");
    for (const auto &[indice, texto] : c.textos)
        EXPECT_EQ(formulas_[indice], texto) << "text " << indice;
    EXPECT_TRUE(dialogs_->shown().empty());
}

// The texts for a receipt whose amounts are all zero. Note that Prm_ImporteAplicado uses a point
// before the cents while the others use a comma.
const std::map<std::size_t, std::string> TextosEnCero = {
    {1, "Prm_ImporteCpte = '0,00'"},  {2, "Prm_ImporteAplicado = '0.00'"},
    {3, "Prm_ImporteSaldo = '0,00'"}, {4, "Prm_ImporteEnLetras = 'Cero Pesos Con 00/100'"},
    {5, "Prm_ImporteMP = '0,00'"},    {6, "Prm_RetGanancias = '0,00'"},
    {7, "Prm_RetIVA = '0,00'"},       {8, "Prm_RetIBrtos = '0,00'"},
    {9, "Prm_RetSUSS = '0,00'"},      {10, "Prm_DescuentosOtorgados = '0,00'"},
    {11, "Prm_Concepto = ''"},
};

// `textos` is taken by value, so TextosEnCero stays unchanged for the next case.
std::map<std::size_t, std::string> conTexto12(std::map<std::size_t, std::string> textos, const std::string &t12)
{
    textos[12] = t12;
    return textos;
}

// Worked cases. An advance is 1000 paid + 50 IVA − 1000 applied = 50, and 1000 + 50 − 1100 = −50
// shows '0'. A collection shows 100 − 200 as '-100,00'. The retentions give IVA 10 + 5 = 15 and a
// TOTAL of 10 + 5 + 7 + 3 + 4 + 2 = 31. For 10.126, the words cut to 12/100 while the money text
// rounds to 10,13.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaTexts,
    ::testing::Values(
        CasoFormulas{"zero collection", "CB", {}, "0", "0", conTexto12(TextosEnCero, "TOTAL =  '0,00'")},
        CasoFormulas{"zero payment", "PG", {}, "0", "0", conTexto12(TextosEnCero, "Anticipo =  '0'")},
        CasoFormulas{"payment leaves an advance",
                     "PG",
                     {{"MP-EF", "H", "1000"}, {"MP-RI", "D", "50"}},
                     "1000",
                     "1000",
                     {{5, "Prm_ImporteMP = '1.000,00'"}, {7, "Prm_RetIVA = '50,00'"}, {12, "Anticipo =  '50,00'"}}},
        CasoFormulas{"payment short of the applied",
                     "PG",
                     {{"MP-EF", "H", "1000"}, {"MP-RI", "D", "50"}},
                     "1100",
                     "1100",
                     {{12, "Anticipo =  '0'"}}},
        CasoFormulas{"collection shows a negative difference",
                     "CBFP",
                     {{"MP-EF", "D", "100"}},
                     "200",
                     "200",
                     {{12, "TOTAL =  '-100,00'"}}},
        CasoFormulas{"any type starting with cb is a collection", "cbx", {}, "0", "0", {{12, "TOTAL =  '0,00'"}}},
        CasoFormulas{"applied total shows points only",
                     "CB",
                     {},
                     "1234.5",
                     "1234.5",
                     {{1, "Prm_ImporteCpte = '1.234,50'"}, {2, "Prm_ImporteAplicado = '1.234.50'"}}},
        CasoFormulas{"every retention and the discount",
                     "CB",
                     {{"MP-RI", "D", "10"},
                      {"MP-RO2", "D", "5"},
                      {"MP-RO1", "D", "7"},
                      {"MP-RG", "D", "3"},
                      {"MP-RB", "D", "4"},
                      {"MP-DESC", "D", "2"}},
                     nullptr,
                     "0",
                     {{6, "Prm_RetGanancias = '3,00'"},
                      {7, "Prm_RetIVA = '15,00'"},
                      {8, "Prm_RetIBrtos = '4,00'"},
                      {9, "Prm_RetSUSS = '7,00'"},
                      {10, "Prm_DescuentosOtorgados = '2,00'"},
                      {12, "TOTAL =  '31,00'"}}},
        CasoFormulas{"words cut the cents the money text rounds",
                     "CB",
                     {{"MP-EF", "D", "10.126"}},
                     nullptr,
                     "0",
                     {{4, "Prm_ImporteEnLetras = 'Diez Pesos Con 12/100'"}, {5, "Prm_ImporteMP = '10,13'"}}}),
    [](const auto &info) { return nombreDeCaso(info.param.caso); });

TEST_F(Totales, AmountInWordsTakesTheCentsAsWritten)
{
    struct Caso
    {
        const char *importe, *letras;
    };
    // Cents are cut, not rounded: 1000.999 gives 99/100 and stays Un Mil. 21.1 gives 10/100, so a
    // single decimal means tens of cents.
    for (const Caso &c : {Caso{"1000", "Un Mil Pesos Con 00/100"}, Caso{"1000.05", "Un Mil Pesos Con 05/100"},
                          Caso{"1000.5", "Un Mil Pesos Con 50/100"}, Caso{"1000.999", "Un Mil Pesos Con 99/100"},
                          Caso{"21.1", "Veintiun Pesos Con 10/100"}}) {
        SCOPED_TRACE(c.importe);
        // Only this receipt's ledger lines are removed, so each amount is the only cash line.
        sql().exec("DELETE FROM MV_ASIENTOS WHERE SUCURSAL = " + q(Sucursal));
        lineaMP("MP-EF", "D", c.importe);
        EXPECT_TRUE(genera("CB"));
        EXPECT_EQ(formulas_.at(4), "Prm_ImporteEnLetras = '" + std::string(c.letras) + "'");
    }
}

TEST_F(Totales, ConceptIsTheFirstTextCleaned)
{
    // The first line's detail is blank, so the concept comes from the second. Its control
    // character is dropped and its edges are trimmed, leaving 'Pago parcial'.
    lineaMP("MP-EF", "D", "5", ", DETALLE", ", '   '");
    lineaMP("MP-EF", "D", "5", ", DETALLE", ", ' Pago\x01 parcial '");
    EXPECT_TRUE(genera("CB"));
    EXPECT_EQ(formulas_.at(11), "Prm_Concepto = 'Pago parcial'");
}

TEST_F(Totales, FormulasEndWithTwelveTextsAndKeepElementZero)
{
    aplicados(1, "CB");
    formulas_.clear();
    // Twenty-one entries on entry are cut to thirteen, with element 0 kept.
    for (int i = 0; i <= 20; ++i)
        formulas_.push_back("e" + std::to_string(i));
    EXPECT_TRUE(genera("CB"));
    ASSERT_EQ(formulas_.size(), 13u);
    EXPECT_EQ(formulas_[0], "e0");
    // One applied voucher of 10 with no means of payment: 0 − 10 shows '-10,00'.
    EXPECT_EQ(formulas_[12], "TOTAL =  '-10,00'");

    // An empty vector is grown to thirteen entries, and the missing element 0 becomes an empty
    // string.
    formulas_.clear();
    EXPECT_TRUE(genera("CB"));
    ASSERT_EQ(formulas_.size(), 13u);
    EXPECT_EQ(formulas_[0], "");
    EXPECT_EQ(formulas_[1], "Prm_ImporteCpte = '10,00'");
}

// ---- retentions from the receipt's header ----

struct CasoCabecera
{
    const char *caso;
    bool conAplicado;
    std::vector<LineaCaso> lineas;
    bool conCabecera;
    const char *ganancias, *iva, *ibrutos, *descuentos, *suss;
};

void PrintTo(const CasoCabecera &c, std::ostream *os)
{
    testsupport::printCase(c.caso, os);
}

class HeaderRetentions : public Totales, public ::testing::WithParamInterface<CasoCabecera>
{
};

TEST_P(HeaderRetentions, HeaderFillsWhatTheLinesDidNotGive)
{
    const CasoCabecera &c = GetParam();
    // With no lines, the applied voucher is what makes the receipt have rows at all.
    if (c.conAplicado)
        aplicados(1, "CB");
    for (const LineaCaso &l : c.lineas)
        lineaMP(l.cuenta, l.lado, l.importe);
    if (c.conCabecera)
        cabecera("CB", "1", "2", "3", "4", "5");

    std::string tc = "CB", suc = Sucursal, num = Numero, letra = Letra;
    IMP_Recibos::ConstruccionRecibo r(tc, suc, num, letra, "", formulas_, 1, -1);
    ASSERT_TRUE(r.Ejecuta());

    EXPECT_EQ(r.TotalRetGanancias(), Pesos(c.ganancias));
    EXPECT_EQ(r.TotalRetIVA(), Pesos(c.iva));
    EXPECT_EQ(r.TotalRetIBrutos(), Pesos(c.ibrutos));
    EXPECT_EQ(r.TotalDescuentos(), Pesos(c.descuentos));
    EXPECT_EQ(r.TotalRetSUSS(), Pesos(c.suss));
    // All expected SUSS values are whole numbers, so ",00" completes their text.
    EXPECT_EQ(formulas_.at(9), "Prm_RetSUSS = '" + std::string(c.suss) + ",00'");
    EXPECT_TRUE(dialogs_->shown().empty());
}

// The header gives every amount when there are no lines. When lines exist, it fills only the SUSS
// and only if the lines gave none. A retention from the lines is kept, and with no header row the
// totals stay as the lines left them.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderRetentions,
    ::testing::Values(
        CasoCabecera{"applications without lines take every amount", true, {}, true, "1", "2", "3", "4", "5"},
        CasoCabecera{"lines without retentions take only the SUSS",
                     false,
                     {{"MP-EF", "D", "100"}},
                     true,
                     "0",
                     "0",
                     "0",
                     "0",
                     "5"},
        CasoCabecera{"lines keep their own retentions", false, {{"MP-RG", "D", "9"}}, true, "9", "0", "0", "0", "5"},
        CasoCabecera{"a SUSS of the lines is kept", false, {{"MP-RO1", "D", "7"}}, true, "0", "0", "0", "0", "7"},
        CasoCabecera{"no header row leaves the totals", false, {{"MP-RG", "D", "9"}}, false, "9", "0", "0", "0", "0"},
        CasoCabecera{"no header row and no lines", true, {}, false, "0", "0", "0", "0", "0"}),
    [](const auto &info) { return nombreDeCaso(info.param.caso); });

// ---- a receipt of the demo data, end to end ----

// Cents as the formula texts show money: grouped thousands, decimal comma.
std::string TextoCentavos(std::int64_t centavos)
{
    // The sign is taken off first so the digits are grouped on the absolute value: -5 cents gives
    // "-0,05".
    const bool negativo = centavos < 0;
    const std::int64_t a = negativo ? -centavos : centavos;
    std::string entero = std::to_string(a / 100);
    // Points are inserted from the right so earlier insertions do not shift later positions. For
    // example, "1234567" becomes "1234.567" and then "1.234.567".
    for (int i = static_cast<int>(entero.size()) - 3; i > 0; i -= 3)
        entero.insert(static_cast<std::size_t>(i), ".");
    // Adding 100 before dropping the first digit keeps two cent digits: 5 cents gives "105", which
    // becomes "05".
    const std::string cent = std::to_string(100 + a % 100).substr(1);
    return (negativo ? "-" : "") + entero + "," + cent;
}

struct Esperado
{
    std::int64_t aplicado = 0, mediosPago = 0, ganancias = 0, iva = 0, ibrutos = 0, otras = 0, suss = 0, descuentos = 0;
    std::int64_t anticipo() const
    {
        // The advance is everything received (means of payment, discounts and every retention)
        // minus the applied total. A negative value means a shortfall.
        return mediosPago + descuentos + ganancias + ibrutos + iva + otras + suss - aplicado;
    }
};

rt::Currency Centavos(std::int64_t centavos)
{
    // Cents are scaled by 100 into the raw value that fromRaw takes, so 1050 cents become raw
    // 105000.
    return rt::Currency::fromRaw(centavos * 100);
}

class DemoReceipt : public ReciboTest, public ::testing::WithParamInterface<const char *>
{
protected:
    std::int64_t cuentaFilas(const std::string &tipo)
    {
        // Counts only our workstation's rows of one copy, so the two copies can be compared.
        return LedgerTest::cuenta("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = " + q(ledgertest::Puesto) +
                                  " AND TIPO = " + q(tipo));
    }

    // The first receipt of type `tc` with related applications of its family
    // printing on it (or, `conSUSS`, with a SUSS retention in its header),
    // those with retention lines first.
    std::vector<std::string> elige(const std::string &tc, const std::string &familia, bool porCuenta, bool conSUSS)
    {
        // A related application prints on the receipt, belongs to the family and is not the
        // receipt itself. For payments, it must also be on the receipt's account.
        const std::string relacionadas =
            "EXISTS (SELECT 1 FROM MV_APLICACION x WHERE x.TC_PRINT = r.TC AND x.IDCOMPROBANTE_PRINT = "
            "r.IDCOMPROBANTE AND x.TC IN (" +
            familia + ") AND NOT (x.TC = r.TC AND x.IDCOMPROBANTE = r.IDCOMPROBANTE)" +
            (porCuenta ? " AND x.CUENTA = r.CUENTA" : "") + ")";
        // Rows whose RETGAN_Importe is not null sort first, then by voucher id, and only the first
        // is taken. With `conSUSS`, a positive header SUSS replaces the related-application
        // condition.
        const std::vector<demotest::Row> r =
            sql().rows("SELECT r.IDCOMPROBANTE, r.CUENTA FROM MV_CPTE r WHERE r.TC = " + q(tc) + " AND " +
                       (conSUSS ? std::string("r.retsuss_importe > 0") : relacionadas) +
                       " ORDER BY r.RETGAN_Importe IS NULL, r.IDCOMPROBANTE LIMIT 1");
        if (r.empty())
            return {};
        // The result is {voucher id, account}, or empty when the demo data has no such receipt.
        return {r[0].at(0).text, r[0].at(1).text};
    }

    // The totals recomputed from the raw applications and ledger lines.
    Esperado recalcula(const std::string &tc, const std::string &id, const std::string &cuenta,
                       const std::string &familia, const std::string &descuento)
    {
        Esperado e;
        const std::string imprime = " WHERE TC_PRINT = " + q(tc) + " AND IDCOMPROBANTE_PRINT = " + q(id);
        // Every application printing on the receipt counts toward the applied total, whatever its
        // type.
        e.aplicado = sql().scalar("SELECT SUM(IMPORTE) FROM MV_APLICACION" + imprime).cents();
        // Related applications start the means-of-payment total, with the same family,
        // self-exclusion and optional account filter as the builder's listing.
        e.mediosPago = sql()
                           .scalar("SELECT IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION" + imprime + " AND TC IN (" +
                                   familia + ") AND NOT (TC = " + q(tc) + " AND IDCOMPROBANTE = " + q(id) + ")" +
                                   (cuenta.empty() ? "" : " AND CUENTA = " + q(cuenta)))
                           .cents();
        // Distinct account and origin pairs give the number of grouped applied rows the builder's
        // loop produces.
        const long grupos = static_cast<long>(
            sql()
                .scalar("SELECT COUNT(*) FROM (SELECT DISTINCT CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN FROM "
                        "MV_APLICACION" +
                        imprime + ")")
                .number);
        // Each ledger line of the receipt comes with its account's means-of-payment code and any
        // CTA_RET_OTRA_ setting for that account. Missing values become empty strings.
        const std::vector<demotest::Row> lineas = sql().rows(
            "SELECT a.CUENTA, a.[DEBE-HABER], a.IMPORTE, IFNULL(m.MEDIODEPAGO, ''), IFNULL((SELECT VALOR FROM "
            "TA_CONFIGURACION WHERE CLAVE = 'CTA_RET_OTRA_' || a.CUENTA), '') FROM MV_ASIENTOS a LEFT JOIN "
            "MA_CUENTAS m ON m.CODIGO = a.CUENTA WHERE a.TC = " +
            q(tc) + " AND a.SUCURSAL || a.NUMERO || a.LETRA = " + q(id));
        // When applied groups are at least as many as ledger lines, the applied listing drives the
        // row loop. This decides the sign of payment debits below.
        const bool aplicadosGuian = grupos >= static_cast<long>(lineas.size());
        for (const demotest::Row &l : lineas) {
            const std::string medio = l.at(3).text;
            const std::int64_t importe = l.at(2).cents();
            // The branches are tried in order, so a retention code wins over the discount account.
            // An RO line goes to SUSS only when its account's setting is "SU".
            if (medio == "RO")
                (l.at(4).text == "SU" ? e.suss : e.otras) += importe;
            else if (medio == "RI")
                e.iva += importe;
            else if (medio == "RB")
                e.ibrutos += importe;
            else if (medio == "RG")
                e.ganancias += importe;
            else if (l.at(0).text == descuento)
                e.descuentos += importe;
            else if (medio == "CH" || medio == "DB" || medio == "TJ")
                e.mediosPago += importe;
            else if ((medio == "EF" || medio == "DC") && l.at(0).text != cuenta) {
                const bool haber = l.at(1).text == "H";
                // A collection negates credits. A payment negates debits only when the applied
                // listing drives.
                const bool negado = (tc == "CB" && haber) || (tc == "PG" && !haber && aplicadosGuian);
                e.mediosPago += negado ? -importe : importe;
            }
        }
        // The header's SUSS is used only when no ledger line gave one.
        if (e.suss == 0)
            e.suss = sql()
                         .scalar("SELECT IFNULL(retsuss_importe, 0) FROM MV_CPTE WHERE TC = " + q(tc) +
                                 " AND IDCOMPROBANTE = " + q(id))
                         .cents();
        return e;
    }
};

TEST_P(DemoReceipt, TotalsAgreeWithTheLedgerAndTheApplications)
{
    const std::string caso = GetParam();
    // The first two characters are the type code. A longer name asks for a receipt with a header
    // SUSS.
    const std::string tc = caso.substr(0, 2);
    const bool cobranza = tc == "CB";
    const std::string familia =
        cobranza ? "'NC', 'CB', 'CBCT', 'CBFP'" : "'NCC', 'NCCP', 'ND', 'FC', 'PG', 'OPG', 'CJA', 'CC', 'RC'";
    // Payment receipts are chosen with the account condition because the builder is given their
    // account.
    const std::vector<std::string> elegido = elige(tc, familia, !cobranza, caso.size() > 2);
    ASSERT_EQ(elegido.size(), 2u) << "the demo data has no such receipt";
    const std::string id = elegido[0];
    // The suite passes the account of payment orders only.
    const std::string cuenta = cobranza ? std::string() : elegido[1];
    // The discount account comes from TA_CUENTASIVA's CB_ or PG_DESCUENTO column. It is empty when
    // null.
    const std::string descuento =
        sql()
            .scalar(std::string("SELECT IFNULL(") + (cobranza ? "CB" : "PG") + "_DESCUENTO, '') FROM TA_CUENTASIVA")
            .text;
    const Esperado e = recalcula(tc, id, cuenta, familia, descuento);
    // This guard ensures the chosen receipt exercises what its case is about: a SUSS, or at least
    // one related amount.
    if (caso.size() > 2) {
        ASSERT_NE(e.suss, 0);
    } else {
        ASSERT_NE(e.mediosPago, 0); // the related applications at least
    }

    std::string t = tc, suc = id.substr(0, 4), num = id.substr(4, 8), letra = id.substr(12);
    // The builder gets the demo receipt's own branch, number and letter, with two copies of ten
    // lines per page.
    IMP_Recibos::ConstruccionRecibo r(t, suc, num, letra, cuenta, formulas_, 2, 10);
    ASSERT_TRUE(r.Ejecuta());
    EXPECT_TRUE(dialogs_->shown().empty());

    EXPECT_EQ(r.TotalAplicado(), Centavos(e.aplicado));
    EXPECT_EQ(r.TotalMediosPago(), Centavos(e.mediosPago));
    EXPECT_EQ(r.TotalRetGanancias(), Centavos(e.ganancias));
    // IVA and the other retentions are compared as one sum, so either way of splitting them
    // between the two totals passes.
    EXPECT_EQ(r.TotalRetIVA() + r.TotalRetOtras(), Centavos(e.iva + e.otras));
    EXPECT_EQ(r.TotalRetIBrutos(), Centavos(e.ibrutos));
    EXPECT_EQ(r.TotalRetSUSS(), Centavos(e.suss));
    EXPECT_EQ(r.TotalDescuentos(), Centavos(e.descuentos));
    ASSERT_EQ(formulas_.size(), 13u);
    EXPECT_EQ(formulas_[5], "Prm_ImporteMP = '" + TextoCentavos(e.mediosPago) + "'");
    EXPECT_EQ(formulas_[9], "Prm_RetSUSS = '" + TextoCentavos(e.suss) + "'");
    // A collection shows the signed difference. A payment shows the advance only when it is
    // positive, and '0' otherwise.
    if (cobranza)
        EXPECT_EQ(formulas_[12], "TOTAL =  '" + TextoCentavos(e.anticipo()) + "'");
    else
        EXPECT_EQ(formulas_[12], e.anticipo() > 0 ? "Anticipo =  '" + TextoCentavos(e.anticipo()) + "'"
                                                  : std::string("Anticipo =  '0'"));

    // Ten lines a page, two copies of each.
    const std::int64_t copia1 = cuentaFilas("1"), copia2 = cuentaFilas("2");
    // Ten lines per page means copy 1 has at least ten rows, and copy 2 must match it row for row
    // in number.
    EXPECT_GE(copia1, 10);
    EXPECT_EQ(copia2, copia1);
}

// The names longer than two characters select receipts with a SUSS in their header.
INSTANTIATE_TEST_SUITE_P(Demo, DemoReceipt, ::testing::Values("CB", "PG", "PG with header SUSS", "CB with header SUSS"),
                         [](const auto &info) { return nombreDeCaso(info.param); });

} // namespace
} // namespace recibotest
