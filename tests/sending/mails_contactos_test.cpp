// The recipients of a voucher's mail from its account's contacts, and the
// footer page.
#include "sending_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "sending/mails_contactos.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using sendingtest::lineasCrLf;

class ObtieneMailsContactos : public sendingtest::SendingTest
{
protected:
    void cuenta(const std::string &codigo, const std::string &mail)
    {
        // The values are pasted into the SQL as given, so a quote in them must already be doubled.
        principal().exec("INSERT INTO MA_CUENTASADIC (CODIGO, mail) VALUES ('" + codigo + "', '" + mail + "')");
    }
    // pgcb, ot and oc: 1, 0 or "NULL".
    void contacto(const std::string &cuenta, const std::string &mail, const std::string &pgcb, const std::string &ot,
                  const std::string &oc = "0")
    {
        principal().exec("INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel, MAILPGCB, MAILOT, MAILOC) "
                         "VALUES ('x', '" +
                         mail + "', '" + cuenta + "', " + pgcb + ", " + ot + ", " + oc + ")");
    }
};

// Every kind takes only contacts with MAILPGCB 1, in insertion order, joined by ';' with none at
// the end. FC, pg and CBCT stop there, while OT and oc also need their own flag to be 1. So t,
// which lacks the payment flag, and n, whose flags are NULL, never answer OT or oc.
TEST_F(ObtieneMailsContactos, TheKindChoosesAmongThePaymentContactsInQueryOrder)
{
    cuenta("C1", "cuenta@x.test");
    contacto("C1", "a@x.test", "1", "0");
    contacto("C1", "b@x.test", "1", "1", "1");
    contacto("C1", "", "1", "1", "1");         // no address: never read
    contacto("C1", "t@x.test", "0", "1", "1"); // work orders, but not payments: never returned
    contacto("C1", "n@x.test", "1", "NULL", "NULL");
    contacto("C2", "otra@x.test", "1", "1", "1");

    const std::pair<const char *, const char *> casos[] = {
        {"FC", "a@x.test;b@x.test;n@x.test"},
        {"pg", "a@x.test;b@x.test;n@x.test"},
        {"CBCT", "a@x.test;b@x.test;n@x.test"},
        {"OT", "b@x.test"},
        {"oc", "b@x.test"},
    };
    for (const auto &[tipo, esperado] : casos)
        EXPECT_EQ(ModGlobal::ObtieneMailsContactos(tipo, "C1"), esperado) << tipo;
}

TEST_F(ObtieneMailsContactos, WithoutAContactForTheKindTheAccountsMailIsTaken)
{
    struct Caso
    {
        const char *mail, *esperado;
    };
    const Caso casos[] = {
        {"cuenta@x.test", "cuenta@x.test"},
        {"c@x.test;", "c@x.test"},
        {" c@x.test; ", "c@x.test"},
        {"", ""},
    };
    for (const Caso &c : casos) {
        // Each case starts from empty tables so earlier rows cannot answer.
        principal().exec("DELETE FROM MA_CUENTASADIC; DELETE FROM MA_CONTACTOS");
        cuenta("C1", c.mail);
        // Contact a has the payment flag but not OT, and t has OT but not the payment flag, so no
        // contact qualifies for OT and the account's mail is used.
        contacto("C1", "a@x.test", "1", "0");
        contacto("C1", "t@x.test", "0", "1");
        EXPECT_EQ(ModGlobal::ObtieneMailsContactos("OT", "C1"), c.esperado) << c.mail;
    }
    // No additional row at all.
    EXPECT_EQ(ModGlobal::ObtieneMailsContactos("OT", "SIN"), "");
}

TEST_F(ObtieneMailsContactos, AnAccountWithAnApostropheIsOnlyAValue)
{
    // The doubled apostrophe is what makes the stored code O'X; the lookup gets it undoubled and
    // must treat it only as a value.
    cuenta("O''X", "ox@x.test");
    contacto("O''X", "a@x.test", "1", "1");
    EXPECT_EQ(ModGlobal::ObtieneMailsContactos("FC", "O'X"), "a@x.test");
    // The contact's OC flag is left at 0, so OC falls back to the account's mail.
    EXPECT_EQ(ModGlobal::ObtieneMailsContactos("OC", "O'X"), "ox@x.test");
    // No dialog shown means neither query failed.
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

class GeneraArchivoPie : public sendingtest::SendingTest
{
};

TEST_F(GeneraArchivoPie, WritesTheTenLinesWithTheCompanyNameAsStored)
{
    // The name is written into the sixth line without escaping its '&' or angle brackets.
    principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Pérez & Hijos <S.A.>')");
    std::string archivo = "antes";
    ModGlobal::GeneraArchivoPie(archivo);

    EXPECT_EQ(archivo, temporal() + "PiePag.htm");
    const std::vector<std::string> esperadas = {
        "<HTML>", "<HEAD>", "</HEAD>", "<BODY>", "<BR>", "<B>Pérez & Hijos <S.A.></B><BR>",
        "<BR>",   "<BR>",   "</BODY>", "</HTML>"};
    EXPECT_EQ(lineasCrLf(archivo), esperadas);
    // The last line also ends in CRLF.
    EXPECT_EQ(sendingtest::leer(archivo).substr(sendingtest::leer(archivo).size() - 2), "\r\n");

    principal().exec("UPDATE TA_CONFIGURACION SET VALOR = 'Otra' WHERE CLAVE = 'NOMBRE'");
    std::string segunda;
    ModGlobal::GeneraArchivoPie(segunda);
    // A second call writes to the same path and reads the name again, overwriting the file rather
    // than appending, so it still has ten lines.
    EXPECT_EQ(segunda, archivo);
    EXPECT_EQ(lineasCrLf(archivo).at(5), "<B>Otra</B><BR>");
    EXPECT_EQ(lineasCrLf(archivo).size(), 10u);
}

TEST_F(GeneraArchivoPie, AFileThatCannotBeWrittenAsksAndAbortKeepsTheCallersValue)
{
    // A directory at the file's path makes the write fail.
    fs::create_directory(temporal() + "PiePag.htm");
    dialogs_->answerFor("GeneraArchivoPie", vb::Abort);
    std::string archivo = "antes";
    ModGlobal::GeneraArchivoPie(archivo);
    EXPECT_EQ(archivo, "antes");
    // The queued Abort answer was consumed, so the question was asked.
    EXPECT_TRUE(dialogs_->allAnswersUsed());
}

} // namespace
