// The send window's e-mail route as the user's mail must go out, through the
// real SMTP test server: a message the server took late is never reported as
// lost, the log row names the recipients the server refused apart from the
// served ones, an address with accents goes out, and an automatic sending the
// user unticked stays off however the window closes (real clicks).
#include "envio_fixture.h"

#include "platform/mail/smtp_fixture.h"

#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/notice_display.h"
#include "sending/componente_correo.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using envios::FrmEnviar;

class EnvioPropio : public sendingtest::VentanaEnvioTest
{
protected:
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        cuenta(mailtest::SmtpServer::instance().plain());
    }
    void TearDown() override
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VentanaEnvioTest::TearDown();
    }
    void cuenta(int puerto)
    {
        principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('email_server', 'email_usuario', "
                         "'email_password', 'eMail_OtroServer', 'email_puerto', 'eMail_SSL')");
        cuentaLocal(mailtest::User, mailtest::Password, puerto);
    }
    void ini(const std::string &envios) { std::ofstream(folder_ + "/zo000do.ini") << "[Envios]\r\n" << envios; }
    FrmEnviar &ventana(const std::string &para) { return sendingtest::ventanaDeFactura(para); }
    // Para and status of the last row of the sending log.
    std::pair<std::string, std::string> ultimaFila()
    {
        const auto filas = principal().rows("SELECT Para, status FROM v_ma_emailmov ORDER BY ID DESC LIMIT 1");
        if (filas.empty())
            return {};
        return {filas[0][0].value_or(""), filas[0][1].value_or("")};
    }
    static std::size_t recibidos() { return mailtest::SmtpServer::instance().saved().size(); }
    bool caja(const std::string &texto)
    {
        for (const auto &c : dialogs_->shown())
            if (c.prompt.find(texto) != std::string::npos)
                return true;
        return false;
    }
};

// The server takes the message and answers after the wait (shortened here
// through the sending settings; ten minutes unless set): the operator learns
// the message may have gone, not that there is no connection, while the
// notice window shows the wait. Within the wait the late answer is a sending.
TEST_F(EnvioPropio, AMessageTheServerTookIsNeverReportedAsLost)
{
    const std::string quizas = "El servidor de correo recibió el mensaje completo pero no confirmó su entrega a "
                               "tiempo: el correo puede haber sido enviado. Verifique con el destinatario antes de "
                               "enviarlo otra vez.";
    struct Caso
    {
        const char *que;
        const char *espera; // the setting
        const char *para;   // the server answers that many seconds late
        bool enviado;
    };
    const Caso casos[] = {
        {"no answer within the wait", "2", "slow120@x.test", false},
        {"a late answer within the wait", "60", "slow2@x.test", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        ui::ScopedRecordingNoticeDisplay aviso;
        ini(std::string("EsperaRespuestaSmtp=") + c.espera + "\r\n");
        dialogs_->clearShown();
        const std::size_t antes = recibidos();
        FrmEnviar &f = ventana(c.para);
        if (!c.enviado)
            dialogs_->answer(vb::OK);
        f.cmdSend_Click();
        // The server has it either way.
        EXPECT_EQ(recibidos(), antes + 1);
        EXPECT_FALSE(caja("No hay conexión"));
        const auto llamadas = aviso->calls();
        ASSERT_FALSE(llamadas.empty());
        EXPECT_EQ(llamadas.front().what, "CartelInicio");
        EXPECT_EQ(llamadas.back().what, "CartelCerrar");
        EXPECT_FALSE(aviso->isOpen());
        if (c.enviado) {
            EXPECT_EQ(ultimaFila(), std::make_pair(std::string(c.para), std::string("OK")));
            EXPECT_FALSE(f.cargada());
        } else {
            ASSERT_TRUE(caja(quizas));
            EXPECT_EQ(dialogs_->last().title, "Aviso al operador");
            EXPECT_EQ(ultimaFila(), std::make_pair(std::string(c.para), quizas));
            ASSERT_TRUE(f.cargada());
            EXPECT_TRUE(f.ventana().cmdSend->isEnabled());
            f.Unload();
        }
    }
}

TEST_F(EnvioPropio, TheLogNamesTheRefusedRecipientsApartFromTheServedOnes)
{
    for (const mailtest::RefusalCase &c : mailtest::refusalCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> servidas, rechazadas;
        for (const std::string &d : c.to)
            (mailtest::putOff(d) ? rechazadas : servidas).push_back(d);
        const std::size_t antes = recibidos();
        FrmEnviar &f = ventana(rt::Join(c.to, ";"));
        dialogs_->clearShown();
        dialogs_->answer(vb::OK);
        f.cmdSend_Click();
        ASSERT_EQ(recibidos(), antes + 1);
        EXPECT_EQ(mailtest::SmtpServer::instance().saved().back()["rcpt_tos"].toArray().size(),
                  static_cast<int>(servidas.size()));
        EXPECT_TRUE(caja("El servidor de correo rechazó"));
        EXPECT_EQ(ultimaFila(),
                  std::make_pair(rt::Join(servidas, ";"), "OK - RECHAZADOS: " + rt::Join(rechazadas, ";")));
    }
}

TEST_F(EnvioPropio, AnAddressWithAccentsIsSent)
{
    // The domain in its ASCII form, to any server; the log keeps what was typed.
    std::size_t antes = recibidos();
    ventana("juan@ñandú.com.ar").cmdSend_Click();
    ASSERT_EQ(recibidos(), antes + 1);
    EXPECT_EQ(mailtest::SmtpServer::instance().saved().back()["rcpt_tos"].toArray(),
              QJsonArray({"juan@xn--and-6ma2c.com.ar"}));
    EXPECT_EQ(ultimaFila(), std::make_pair(std::string("juan@ñandú.com.ar"), std::string("OK")));

    // A local part with accents: refused, named, where the server does not
    // offer SMTPUTF8; sent where it does.
    dialogs_->clearShown();
    dialogs_->answer(vb::OK);
    FrmEnviar &f = ventana("josé@ñandú.com.ar");
    f.cmdSend_Click();
    EXPECT_EQ(recibidos(), antes + 1);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, "El servidor de correo no acepta direcciones con letras acentuadas o eñes antes "
                                       "de la arroba: \"josé@ñandú.com.ar\". Use otra dirección para ese destinatario "
                                       "y vuelva a intentarlo");
    ASSERT_TRUE(f.cargada());
    f.Unload();

    cuenta(mailtest::SmtpServer::instance().utf8());
    ventana("josé@ñandú.com.ar").cmdSend_Click();
    ASSERT_EQ(recibidos(), antes + 2);
    EXPECT_EQ(mailtest::SmtpServer::instance().saved().back()["rcpt_tos"].toArray(),
              QJsonArray({"josé@xn--and-6ma2c.com.ar"}));
}

// An automatic sending failed and left the window open; what the user does
// with "ENVIO AUTOMATICO" before closing it with the close box decides the
// next report's sending.
TEST_F(EnvioPropio, AnUntickedAutomaticSendingStaysOffHoweverTheWindowCloses)
{
    struct Caso
    {
        const char *que;
        int clics; // on "ENVIO AUTOMATICO", ticked at the start
        int despues;
    };
    const Caso casos[] = {
        {"unticked", 1, 0},
        {"unticked and ticked again", 2, 1},
        {"left ticked", 0, 1},
    };
    cuenta(mailtest::closedPort());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // As the report driver runs an automatic sending.
        FrmEnviar::instancia().setEnvioAutomatico(1);
        FrmEnviar &f = ventana("cliente@x.test");
        sendingtest::cambiarEnvio([](envios::Envio &e) { e.automatico = true; });
        QCheckBox &automatico = *f.ventana().ChkAutomatico;
        automatico.setChecked(true);
        f.ventana().show();
        dialogs_->answer(vb::OK);
        f.cmdSend_Click();
        ASSERT_TRUE(f.cargada());
        EXPECT_EQ(f.EnvioAutomatico(), 1);

        for (int i = 0; i < c.clics; ++i)
            QTest::mouseClick(&automatico, Qt::LeftButton, {}, QPoint(8, automatico.height() / 2));
        EXPECT_EQ(automatico.isChecked(), c.clics % 2 == 0);
        // The window's close box.
        f.ventana().close();
        QApplication::processEvents();
        EXPECT_FALSE(f.cargada());
        EXPECT_EQ(f.EnvioAutomatico(), c.despues);
    }
}

} // namespace
