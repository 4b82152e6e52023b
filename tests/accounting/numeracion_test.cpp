// Voucher letters and numbering, entry-number texts, the next entry number
// and the ledger duplicate checks.
#include "asiento_fixture.h"
#include "platform/runtime/runtime_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/ast.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

namespace asientotest {
namespace {

// Fixture with helpers that write voucher types and ledger lines.
class Numeracion : public AsientoTest
{
protected:
    // A voucher type of the test's own, so that the demo's vouchers never collide.
    void tipo(const std::string &codigo, const std::string &modifica, const std::string &subdiario = "V")
    {
        // Each new type has letter A only. Its ModificaNumeracion value decides, in the tests
        // below, whether a duplicate is simply refused ("SI") or answered with a proposed next
        // number ("0").
        sql().exec("INSERT INTO TA_COMPROBANTES (CODIGO, ModificaNumeracion, Letras) VALUES ('" + codigo + "', '" +
                   modifica + "', 'A')");
        // An empty subdiario leaves the type unlinked.
        if (!subdiario.empty())
            sql().exec("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES ('" + subdiario + "', '" + codigo +
                       "')");
    }
    // Writes one ledger line carrying the voucher type, number and register type, in entry 41
    // unless told otherwise.
    void comprobante(const std::string &tc, const std::string &numero, const std::string &tipoReg = "V",
                     int asiento = 41)
    {
        Linea l;
        l.tc = tc;
        l.nroCpte = numero;
        l.tipoReg = tipoReg;
        l.numero = asiento;
        linea(l);
    }
};

TEST_F(Numeracion, VoucherBookOfATypeAndLetter)
{
    // Book 1 of FC gets branch 5 and last number 123, so the first case's padded "0005" and
    // "00000123" come from it.
    sql().exec("UPDATE V_TA_CPTE SET A_SUC_DEFAULT = 5, A_ULTIMO_NRO = 123 WHERE CODIGO = 'FC' AND TALONARIO = 1");
    struct Caso
    {
        std::string tc, uneg, letra;
        std::string suc, nro, l;
        int talonario;
    };
    const Caso casos[] = {
        {" fc ", "3", "a", "0005", "00000123", "a", 1}, // unit without a book: the lowest book of any unit
        {"FC", "2", "A", "0002", "00000310", "A", 2},   // "2" is the right-aligned unit "   2"
        {"FC", "", "B", "0001", "00000800", "B", 1},
        {"FC", "", "X", "0000", "00000000", "X", 1}, // Nulls
        {"ZZ", "1", "A", "", "", "", 0},             // no book at all
        {"FC", "", "Q", "s", "n", "Q", 77},          // not a letter: nothing changes
        {"FC", "", " ", "s", "n", " ", 77},
        {"FC", "", "", "s", "n", "", 77},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tc + "|" + c.uneg + "|" + c.letra);
        std::string suc = "s", nro = "n", l = c.letra;
        // Resetting the book to 77 each round shows which cases leave it untouched.
        ast::gTalonario = 77;
        // The branch comes back padded to four digits and the number to eight. The letter keeps
        // its case, and the type is trimmed and matched regardless of case. A type with no book
        // empties the outputs and sets the book to 0. A non-letter changes nothing.
        objeto().DatosComprobante(c.tc, suc, nro, l, c.uneg);
        EXPECT_EQ(suc, c.suc);
        EXPECT_EQ(nro, c.nro);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(ast::gTalonario, c.talonario);
    }
    EXPECT_TRUE(dialogs_->shown().empty());

    // "AB" holds letters of the list but names no column.
    dialogs_->answer(vb::Abort);
    std::string suc = "s", nro = "n", l = "AB";
    // The failing letter is reported in a box titled with the method's name, and the branch output
    // is left as it was.
    objeto().DatosComprobante("FC", suc, nro, l);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("DatosComprobante"), std::string::npos);
    EXPECT_EQ(suc, "s");
}

TEST_F(Numeracion, LetterOfACustomersInvoice)
{
    struct Caso
    {
        const char *condivaEmpresa; // nullptr: no setting
        std::string cliente;
        std::string letra;
    };
    // With CONDIVA 1, customer condition 1, 2 or empty gives A and 3 gives B. With CONDIVA 6 every
    // customer gets C. With no setting or an empty one the answer is Z.
    const Caso casos[] = {{"1", "1", "A"}, {"1", "2", "A"}, {"1", "", "A"},      {"1", "3", "B"},
                          {"6", "1", "C"}, {"6", "3", "C"}, {nullptr, "1", "Z"}, {"", "1", "Z"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.condivaEmpresa ? c.condivaEmpresa : "<none>") + "/" + c.cliente);
        if (c.condivaEmpresa)
            setting("CONDIVA", c.condivaEmpresa);
        else
            borraSetting("CONDIVA");
        EXPECT_EQ(objeto().DeterminaLetra(c.cliente), c.letra);
    }
}

TEST_F(Numeracion, IncomingVoucherTypes)
{
    Lbc_Asiento &a = objeto();
    std::vector<std::string> &sent = enviadas();
    // "fcc" and "Fc" are answered without sending any statement, as the empty list shows.
    EXPECT_TRUE(a.ComprobanteEntrada("fcc"));
    EXPECT_FALSE(objeto().ComprobanteEntrada("Fc"));
    EXPECT_TRUE(sent.empty());

    sql().exec("INSERT INTO TA_COMPROBANTES (CODIGO, Letras, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA, B_ULTIMO_NRO, "
               "B_NRO_DESDE, B_NRO_HASTA) VALUES ('ZA', 'AB', 10, 1, 99, 0, 0, 0), ('ZB', 'BA', 10, 1, 99, 0, 0, 0), "
               "('ZC', '', 0, 0, 0, 0, 0, 0), ('ZN', 'B', 0, 0, 0, NULL, 0, 0)");
    // ZA's last letter B has all-zero B numbering and answers true. ZB's last letter A has a
    // running numbering, 10 within 1 to 99, and answers false. A lower-case code names the same
    // row. No letters, or no row, answers false.
    EXPECT_TRUE(objeto().ComprobanteEntrada("ZA")); // the last letter decides
    EXPECT_FALSE(objeto().ComprobanteEntrada("zb"));
    EXPECT_FALSE(objeto().ComprobanteEntrada("ZC"));
    EXPECT_FALSE(objeto().ComprobanteEntrada("NOEXISTE"));
    EXPECT_TRUE(dialogs_->shown().empty());

    dialogs_->answer(vb::Abort);
    // A NULL last number raises an error, which is boxed under the method's name, and the call
    // answers false.
    EXPECT_FALSE(objeto().ComprobanteEntrada("ZN"));
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("ComprobanteEntrada"), std::string::npos);
}

TEST_F(Numeracion, VoucherNotInTheLedgerMayBeRegistered)
{
    tipo("TX", "SI");
    std::string numero = "00000999", mensaje = "sin cambio";
    // A voucher absent from the ledger is accepted, and neither the number nor the message is
    // touched.
    EXPECT_TRUE(objeto().ValidaComprobante("TX", "0001", numero, "A", mensaje));
    EXPECT_EQ(numero, "00000999");
    EXPECT_EQ(mensaje, "sin cambio");
    // A code with an apostrophe is a value like any other.
    std::string otro = "1";
    // Apostrophes in every argument neither fail the query nor match anything.
    EXPECT_TRUE(objeto().ValidaComprobante("T'X", "0'1", otro, "A'", mensaje));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Numeracion, DuplicateReportsTheEntryThatHoldsIt)
{
    struct Caso
    {
        std::string tipoReg;
        std::string mensaje;
    };
    const Caso casos[] = {
        {"V", "Comprobante registrado en el Asiento 3-41\r\n Para el subdiario: V"},
        {"", "Comprobante registrado en el Asiento 3-41"},
    };
    tipo("TS", "SI");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipoReg);
        sql().exec("DELETE FROM MV_ASIENTOS WHERE TC = 'TS'");
        comprobante("TS", "00000123", c.tipoReg);
        // Number "123" and letter "a" still match the stored "00000123" and "A", so the number is
        // compared as padded and the letter without regard to case.
        std::string numero = "123", mensaje, mes, asiento, fecha = "10/03/2026", periodo;
        // A type marked "SI" refuses the duplicate without a box. It reports the holding entry
        // through mes, asiento and periodo, and adds the register type to the message when the
        // line has one.
        EXPECT_FALSE(
            objeto().ValidaComprobante("TS", "0001", numero, "a", mensaje, &mes, &asiento, &fecha, {}, &periodo));
        EXPECT_EQ(mensaje, c.mensaje);
        EXPECT_EQ(mes, "3");
        EXPECT_EQ(asiento, "41");
        EXPECT_EQ(periodo, "3");
        EXPECT_EQ(numero, "123");
    }
    // Another account is another voucher.
    std::string numero = "00000123", mensaje;
    // Passing account "999", which the stored line does not carry, makes the same number free.
    EXPECT_TRUE(objeto().ValidaComprobante("TS", "0001", numero, "A", mensaje, nullptr, nullptr, nullptr, "999"));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Numeracion, DuplicateProposesTheNextNumber)
{
    tipo("TN", "0");
    comprobante("TN", "00000123");
    const std::string pregunta = "El Comprobante Duplicado, el nuevo numero es: ";

    // Yes with 124 free.
    dialogs_->answer(vb::Yes);
    std::string numero = "00000123", mensaje = "sin cambio";
    // 123 is taken and 124 is free. Answering Yes returns true with the number unpadded, "124",
    // while the prompt shows it padded as 0001-00000124A.
    EXPECT_TRUE(objeto().ValidaComprobante("TN", "0001", numero, "A", mensaje));
    EXPECT_EQ(numero, "124");
    EXPECT_EQ(mensaje, "sin cambio");
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, pregunta + "0001-00000124A");
    EXPECT_EQ(dialogs_->last().title, "Atencion");
    EXPECT_EQ(dialogs_->last().buttons(), vb::YesNo);
    EXPECT_EQ(dialogs_->last().icon(), vb::Exclamation);

    // 124 taken (stored in eight digits): the next proposal is 125; No keeps that step's number.
    comprobante("TN", "00000124");
    dialogs_->clearShown();
    // Yes accepts 124, which is also taken, so a second prompt proposes 125. No then stops with
    // false, the duplicate message, and the number accepted at the step before.
    dialogs_->answer(vb::Yes).answer(vb::No);
    numero = "00000123";
    EXPECT_FALSE(objeto().ValidaComprobante("TN", "0001", numero, "A", mensaje));
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->shown()[1].prompt, pregunta + "0001-00000125A");
    EXPECT_EQ(mensaje, "Comprobante duplicado");
    EXPECT_EQ(numero, "124");

    dialogs_->clearShown();
    dialogs_->answer(vb::No);
    numero = "00000123";
    // A No at the first proposal keeps the number as it came.
    EXPECT_FALSE(objeto().ValidaComprobante("TN", "0001", numero, "A", mensaje));
    EXPECT_EQ(numero, "00000123");
}

TEST_F(Numeracion, EntryNumberTexts)
{
    Lbc_Asiento &a = objeto();
    const rt::Variant tres(std::int32_t(3)), ocho(std::int32_t(8));
    // The month's leading zero and the number's leading zeros drop before the two parts are
    // joined: "03" and "0000123" give "3123".
    EXPECT_EQ(a.EliminaCarNroAsiento("03-0000123").toString(), "3123");
    // The second argument selects the result's type. With 3 the result is a Long, and with 8 it
    // stays text.
    EXPECT_EQ(a.EliminaCarNroAsiento("03-0000123", tres).type(), rt::VarType::Long);
    EXPECT_EQ(a.EliminaCarNroAsiento("03-0000123", tres).toLong(), 3123);
    EXPECT_EQ(a.EliminaCarNroAsiento("03-0000123", ocho).toString(), "3123");
    EXPECT_EQ(a.EliminaCarNroAsiento("").toString(), "");
    // An empty text cannot become the requested type, so both requests raise TypeMismatch.
    EXPECT_EQ(rt::test::errorOf([&] { a.EliminaCarNroAsiento("", tres); }), rt::errnum::TypeMismatch);
    EXPECT_EQ(rt::test::errorOf([&] { a.EliminaCarNroAsiento("", rt::Variant(std::int32_t(2))); }),
              rt::errnum::TypeMismatch);
    // The third argument sets the separator.
    EXPECT_EQ(a.EliminaCarNroAsiento("12/0000005", std::nullopt, rt::Variant("/")).toString(), "125");
    EXPECT_EQ(a.EliminaCarNroAsiento("01-0000025").toString(), "125"); // the two collide, as they always did
    // A text with no separator comes back unchanged.
    EXPECT_EQ(a.EliminaCarNroAsiento("0000123").toString(), "0000123");
    // "99" and "99999999999" join into 9999999999999, which is beyond a 32-bit Long.
    EXPECT_EQ(rt::test::errorOf([&] { a.EliminaCarNroAsiento("99-99999999999", tres); }), rt::errnum::Overflow);

    // The month comes from the date as two digits and the number is padded to seven. An
    // eight-digit number is kept whole.
    EXPECT_EQ(a.FormatDisplayNroAsiento(rt::Variant(std::int32_t(5)), rt::DateSerial(2024, 11, 30)), "11-0000005");
    EXPECT_EQ(a.FormatDisplayNroAsiento(rt::Variant(std::int32_t(12345678)), rt::DateSerial(2024, 1, 3)),
              "01-12345678");
    EXPECT_EQ(rt::test::errorOf([&] { a.FormatDisplayNroAsiento(rt::Variant("abc"), rt::DateSerial(2024, 1, 3)); }),
              rt::errnum::TypeMismatch);

    struct Caso
    {
        std::string entrada, nro, fmt;
    };
    // FMTNroAsiento drops the dash, takes the first two characters as the month and pads the rest
    // to seven digits: "3-123" becomes "3123", giving "31" and "0000023". A non-numeric rest
    // counts as 0. Two characters or fewer come back as they are.
    const Caso casos[] = {
        {"03-0000123", "123", "03-0000123"},
        {"0000456", "456", "00-0000456"},
        {"abc", "0", "ab-0000000"},
        {"", "0", ""},
        {"12", "12", "12"},
        {"030000123", "30000123", "03-0000123"},
        {"03-123", "123", "03-0000123"},
        {"3-123", "123", "31-0000023"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(a.FormatNroAsiento(c.entrada), c.nro);
        EXPECT_EQ(a.FMTNroAsiento(c.entrada), c.fmt);
    }
}

TEST_F(Numeracion, NextEntryNumberOfAMonth)
{
    // Register type of the entries treated as the general journal.
    const std::string generalJournal = rt::Chr(255) + "RS";
    auto en = [&](int numero, const std::string &tipoReg, const std::string &cuenta = "110101001") {
        Linea l;
        l.periodo = 9;
        l.mes = 3;
        l.numero = numero;
        l.tipoReg = tipoReg;
        l.cuenta = cuenta;
        linea(l);
    };
    const rt::Variant nueve("9");
    // A month with no entries starts at 1.
    EXPECT_EQ(objeto().UltimoNumeroAsiento(rt::Variant(std::int32_t(3)), std::nullopt, nueve), 1);
    en(40, generalJournal);
    en(41, generalJournal, "510201002"); // a confidential account, hidden from restricted users
    en(50, "V");
    en(60, "OTRO");
    // A user who is not an administrator still takes the numbers hidden from him.
    Lbc_Asiento &a = objeto();
    // Makes the user a restricted one. The assertion confirms that such a user's queries would
    // normally be rewritten to the SS_ synonyms.
    DB_Dll::shared().gEsAdmin = false;
    data::loginValues().gSSConfidencialidad = true;
    ASSERT_NE(DB_Dll::shared().SS_TSinonimos("SELECT * FROM MV_ASIENTOS WHERE PERIODO = 9").find("SS_MV_ASIENTOS"),
              std::string::npos);
    std::vector<std::string> &sent = enviadas();
    EXPECT_EQ(a.UltimoNumeroAsiento(rt::Variant("3"), std::nullopt, nueve), 42);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().find("SS_"), std::string::npos) << sent.back();
    // The register type is trimmed: V's highest entry, 50, gives 51.
    EXPECT_EQ(objeto().UltimoNumeroAsiento(rt::Variant("3"), rt::Variant(" V "), nueve), 51);
    en(45, "");
    // With no register type, lines with an empty type count alongside the general journal: 45 + 1
    // = 46, while 50 and 60 are ignored.
    EXPECT_EQ(objeto().UltimoNumeroAsiento(rt::Variant("3"), std::nullopt, nueve), 46);
    EXPECT_EQ(objeto().UltimoNumeroAsiento(rt::Variant("4"), std::nullopt, nueve), 1);
    EXPECT_TRUE(dialogs_->shown().empty());

    dialogs_->answer(vb::Abort);
    // A month that is not a number raises an error, which is boxed under the method's name, and
    // the call answers 0.
    EXPECT_EQ(objeto().UltimoNumeroAsiento(rt::Variant("3 OR 1=1"), std::nullopt, nueve), 0);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("UltimoNumeroAsiento"), std::string::npos);
}

TEST_F(Numeracion, VoucherLinesInTheLedger)
{
    Linea l;
    l.tc = "TL";
    l.cabCuenta = "210101001";
    linea(l);
    // The same voucher appears under TR only on a summary line.
    l.tc = "TR"; // only in a summary entry
    l.esResumen = 1;
    linea(l);

    std::unique_ptr<adodb::Recordset> rs;
    // Even when nothing matches, the recordset comes back open and at its end.
    EXPECT_FALSE(objeto().ExisteEnMVAsientos("TL", "0001", "00000999", "A", std::nullopt, &rs));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->state(), adodb::ObjectState::Open);
    EXPECT_TRUE(rs->eof());

    // Type and letter are matched trimmed and regardless of case. The recordset is positioned on
    // the matching line, whose account is the line's own.
    EXPECT_TRUE(objeto().ExisteEnMVAsientos(" TL ", "0001", "00000123", "a ", std::nullopt, &rs));
    EXPECT_EQ((*rs)["CUENTA"].value().toString(), "110101001");
    // The account filter matches the header account 210101001.
    EXPECT_TRUE(objeto().ExisteEnMVAsientos("TL", "0001", "00000123", "A", rt::Variant("210101001")));
    // An apostrophe in the account is taken as a value and simply matches nothing.
    EXPECT_FALSE(objeto().ExisteEnMVAsientos("TL", "0001", "00000123", "A", rt::Variant("O'Brien")));
    EXPECT_FALSE(objeto().ExisteEnMVAsientos("T'L", "0'1", "1'", "'", std::nullopt, &rs));

    // An Empty register type.
    const rt::Variant tipoReg;
    EXPECT_TRUE(objeto().ExisteEnMVAsientos2("TL", "0001", "00000123", "A", tipoReg, "1", "3", "3"));
    EXPECT_FALSE(objeto().ExisteEnMVAsientos2("TL", "0001", "00000123", "A", tipoReg, "2", "3", "3"));
    // A voucher present only on a summary line is not found.
    EXPECT_FALSE(objeto().ExisteEnMVAsientos2("TR", "0001", "00000123", "A", tipoReg, "1", "3", "3"));
    EXPECT_TRUE(
        objeto().ExisteEnMVAsientos2("TL", "0001", "00000123", "A", tipoReg, "1", "3", "3", rt::Variant("210101001")));
    // With the account given, changing the last argument from "3" to "2" turns the match false.
    EXPECT_FALSE(
        objeto().ExisteEnMVAsientos2("TL", "0001", "00000123", "A", tipoReg, "1", "3", "2", rt::Variant("210101001")));
    EXPECT_TRUE(dialogs_->shown().empty());

    dialogs_->answer(vb::Abort);
    // A non-numeric argument raises an error, which is boxed under the method's name, and the call
    // answers false.
    EXPECT_FALSE(objeto().ExisteEnMVAsientos2("TL", "0001", "00000123", "A", tipoReg, "1 OR 1=1", "3", "3"));
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("ExisteEnMVAsientos2"), std::string::npos);
}

} // namespace
} // namespace asientotest
