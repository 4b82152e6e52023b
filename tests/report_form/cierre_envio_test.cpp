// The main window closed while a report's mail goes out: "Mensaje" on the
// real window runs the report and mails it automatically to the local SMTP
// test server, which answers late; while the mail waits, the operator
// presses Esc on the main window and tries its close box. The program ends
// only once the sending has ended, or been cancelled on its notice, and the
// sending log holds the sending's row either way.
#include "acciones_fixture.h"
#include "waiting.h"

#include "platform/mail/smtp_fixture.h"

#include "data/executable_name.h"
#include "forms/dll_display.h"
#include "forms/lbf_ctrl_display.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/notice_display.h"
#include "report_form/rt_crystal2.h"
#include "report_form/salida_mail.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using envios::FrmEnviar;

class CierreDuranteEnvio : public accionestest::AccionesConDriver
{
protected:
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void SetUp() override
    {
        AccionesConDriver::SetUp();
        data::setExecutableName("trelvox");
        RT_Crystal2::setSalidaPorMail(&report_form::SalidaPorMail);
        anterior_ = ui::setNoticeDisplay(std::make_unique<Dll_Display>());
        dialogs->alwaysAnswerFor("", vb::OK);
        // The last report went with "ENVIO AUTOMATICO" ticked: this one goes
        // without waiting for the operator.
        FrmEnviar::instancia().setEnvioAutomatico(1);
    }
    void TearDown() override
    {
        FrmEnviar::instancia().Unload();
        FrmEnviar::instancia().setEnvioAutomatico(0);
        ui::setNoticeDisplay(std::move(anterior_));
        RT_Crystal2::setSalidaPorMail(nullptr);
        data::setExecutableName({});
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        AccionesConDriver::TearDown();
    }

    // The mail account on `puerto` of this machine, the report going to `para`.
    void cuenta(int puerto, const std::string &para)
    {
        sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('email_server', 'email_usuario', "
                   "'email_password', 'eMail_OtroServer', 'email_puerto', 'eMail_SSL', 'email_de', "
                   "'EMAIL_PARATRELVOX', 'EMAIL_ASUNTOTRELVOX')");
        const std::pair<const char *, std::string> ajustes[] = {
            {"email_server", "OTRO"},
            {"email_usuario", mailtest::User},
            {"email_password", mailtest::Password},
            {"eMail_OtroServer", "127.0.0.1"},
            {"email_puerto", std::to_string(puerto)},
            {"eMail_SSL", "NO"},
            {"email_de", "ventas@estudio.example"},
            {"EMAIL_PARATRELVOX", para},
            {"EMAIL_ASUNTOTRELVOX", "Saldos de clientes"},
        };
        // The account is the settings', not the demo administrator's own.
        sql().exec("UPDATE ta_usuarios SET eMail_Server = NULL, email_usuario = NULL, email_Password = NULL, "
                   "email_ServerOtro = NULL, email_de = NULL WHERE nombre = 'ADMIN'");
        for (const auto &[clave, valor] : ajustes)
            sql().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('" + std::string(clave) + "', '" +
                       valor + "', '')");
    }
    // "Mensaje" on the main window with the close asked for while the mail
    // waits (`silencioso`: the server never greets, and the notice's
    // "Cancelar" ends the sending); the sending log's row must start with
    // `estado`, and the server must have saved `guardados` messages more.
    void cerrarDuranteElEnvio(bool silencioso, const std::string &para, std::size_t guardados,
                              const std::string &estado);
    long filasDelRegistro() { return filas("SELECT COUNT(*) FROM v_ma_emailmov"); }
    std::string ultimoEstado()
    {
        const std::vector<demotest::Row> r = sql().rows("SELECT status FROM v_ma_emailmov ORDER BY rowid DESC LIMIT 1");
        return r.empty()              ? std::string("<no row>")
               : r.front().at(0).null ? std::string("<null>")
                                      : r.front().at(0).text;
    }

    std::unique_ptr<ui::NoticeDisplay> anterior_;
};

void CierreDuranteEnvio::cerrarDuranteElEnvio(bool silencioso, const std::string &para, std::size_t guardados,
                                              const std::string &estado)
{
    mailtest::SilentListener mudo;
    cuenta(silencioso ? mudo.port() : mailtest::SmtpServer::instance().plain(), para);
    const std::size_t antes = mailtest::SmtpServer::instance().saved().size();
    const long filasAntes = filasDelRegistro();

    Rp_Trelvox &v = ventana(5);
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));

    // Once the mail waits for the server: the main window active again, Esc
    // pressed there, then its close box; the program must still run.
    bool pedido = false, terminadoAlPedir = true, visibleAlPedir = false, filaAlPedir = true;
    bool cancelado = false;
    QTimer reloj;
    reloj.setInterval(20);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        FrmEnviar &f = FrmEnviar::instancia();
        if (!pedido && f.Esperando()) {
            pedido = true;
            v.activateWindow();
            QApplication::setActiveWindow(&v);
            QWidget *foco = QApplication::focusWidget();
            QTest::keyClick(foco && foco->window() == &v ? foco : static_cast<QWidget *>(&v), Qt::Key_Escape);
            v.close();
            terminadoAlPedir = v.ProgramaTerminado();
            visibleAlPedir = v.isVisible();
            filaAlPedir = filasDelRegistro() > filasAntes;
            return;
        }
        if (pedido && silencioso && !cancelado && f.Esperando()) {
            auto *aviso = dynamic_cast<Dll_Display &>(ui::noticeDisplay()).ventana();
            if (aviso && !aviso->CmdDisplayCancelar->isHidden()) {
                cancelado = true;
                QTest::keyClick(aviso->CmdDisplayCancelar, Qt::Key_Space);
            }
        }
    });
    reloj.start();
    v.TBarRep1_click("Mensaje");
    reloj.stop();

    ASSERT_TRUE(pedido) << "the mail never waited for the server; shown:\n" << textosMostrados();
    EXPECT_FALSE(terminadoAlPedir);
    EXPECT_TRUE(visibleAlPedir);
    EXPECT_FALSE(filaAlPedir);
    EXPECT_EQ(cancelado, silencioso);
    EXPECT_EQ(mailtest::SmtpServer::instance().saved().size(), antes + guardados);
    // The sending ended with its row, and only then does the close come.
    EXPECT_EQ(filasDelRegistro(), filasAntes + 1);
    EXPECT_EQ(ultimoEstado().rfind(estado, 0), 0u) << ultimoEstado();
    EXPECT_FALSE(v.ProgramaTerminado());
    for (int i = 0; i < 400 && !v.ProgramaTerminado(); ++i)
        QTest::qWait(5);
    EXPECT_TRUE(v.ProgramaTerminado());
    EXPECT_FALSE(v.isVisible());
}

TEST_F(CierreDuranteEnvio, TheCloseWaitsForASlowServerAndTheSendingsLogRow)
{
    cerrarDuranteElEnvio(false, "slow2@estudio.example", 1, "OK");
}

TEST_F(CierreDuranteEnvio, TheCloseWaitsForASendingCancelledOnItsNoticeAndItsLogRow)
{
    cerrarDuranteElEnvio(true, "cliente@estudio.example", 0, "Envío cancelado: el correo no fue enviado.");
}

} // namespace
