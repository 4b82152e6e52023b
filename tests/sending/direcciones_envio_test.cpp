// The send window's e-mail route against addresses written to forge a
// message: a contact whose stored address carries SMTP commands, a typed
// reply-to address with a header of its own, and a list in which the real
// test server refuses one address.
#include "envio_fixture.h"

#include "platform/mail/smtp_fixture.h"

#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "sending/componente_correo.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using envios::FrmEnviar;

// An address followed by CRLF-separated SMTP commands and a body that ends in the lone "." closing
// DATA. If it reached the wire whole, it would add a recipient and a second message with another
// subject.
const std::string Forjada = "cliente@example.com\r\nRCPT TO:<x@evil.test>\r\nDATA\r\nSubject: Cambio de CBU\r\n\r\n"
                            "Deposite en la cuenta 999\r\n.";

// Every test sends through the shared test server's plain port with its test user. The server
// keeps each message for the whole run, so tests compare counts taken before and after.
class DireccionesEnvio : public sendingtest::VentanaEnvioTest
{
protected:
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
        cuentaLocal(mailtest::User, mailtest::Password, servidor.plain());
    }
    void TearDown() override
    {
        // Restores every override cursor a refused send may leave behind, so a busy cursor does
        // not carry over into the next test.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VentanaEnvioTest::TearDown();
    }
    // Fills the four fields of the shared window instance. Subject and body are fixed, so only the
    // addresses differ from case to case.
    FrmEnviar &ventana(const std::string &de, const std::string &para)
    {
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("De").setText(de);
        f.campo("Para").setText(para);
        f.campo("Asunto").setText("Factura 0001-00001234");
        f.campo("Mensaje").setText("Adjuntamos su factura.");
        return f;
    }
    // Counts every message the server has kept since the run began, not only this test's.
    static std::size_t recibidos() { return mailtest::SmtpServer::instance().saved().size(); }
};

TEST_F(DireccionesEnvio, AContactAddressCarryingCommandsSendsNothingAndIsNamed)
{
    struct Caso
    {
        const char *nombre;
        std::string de, para;
        std::vector<std::string> elegidos;
        std::string mostrada;
    };
    // Each case's mostrada is the address as the box shows it: CR and LF written as \r and \n
    // escapes, and a long address cut short with "...". The first case cuts the forged address
    // inside its body text.
    const Caso casos[] = {
        {"a contact of the address book among good ones",
         "yo@x.test",
         "Seleccion Multiple",
         {"", "bueno@x.test", Forjada, "otro@x.test"},
         "cliente@example.com\\r\\nRCPT TO:<x@evil.test>\\r\\nDATA\\r\\nSubject: Cambio de CBU\\r\\n\\r\\nDepo..."},
        {"typed into the recipient field",
         "yo@x.test",
         "bueno@x.test;cliente@example.com\nRCPT TO:<x@evil.test>",
         {""},
         "cliente@example.com\\nRCPT TO:<x@evil.test>"},
        {"a reply-to address with a header of its own",
         "yo@x.test\r\nBcc: x@evil.test",
         "bueno@x.test",
         {""},
         "yo@x.test\\r\\nBcc: x@evil.test"},
        {"two addresses in one", "yo@x.test", "bueno@x.test, x@evil.test", {""}, "bueno@x.test, x@evil.test"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::size_t antes = recibidos();
        dialogs_->clearShown();
        FrmEnviar &f = ventana(c.de, c.para);
        // The choices as the address book leaves them, without the first blank place.
        f.ElegirDirecciones({c.elegidos.begin() + (c.elegidos.empty() ? 0 : 1), c.elegidos.end()});
        // Even a silent window says why nothing went.
        f.pSilencioso = true;
        // One OK is queued for the single error box that the send is expected to raise.
        dialogs_->answer(vb::OK);
        f.cmdSend_Click();
        ASSERT_EQ(dialogs_->shown().size(), 1u);
        EXPECT_EQ(dialogs_->last().prompt,
                  "La dirección de correo \"" + c.mostrada + "\" no es válida. Verifíquela y vuelva a intentarlo");
        EXPECT_EQ(dialogs_->last().title, "Error al enviar correo");
        EXPECT_EQ(recibidos(), antes);
        // After a refusal the window stays loaded with Send enabled, so the operator can correct
        // the address and send again.
        ASSERT_TRUE(f.cargada());
        EXPECT_TRUE(f.ventana().cmdSend->isEnabled());
        EXPECT_EQ(principal().scalar("SELECT count(*) FROM v_ma_emailmov WHERE status = 'OK'"), "0");
        // Nothing was stored as a contact either.
        EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS WHERE email LIKE '%evil%'"), "0");
    }
}

TEST_F(DireccionesEnvio, TheAddressTheServerRefusedIsNamedAndTheOthersReceiveIt)
{
    const std::size_t antes = recibidos();
    FrmEnviar &f = ventana("yo@x.test", "a@x.test;refused9@x.test;b@x.test");
    dialogs_->answer(vb::OK);
    f.cmdSend_Click();
    const auto guardados = mailtest::SmtpServer::instance().saved();
    ASSERT_EQ(guardados.size(), antes + 1);
    // The message still goes out with the two accepted recipients, in their order.
    EXPECT_EQ(guardados.back()["rcpt_tos"].toArray(), (QJsonArray{"a@x.test", "b@x.test"}));
    bool nombrada = false;
    for (const auto &caja : dialogs_->shown())
        if (caja.prompt == "El servidor de correo rechazó la dirección: refused9@x.test")
            nombrada = true;
    EXPECT_TRUE(nombrada);
    // A delivery that reached only part of the list still closes the window.
    EXPECT_FALSE(f.cargada());
}

} // namespace
