// A report sent by e-mail as a person sends it: the report driver fills and
// shows the send window, the recipient and the subject are typed on the
// keyboard, F2 sends, and the local SMTP test server receives the message
// with the report's PDF. The mail account lives on the user's row alone.
#include "salida_mail_fixture.h"

#include "keyboard_table.h"
#include "platform/mail/smtp_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/report/destino_impresion.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"
#include "report_form/salida_mail.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using envios::FrmEnviar;
using namespace testsupport;

class SalidaMailTeclado : public sendingtest::SalidaMailServidor
{
protected:
    void imprimir() { SalidaMailServidor::imprimir("Mayor de cuentas"); }
};

TEST_F(SalidaMailTeclado, ATypedRecipientGetsTheReportsPdfFromTheUsersOwnAccount)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    // Server choice, account user, password and sender on the row; the
    // settings hold only the port and the plain connection of the test
    // server, which are not part of an account.
    principal().exec(std::string("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, "
                                 "email_de) VALUES ('PEPE', '127.0.0.1', '") +
                     mailtest::User + "', '" + mailtest::Password + "', 'pepe@estudio.example')");
    ajuste("email_puerto", std::to_string(servidor.plain()));
    ajuste("eMail_SSL", "NO");
    const std::size_t antes = servidor.saved().size();

    alMostrar({click("txtfields(1)"), key(Qt::Key_A, Qt::ControlModifier), type("contador@estudio.example", 33),
               click("txtfields(2)"), type("Saldos de marzo", 33), key(Qt::Key_F2)});
    imprimir();

    for (const ui::ShownBox &caja : dialogs_->shown())
        EXPECT_NE(caja.kind, "MsgBox") << caja.prompt;
    const auto guardados = servidor.saved();
    ASSERT_EQ(guardados.size(), antes + 1);
    const QJsonObject &m = guardados.back();
    EXPECT_EQ(m["rcpt_tos"].toArray(), (QJsonArray{"contador@estudio.example"}));
    EXPECT_EQ(m["mail_from"].toString().toStdString(), mailtest::User);
    EXPECT_EQ(m["reply_to"].toString(), "pepe@estudio.example");
    EXPECT_EQ(m["subject"].toString(), "Saldos de marzo");
    const QJsonArray adjuntos = m["attachments"].toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    const QJsonObject pdf = adjuntos[0].toObject();
    EXPECT_EQ(pdf["type"].toString(), "application/pdf");
    const QString archivo = pdf["filename"].toString();
    EXPECT_TRUE(archivo.endsWith(".PDF", Qt::CaseInsensitive)) << archivo.toStdString();
    EXPECT_EQ(sendingtest::leer(pdf["path"].toString().toStdString()).rfind("%PDF", 0), 0u);
    EXPECT_FALSE(FrmEnviar::instancia().cargada());
}

} // namespace
