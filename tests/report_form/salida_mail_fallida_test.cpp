// Reports mailed one after another with "ENVIO AUTOMATICO" ticked, through
// the local SMTP test server, while sendings fail in between: the server cuts
// the line inside DATA, or refuses the only recipient. Each report goes to
// its own recipients (read back from the server), and a failed sending leaves
// nothing that the next report would go to.
#include "salida_mail_fixture.h"
#include "waiting.h"

#include "keyboard_table.h"
#include "platform/mail/smtp_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"
#include "report_form/salida_mail.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using envios::FrmEnviar;
using namespace testsupport;

class SalidaMailFallida : public sendingtest::SalidaMailServidor
{
protected:
    void SetUp() override
    {
        SalidaMailServidor::SetUp();
        cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().plain());
        ajuste("email_de", "ventas@estudio.example");
        ajuste("EMAIL_ASUNTOTRELVOX", "Resumen de cuenta");
        // Every box is answered; what they said is read from dialogs_.
        dialogs_->alwaysAnswerFor("Aviso al operador", vb::OK);
        dialogs_->alwaysAnswerFor("Error al enviar correo", vb::OK);
    }
    void imprimir() { SalidaMailServidor::imprimir("Resumen"); }
    static std::vector<std::string> recipientes(const QJsonObject &m)
    {
        std::vector<std::string> r;
        for (const auto &v : m["rcpt_tos"].toArray())
            r.push_back(v.toString().toStdString());
        return r;
    }
    // The recipient another workstation's user stored with his last sending.
    void guardarPara(const std::string &para)
    {
        principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_PARATRELVOX'");
        ajuste("EMAIL_PARATRELVOX", para);
    }
    std::optional<std::string> paraGuardado()
    {
        return principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_PARATRELVOX'");
    }
};

// Report 1 is confirmed by the user with three recipients and the automatic
// box ticked; the stored recipient then changes (another workstation's user
// confirmed a message of his) before each of the next reports. Old fault:
// a failed sending stored the message the window had closed with before,
// report 1's, and the next report went unseen to report 1's customers.
TEST_F(SalidaMailFallida, EachAutomaticReportGoesToItsOwnRecipientsWhateverFailedBefore)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    const std::vector<std::string> primeros{"c1@estudio.example", "c2@estudio.example", "c3@estudio.example"};

    // Report 1: shown, the three addresses typed, the box ticked, F2.
    guardarPara("");
    dialogs_->answerForm("FrmEnviar", [](ui::ModalForm &) {
        QWidget &v = FrmEnviar::instancia().ventana();
        v.show();
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
        play(v, {click("txtfields(1)"), type("c1@estudio.example;c2@estudio.example;c3@estudio.example", 0),
                 click("ChkAutomatico"), key(Qt::Key_F2)});
        return 0;
    });
    std::size_t antes = servidor.saved().size();
    imprimir();
    ASSERT_EQ(servidor.saved().size(), antes + 1);
    EXPECT_EQ(recipientes(servidor.saved().back()), primeros);
    ASSERT_EQ(envios::FrmEnviar::instancia().EnvioAutomatico(), 1);
    EXPECT_EQ(paraGuardado(), "c1@estudio.example;c2@estudio.example;c3@estudio.example");

    struct Paso
    {
        const char *que;
        const char *guardado; // the recipient stored before the report
        bool recibido;        // the server saves what it got
        const char *caja;     // what the failure box says ("" when it went)
    };
    const Paso pasos[] = {
        {"cut inside DATA", "drop2@estudio.example", true, "cortó la conexión"},
        {"the next one after the cut", "drop3@estudio.example", true, "cortó la conexión"},
        {"the only recipient refused", "refused4@estudio.example", false, "Faltan Datos"},
        {"the next one after the refusal", "c5@estudio.example", true, ""},
        {"cut again", "drop6@estudio.example", true, "cortó la conexión"},
        {"the next report with nothing stored in between", nullptr, true, "cortó la conexión"},
    };
    std::string ultimo = "drop6@estudio.example";
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.que);
        if (p.guardado) {
            guardarPara(p.guardado);
            ultimo = p.guardado;
        }
        dialogs_->clearShown();
        antes = servidor.saved().size();
        imprimir();
        // No window waited for the user, and the window is gone.
        for (const ui::ShownBox &b : dialogs_->shown())
            EXPECT_NE(b.kind, "Form");
        EXPECT_FALSE(FrmEnviar::instancia().cargada());
        if (p.recibido) {
            ASSERT_EQ(servidor.saved().size(), antes + 1);
            EXPECT_EQ(recipientes(servidor.saved().back()), std::vector<std::string>{ultimo});
        } else {
            EXPECT_EQ(servidor.saved().size(), antes);
        }
        bool dicho = false;
        for (const ui::ShownBox &b : dialogs_->shown())
            dicho = dicho || (*p.caja && b.prompt.find(p.caja) != std::string::npos);
        EXPECT_EQ(dicho, *p.caja != '\0');
        // What the user last confirmed stays stored, never an earlier report's.
        EXPECT_EQ(paraGuardado(), ultimo);
        EXPECT_EQ(envios::FrmEnviar::instancia().EnvioAutomatico(), 1);
    }
    // Nothing but report 1 ever reached report 1's customers.
    int aLosPrimeros = 0;
    for (const QJsonObject &m : servidor.saved())
        for (const std::string &r : recipientes(m))
            aLosPrimeros += std::find(primeros.begin(), primeros.end(), r) != primeros.end();
    EXPECT_EQ(aLosPrimeros, 3);
}

} // namespace
