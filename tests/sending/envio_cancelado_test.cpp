// The send window while its mail waits for a slow server (the local SMTP test
// server answering late, or a listener that never greets): the window goes on
// painting, its own keys wait, and a real key press on the notice's
// "Cancelar" ends the session; the box then says whether the message may have
// gone out.
#include "envio_fixture.h"
#include "waiting.h"

#include "platform/mail/smtp_fixture.h"

#include "forms/caja_texto.h"
#include "forms/dll_display.h"
#include "forms/lbf_ctrl_display.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/notice_display.h"
#include "sending/frm_enviar.h"

#include "event_count.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using envios::FrmEnviar;

class EnvioCancelado : public sendingtest::VentanaEnvioTest
{
protected:
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        anterior_ = ui::setNoticeDisplay(std::make_unique<Dll_Display>());
        dialogs_->alwaysAnswerFor("Aviso al operador", vb::OK);
        dialogs_->alwaysAnswerFor("Error al enviar correo", vb::OK);
    }
    void TearDown() override
    {
        ui::setNoticeDisplay(std::move(anterior_));
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VentanaEnvioTest::TearDown();
    }
    std::unique_ptr<ui::NoticeDisplay> anterior_;
};

TEST_F(EnvioCancelado, TheWindowPaintsWhileTheServerIsSlowAndCancelOnTheNoticeEndsTheSending)
{
    mailtest::SilentListener mudo;
    struct Caso
    {
        const char *que;
        int puerto;
        const char *para;
        const char *caja;      // what the box after the cancel says
        bool quizasEnviado;    // it says the message may have gone
        std::size_t guardados; // messages the server saved
    };
    const Caso casos[] = {
        // The server saves the message at once and answers 60 s later.
        {"waiting for the answer to the whole message", mailtest::SmtpServer::instance().plain(), "slow60@x.test",
         "Envío cancelado cuando el mensaje completo ya había salido", true, 1},
        {"waiting for the greeting", mudo.port(), "cliente@x.test", "Envío cancelado: el correo no fue enviado.", false,
         0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('email_server', 'email_usuario', "
                         "'email_password', 'eMail_OtroServer', 'email_puerto', 'eMail_SSL')");
        cuentaLocal(mailtest::User, mailtest::Password, c.puerto);
        dialogs_->clearShown();
        const std::size_t antes = mailtest::SmtpServer::instance().saved().size();
        FrmEnviar &f = FrmEnviar::instancia();
        envios::VentanaEnviar &v = f.ventana();
        f.campo("De").setText("yo@x.test");
        f.campo("Para").setText(c.para);
        f.campo("Asunto").setText("Resumen de cuenta");
        v.show();
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v, testsupport::PatienceMs));
        testsupport::EventCount pinturas(v, QEvent::Paint);

        // Once the sending waits: the window is asked to paint again, Esc
        // and the close box are tried on it, then the notice's button gets
        // a real Space key.
        bool esperaba = false, pinto = false, sigueAbierta = false, cancelado = false;
        int antesDePintar = 0;
        QTimer primero, segundo;
        primero.setSingleShot(true);
        segundo.setSingleShot(true);
        QObject::connect(&primero, &QTimer::timeout, [&] {
            esperaba = f.Esperando();
            antesDePintar = pinturas.count();
            v.update();
            segundo.start(400);
        });
        QObject::connect(&segundo, &QTimer::timeout, [&] {
            pinto = f.Esperando() && pinturas.count() > antesDePintar;
            QTest::keyClick(&v, Qt::Key_Escape);
            v.close();
            sigueAbierta = f.cargada() && v.isVisible();
            auto *aviso = dynamic_cast<Dll_Display &>(ui::noticeDisplay()).ventana();
            if (aviso && !aviso->CmdDisplayCancelar->isHidden()) {
                QTest::keyClick(aviso->CmdDisplayCancelar, Qt::Key_Space);
                cancelado = true;
            }
        });
        primero.start(600);
        QTest::keyClick(&v, Qt::Key_F2);

        EXPECT_TRUE(esperaba);
        EXPECT_TRUE(pinto);
        EXPECT_TRUE(sigueAbierta);
        ASSERT_TRUE(cancelado);
        // Nothing came after the cancel, whatever the server would still say.
        ASSERT_FALSE(dialogs_->shown().empty());
        const std::string dicho = dialogs_->last().prompt;
        EXPECT_NE(dicho.find(c.caja), std::string::npos) << dicho;
        EXPECT_EQ(dicho.find("puede haber sido enviado") != std::string::npos, c.quizasEnviado) << dicho;
        EXPECT_EQ(mailtest::SmtpServer::instance().saved().size(), antes + c.guardados);
        // The window stays, usable again, and the notice is gone.
        ASSERT_TRUE(f.cargada());
        EXPECT_TRUE(f.ventana().cmdSend->isEnabled());
        EXPECT_FALSE(f.Esperando());
        EXPECT_EQ(dynamic_cast<Dll_Display &>(ui::noticeDisplay()).ventana(), nullptr);
        f.Unload();
    }
}

// An operator who reads the box after a cancel before answering it: every
// box is answered as the test's scripted dialogs answer it, after a while.
class CajaLeida : public ui::DialogService
{
public:
    CajaLeida(ui::DialogService &dentro, std::chrono::milliseconds lectura) : dentro_(dentro), lectura_(lectura) {}
    int msgBox(const std::string &prompt, int style, const std::string &title) override
    {
        std::this_thread::sleep_for(lectura_);
        return dentro_.msgBox(prompt, style, title);
    }
    std::string inputBox(const std::string &prompt, const std::string &title, const std::string &defecto) override
    {
        return dentro_.inputBox(prompt, title, defecto);
    }
    std::string openFile(const ui::FileChoice &choice) override { return dentro_.openFile(choice); }
    std::string saveFile(const ui::FileChoice &choice) override { return dentro_.saveFile(choice); }
    int showModal(ui::ModalForm &form) override { return dentro_.showModal(form); }

private:
    ui::DialogService &dentro_;
    std::chrono::milliseconds lectura_;
};

// The row of a cancelled sending is written once its box is answered; it
// carries the time of the cancel, not of the answer.
TEST_F(EnvioCancelado, ACancelledSendingsRowCarriesTheTimeOfTheCancel)
{
    mailtest::SilentListener mudo;
    principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('email_server', 'email_usuario', "
                     "'email_password', 'eMail_OtroServer', 'email_puerto', 'eMail_SSL')");
    principal().exec("DELETE FROM v_ma_emailmov");
    cuentaLocal(mailtest::User, mailtest::Password, mudo.port());
    FrmEnviar &f = FrmEnviar::instancia();
    envios::VentanaEnviar &v = f.ventana();
    f.campo("De").setText("yo@x.test");
    f.campo("Para").setText("cliente@x.test");
    f.campo("Asunto").setText("Resumen de cuenta");
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v, testsupport::PatienceMs));

    std::unique_ptr<ui::DialogService> previo =
        ui::setDialogs(std::make_unique<CajaLeida>(*dialogs_, std::chrono::milliseconds(3000)));
    QDateTime alCancelar;
    QTimer cancelar;
    cancelar.setSingleShot(true);
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        auto *aviso = dynamic_cast<Dll_Display &>(ui::noticeDisplay()).ventana();
        if (!aviso || aviso->CmdDisplayCancelar->isHidden())
            return;
        alCancelar = QDateTime::currentDateTime();
        QTest::keyClick(aviso->CmdDisplayCancelar, Qt::Key_Space);
    });
    cancelar.start(800);
    QTest::keyClick(&v, Qt::Key_F2);
    const QDateTime alResponder = QDateTime::currentDateTime();
    ui::setDialogs(std::move(previo));

    ASSERT_TRUE(alCancelar.isValid()) << "the sending never waited on the notice";
    ASSERT_GE(alCancelar.secsTo(alResponder), 2) << "the box was not kept up";
    const auto filas = principal().rows("SELECT status, FechaHora FROM v_ma_emailmov");
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0][0].value_or(""), "Envío cancelado: el correo no fue enviado.");
    // The column holds the date and time as the regional settings write them.
    const QString texto = QString::fromStdString(filas[0][1].value_or(""));
    QDateTime fila = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!fila.isValid())
        fila = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(fila.isValid()) << filas[0][1].value_or("(null)");
    // The column keeps whole seconds.
    EXPECT_LE(std::abs(alCancelar.secsTo(fila)), 1)
        << "the row says " << fila.toString(Qt::ISODate).toStdString() << ", the cancel was at "
        << alCancelar.toString(Qt::ISODate).toStdString() << " and the answer at "
        << alResponder.toString(Qt::ISODate).toStdString();
    f.Unload();
}

} // namespace
