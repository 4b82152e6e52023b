// The e-mail route of the send window: the send action, the endpoint of the
// account, the message the real test server receives, the early stops and
// the route's error handler, and the upload sub-step.
#include "envio_fixture.h"

#include "componente_grabado.h"

#include "platform/mail/smtp_fixture.h"
#include "qt_application.h"

#include "case_name.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/mail/mail_errors.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "sending/componente_correo.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "sending/publicacion_adjuntos.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using envios::FrmEnviar;
using sendingtest::Grabadora;
using sendingtest::Registro;

// Publishing that records its uploads and leaves the link `link` for each.
class PublicacionGrabada : public envios::PublicacionAdjuntos
{
public:
    // Each upload is recorded as file, name and extension joined by "|", then the three flags as
    // digits. For example, "/t/informe.final.pdf|informe|pdf|100" means `mantener` is true and the
    // other two flags are false.
    std::vector<std::string> subidas;
    std::string link;
    std::optional<std::string> uploadAdjuntoWeb(bool, std::string &archivo, std::string &nombre, std::string &ext,
                                                bool &mantener, bool &contrato, bool &presupuesto) override
    {
        subidas.push_back(archivo + "|" + nombre + "|" + ext + "|" + std::to_string(mantener) +
                          std::to_string(contrato) + std::to_string(presupuesto));
        // The link handed back is the prefix `link` followed by the uploaded name, so the tests
        // can predict the text that travels in the message.
        return link + nombre;
    }
};

class EnvioCorreo : public sendingtest::VentanaEnvioTest
{
protected:
    // Started before any test points TEMP at a folder of its own, which the
    // test removes at its end.
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    // The mail factory and the publishing hook are reset so that the next test starts with the
    // default route instead of this test's recorder.
    void TearDown() override
    {
        envios::setFabricaCorreo(nullptr);
        envios::setPublicacionAdjuntos(nullptr);
        // Override cursors stack in Qt and each one needs its own restore, so the loop pops every
        // cursor a failed send may have left.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VentanaEnvioTest::TearDown();
    }
    // The stream truncates the file, so each call replaces the whole [Envios] section. This is why
    // `ini("")` removes a setting an earlier call wrote. Lines end in CRLF, as the window's INI
    // reader receives them.
    void ini(const std::string &envios) { std::ofstream(folder_ + "/zo000do.ini") << "[Envios]\r\n" << envios; }
    // The account of the test server on `puerto`, without TLS unless `ssl` says otherwise.
    void cuentaDelServidor(int puerto, const std::string &clave = mailtest::Password, const std::string &ssl = "NO")
    {
        cuentaLocal(mailtest::User, clave, puerto, ssl);
    }
    Registro &grabar()
    {
        // Every mail object the window creates during the test writes into the same `registro_`,
        // so one record collects the calls of all sends in a test.
        envios::setFabricaCorreo([this] { return std::make_unique<Grabadora>(registro_); });
        return registro_;
    }
    FrmEnviar &ventana(const std::string &de, const std::string &para, const std::string &asunto,
                       const std::string &mensaje, const std::string &adjunto = {})
    {
        // The window is a single instance, so the fields are overwritten on each call and tests
        // that loop reuse the same window.
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("De").setText(de);
        f.campo("Para").setText(para);
        f.campo("Asunto").setText(asunto);
        f.campo("Mensaje").setText(mensaje);
        // The attachment text goes straight into `txtAttach`, so the window receives it just as a
        // user would type it, with any spaces and semicolons.
        f.ventana().txtAttach->setText(QString::fromStdString(adjunto));
        return f;
    }
    // Open, usable again, pointer normal.
    static void sigueAbierta()
    {
        // The three checks below show that a stopped send leaves the window loaded, the send
        // button enabled again and no busy cursor left behind.
        FrmEnviar &f = FrmEnviar::instancia();
        ASSERT_TRUE(f.cargada());
        EXPECT_TRUE(f.ventana().cmdSend->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The test server is started once for the whole suite and keeps every message, so tests
    // compare counts taken before and after their own send.
    static std::size_t recibidos() { return mailtest::SmtpServer::instance().saved().size(); }

    Registro registro_;
};

TEST_F(EnvioCorreo, ABlankSubjectIsRefusedEvenWhenSilentAfterTheBoxIsRecorded)
{
    Registro &r = grabar();
    // The loop covers both silent and shown modes, each with an empty subject and a subject of
    // only spaces.
    for (const bool silencioso : {false, true}) {
        for (const std::string asunto : {"", "    "}) {
            FrmEnviar &f = ventana("yo@x.test", "a@x.test", asunto, "Hola");
            f.pSilencioso = silencioso;
            // The automatic box is set opposite to silent mode, so the expected `EnvioAutomatico`
            // of 0 or 1 shows that the box was read before the refusal.
            f.ventana().ChkAutomatico->setChecked(!silencioso);
            // The warning box needs a scripted answer, and OK is queued for it on every pass.
            dialogs_->answer(vb::OK);
            f.Form_KeyDown(113, 0);
            ASSERT_FALSE(dialogs_->shown().empty());
            EXPECT_EQ(dialogs_->last().prompt, "Debe informar el asunto del mensaje");
            EXPECT_EQ(dialogs_->last().title, "Aviso al operador!");
            EXPECT_EQ(dialogs_->last().icon(), vb::Information);
            EXPECT_EQ(FrmEnviar::instancia().EnvioAutomatico(), silencioso ? 0 : 1);
            EXPECT_TRUE(f.cargada());
        }
    }
    // No mail object is created and no movement row is written, so the refusal comes before any
    // sending step.
    EXPECT_EQ(r.creados, 0);
    EXPECT_TRUE(principal().rows("SELECT * FROM v_ma_emailmov").empty());
}

TEST_F(EnvioCorreo, TheTestServerReceivesTheMessageAndTheWindowCloses)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    const std::size_t antes = recibidos();
    cuentaDelServidor(servidor.plain());
    FrmEnviar &f =
        ventana("respuestas@x.test", "a@x.test; b@x.test;", "INFORME MENSUAL", "Línea uno\r\nÁrbol ácido y ÉPICO");
    f.Form_KeyDown(113, 0);

    const auto guardados = servidor.saved();
    ASSERT_EQ(guardados.size(), antes + 1);
    const QJsonObject &m = guardados.back();
    // The trailing semicolon gives no third recipient, and the spaces after semicolons do not
    // reach the server.
    EXPECT_EQ(m["rcpt_tos"].toArray(), (QJsonArray{"a@x.test", "b@x.test"}));
    // The subject arrives in sentence case, "INFORME MENSUAL" → "Informe mensual".
    EXPECT_EQ(m["subject"].toString(), "Informe mensual");
    // The envelope sender is the account's user, while the address typed in "De" only becomes the
    // reply-to.
    EXPECT_EQ(m["mail_from"].toString().toStdString(), mailtest::User);
    EXPECT_EQ(m["reply_to"].toString(), "respuestas@x.test");
    const std::string html = m["texts"].toObject()["text/html"].toString().toStdString();
    // In the HTML part, CRLF becomes <BR> and accented letters lose their accents. Capitals with
    // accents also become lower case, so "ÉPICO" → "ePICO". The plain-text part keeps the text as
    // typed.
    EXPECT_NE(html.find("Linea uno<BR>"), std::string::npos) << html;
    EXPECT_NE(html.find("arbol acido y ePICO"), std::string::npos) << html;
    EXPECT_NE(m["texts"].toObject()["text/plain"].toString().toStdString().find("Árbol ácido"), std::string::npos);

    // A successful send closes the window and sets `pSalir`.
    EXPECT_FALSE(f.cargada());
    EXPECT_TRUE(f.pSalir);
    // One movement row with status OK stores the "Para" field exactly as typed, trailing semicolon
    // included.
    EXPECT_EQ(principal().rows("SELECT status, Para FROM v_ma_emailmov"),
              (std::vector<std::vector<std::optional<std::string>>>{{"OK", "a@x.test; b@x.test;"}}));
    // The message text is stored under a key that holds the fixture's user and executable names.
    EXPECT_EQ(principal().scalar("SELECT VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'UM_ADMINTRELVOX'"),
              "Línea uno\r\nÁrbol ácido y ÉPICO");
    // The whole "Para" string is saved as one contact, not one contact per address.
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS WHERE email = 'a@x.test; b@x.test;'"), "1");
    // Shown before sending and no stored sender yet: the sender is kept.
    EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_DE'"), "respuestas@x.test");
    // Success ends with a timed message rather than a box that waits for an answer.
    EXPECT_EQ(dialogs_->last().kind, "TimedMessage");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EnvioCorreo, ASecureAccountSpeaksTlsCheckedAgainstTheConfiguredAuthority)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    const std::size_t antes = recibidos();
    // The STARTTLS port is used with the security flag set, and the test server's certificate is
    // named as the authority in the INI file.
    cuentaDelServidor(servidor.starttls(), mailtest::Password, "SI");
    ini("CertificadosCA=" + servidor.certificate() + "\r\n");
    FrmEnviar &f = ventana("yo@x.test", "a@x.test", "Seguro", "Texto");
    f.cmdSend_Click();
    ASSERT_EQ(recibidos(), antes + 1);
    EXPECT_EQ(servidor.saved().back()["subject"].toString(), "Seguro");
    EXPECT_FALSE(f.cargada());

    // Without the authority the server's certificate is not trusted.
    ini("");
    // The shown dialogs are cleared so that the count below covers only the second send.
    dialogs_->clearShown();
    FrmEnviar &g = ventana("yo@x.test", "a@x.test", "Seguro", "Texto");
    dialogs_->answer(vb::OK);
    g.cmdSend_Click();
    // The count is unchanged from after the first send, so the failed handshake delivers nothing.
    EXPECT_EQ(recibidos(), antes + 1);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().title, " No se enviar el correo. ");
    sigueAbierta();
}

TEST_F(EnvioCorreo, SeveralAddressesOfTheAddressBookAllReceiveIt)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    const std::size_t antes = recibidos();
    cuentaDelServidor(servidor.plain());
    // The "Para" text is a marker, and the addresses actually come from the address-book choice
    // made next.
    FrmEnviar &f = ventana("yo@x.test", "Seleccion Multiple", "Aviso", "Texto");
    FrmEnviar::instancia().ElegirDirecciones({"u1@x.test", "u2@x.test", "u3@x.test"});
    f.cmdSend_Click();
    const auto guardados = servidor.saved();
    ASSERT_EQ(guardados.size(), antes + 1);
    EXPECT_EQ(guardados.back()["rcpt_tos"].toArray(), (QJsonArray{"u1@x.test", "u2@x.test", "u3@x.test"}));
    EXPECT_FALSE(f.cargada());
}

struct Punto
{
    const char *nombre;
    std::string servidor, usuario, puerto, ssl, ini;
    std::string host;
    std::int32_t puertoEsperado;
    bool seguro;
    std::string otro = "mail.otro.test"; // the setting "eMail_OtroServer"
};

void PrintTo(const Punto &c, std::ostream *os)
{
    testsupport::printCase(c.nombre, os);
}

class PuntoSmtp : public EnvioCorreo, public ::testing::WithParamInterface<Punto>
{
};

TEST_P(PuntoSmtp, TheAccountChoosesHostPortAndSecurity)
{
    const Punto &p = GetParam();
    // The case's own INI lines come first, followed by the provider's host and sender that every
    // case shares.
    ini(p.ini + "SmtpProveedor=smtp.proveedor.test\r\nRemitenteProveedor1=envios@proveedor.test\r\n");
    ajuste("email_server", p.servidor);
    // The user is stored only when the case gives one, so the "proveedor" case runs with no user
    // at all.
    if (!p.usuario.empty())
        ajuste("email_usuario", p.usuario);
    ajuste("eMail_OtroServer", p.otro);
    ajuste("email_puerto", p.puerto);
    ajuste("eMail_SSL", p.ssl);
    Registro &r = grabar();
    FrmEnviar &f = ventana("yo@x.test", "a@x.test", "Asunto", "Texto");
    f.cmdSend_Click();
    // The recorder captured host, port and security from the account, and its last call is the
    // send itself.
    EXPECT_EQ(r.servidor, p.host);
    EXPECT_EQ(r.puerto, p.puertoEsperado);
    EXPECT_EQ(r.seguro, p.seguro);
    EXPECT_EQ(r.llamadas.back(), "Enviar");
    EXPECT_FALSE(f.cargada());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PuntoSmtp,
    ::testing::Values(Punto{"gmail_sin_puerto", "Gmail", "yo@gmail.test", "", "NO", "", "smtp.gmail.com", 465, true},
                      Punto{"gmail_587", "GMAIL", "yo@gmail.test", "587", "", "", "smtp.gmail.com", 587, true},
                      Punto{"gmail_del_ini", "Gmail", "yo@gmail.test", "", "", "SmtpGmail=gmail.local.test\r\n",
                            "gmail.local.test", 465, true},
                      Punto{"hotmail", "Hotmail", "yo@hotmail.test", "", "", "", "smtp-mail.outlook.com", 25, true},
                      Punto{"proveedor", "", "", "587", "NO", "", "smtp.proveedor.test", 465, true},
                      Punto{"otro_sin_tls", "OTRO", "yo@otro.test", " 2525 smtp", "no", "", "mail.otro.test", 2525,
                            false},
                      Punto{"otro_con_tls", "OTRO", "yo@otro.test", "587", "", "", "mail.otro.test", 587, true},
                      // No port set: SMTP's own.
                      Punto{"otro_sin_puerto", "OTRO", "yo@otro.test", "", "NO", "", "mail.otro.test", 25, false},
                      // A host name as the server choice, no other-server host: that host.
                      Punto{"host_como_eleccion", "smtp.estudio.test", "yo@estudio.test", "2525", "NO", "",
                            "smtp.estudio.test", 2525, false, ""},
                      Punto{"host_y_otro_servidor", "smtp.estudio.test", "yo@estudio.test", "2525", "NO", "",
                            "mail.otro.test", 2525, false}),
    [](const auto &info) { return std::string(info.param.nombre); });

struct Falla
{
    const char *nombre;
    bool claveMala;
    bool puertoCerrado;
    bool silencioso;
    std::string mensaje, titulo;
};

void PrintTo(const Falla &c, std::ostream *os)
{
    testsupport::printCase(c.nombre, os);
}

class FallaEnvio : public EnvioCorreo, public ::testing::WithParamInterface<Falla>
{
};

TEST_P(FallaEnvio, TheWindowStaysOpenAndUsable)
{
    const Falla &c = GetParam();
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    const std::size_t antes = recibidos();
    // The port comes from a helper named for a closed port, and `claveMala` swaps the password for
    // one the server does not accept.
    cuentaDelServidor(c.puertoCerrado ? mailtest::closedPort() : servidor.plain(),
                      c.claveMala ? "otra-clave" : mailtest::Password);
    FrmEnviar &f = ventana("yo@x.test", "a@x.test", "Asunto", "Texto");
    f.pSilencioso = c.silencioso;
    // An answer is queued only when a box is expected, since a silent failure must show nothing.
    if (!c.mensaje.empty())
        dialogs_->answer(vb::OK);
    f.Form_KeyDown(113, 0);
    if (c.mensaje.empty()) {
        EXPECT_TRUE(dialogs_->shown().empty());
    } else {
        ASSERT_EQ(dialogs_->shown().size(), 1u);
        EXPECT_EQ(dialogs_->last().prompt, c.mensaje);
        EXPECT_EQ(dialogs_->last().title, c.titulo);
        EXPECT_EQ(dialogs_->last().icon(), vb::Critical);
    }
    // Nothing reaches the server in any case, and the window stays usable.
    EXPECT_EQ(recibidos(), antes);
    sigueAbierta();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FallaEnvio,
    ::testing::Values(
        Falla{"clave_mala", true, false, false,
              "No se ha podido autenticar en el server SMTP con los parametros indicados\r\nVerifique los puertos "
              "habituales son: 587 465 25 verifique tambien usuario y contraseña\r\ny vuelva a intentarlo",
              "Aviso al operador"},
        Falla{"clave_mala_en_silencio", true, false, true, "", ""},
        Falla{"puerto_cerrado", false, true, false, " No hay conexión a internet. Proceso cancelado.",
              "Error al enviar correo"}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(EnvioCorreo, EveryRecipientRefusedShowsMissingDataEvenWhenSilent)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    const std::size_t antes = recibidos();
    cuentaDelServidor(servidor.plain());
    // The test server refuses every recipient in this list. The box joins the refused addresses
    // with ", " after the missing-data line.
    FrmEnviar &f = ventana("yo@x.test", "refused1@x.test;refused2@x.test", "Asunto", "Texto");
    // Silent mode does not hide this box: the checks expect it shown.
    f.pSilencioso = true;
    dialogs_->answer(vb::OK);
    f.cmdSend_Click();
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, "Faltan Datos. Verifique su Configuracion\r\n"
                                       "El servidor de correo rechazó: refused1@x.test, refused2@x.test");
    EXPECT_EQ(dialogs_->last().title, "Error al enviar correo");
    EXPECT_EQ(recibidos(), antes);
    // The error came after the sending steps had disabled the button.
    sigueAbierta();
}

TEST_F(EnvioCorreo, ErrorsOfTheComponentByNumber)
{
    // Each case pairs an error number that the component raises while sending with the box text
    // and title expected for it.
    struct Caso
    {
        std::int32_t numero;
        std::string mensaje, titulo;
    };
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    for (const Caso &c : {Caso{mail::LoginRefused, "La direccion de correo y/o la contraseña\r\nno son correctas.",
                               " No se envió el correo "},
                          Caso{3749,
                               "Los datos de cuenta no son correctos. Por favor verifique la configuracion de "
                               "su Cuenta",
                               "Aviso al Operador"},
                          Caso{mail::TransportFailed, "el certificado no vale", " No se enviar el correo. "}}) {
        Registro &r = grabar();
        // The recorder is made to fail when sending with this number. A fresh recorder is
        // installed on each pass, so only this case's error applies.
        r.errorAlEnviar = rt::Error(c.numero, "el certificado no vale");
        FrmEnviar &f = ventana("yo@x.test", "a@x.test", "Asunto", "Texto");
        dialogs_->answer(vb::OK);
        f.cmdSend_Click();
        ASSERT_FALSE(dialogs_->shown().empty());
        EXPECT_EQ(dialogs_->last().prompt, c.mensaje);
        EXPECT_EQ(dialogs_->last().title, c.titulo);
        EXPECT_EQ(dialogs_->last().icon(), vb::Critical);
        sigueAbierta();
    }
}

TEST_F(EnvioCorreo, ADisplayNameAsSenderStopsUntilTheUserTypesAnAddress)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    const std::size_t antes = recibidos();
    cuentaDelServidor(servidor.plain());
    // A sender with no stored "email_de" and only a display name stops before anything is sent.
    FrmEnviar &f = ventana("Ventas Norte", "a@x.test", "Asunto", "Texto");
    dialogs_->answer(vb::OK);
    f.Form_KeyDown(113, 0);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, "Por favor escriba el Email De, y vuelva a intentar");
    EXPECT_EQ(dialogs_->last().title, "Aviso al operador");
    EXPECT_EQ(dialogs_->last().icon(), vb::Information);
    EXPECT_EQ(recibidos(), antes);
    sigueAbierta();

    // After the user types a real address, the same window sends, and that address becomes the
    // reply-to.
    f.campo("De").setText("ventas@x.test");
    f.Form_KeyDown(113, 0);
    const auto guardados = servidor.saved();
    ASSERT_EQ(guardados.size(), antes + 1);
    EXPECT_EQ(guardados.back()["reply_to"].toString(), "ventas@x.test");
    EXPECT_FALSE(f.cargada());
}

TEST_F(EnvioCorreo, ADisplayNameAsSenderAnswersToTheStoredAddress)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    // The stored address is used with its surrounding spaces trimmed, as the expected call shows.
    ajuste("email_de", " guardado@x.test ");
    Registro &r = grabar();
    FrmEnviar &f = ventana("Ventas Norte", "a@x.test", "Asunto", "Texto");
    f.cmdSend_Click();
    // Index 3 is the reply-to step. It follows connect, create and the sender set from the
    // account's user, as the call list in the next test shows.
    EXPECT_EQ(r.llamadas.at(3), "ResponderA guardado@x.test");
    EXPECT_FALSE(f.cargada());
}

TEST_F(EnvioCorreo, RecipientsAndAttachmentsAreSplitAtSemicolons)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    Registro &r = grabar();
    // The recipients end with a semicolon and the attachment list has spaces at both ends.
    FrmEnviar &f = ventana("yo@x.test", "a@x.test; b@x.test;", "Asunto", "Texto", " /t/uno.pdf;/t/dos.xls ");
    f.cmdSend_Click();
    EXPECT_EQ(r.llamadas,
              (std::vector<std::string>{"Conectar", "Crear", "Remitente cuenta@x.test", "ResponderA yo@x.test",
                                        "AgregarDestinatario [a@x.test]", "AgregarDestinatario [ b@x.test]",
                                        "AgregarDestinatario []", "Motivo Asunto", "Adjuntar [/t/uno.pdf]",
                                        "Adjuntar [/t/dos.xls]", "Enviar"}));
}

TEST_F(EnvioCorreo, TheOutlookRouteTakesOverAndTheWindowCloses)
{
    // With the Outlook setting on, that route sends instead of the component. No mail object is
    // created, yet the window closes and the contact is still saved.
    ajuste("eMail_Outlook", "si");
    Registro &r = grabar();
    FrmEnviar &f = ventana("yo@x.test", "a@x.test", "Asunto", "Texto");
    f.cmdSend_Click();
    EXPECT_EQ(r.creados, 0);
    EXPECT_FALSE(f.cargada());
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS WHERE email = 'a@x.test'"), "1");
}

TEST_F(EnvioCorreo, AHiddenMessageBoxSendsTheLinkOfThisUploadOnly)
{
    auto publicacion = std::make_unique<PublicacionGrabada>();
    PublicacionGrabada &p = *publicacion;
    p.link = "https://web.test/docs/";
    envios::setPublicacionAdjuntos(std::move(publicacion));
    ajuste("email_server", "OTRO");
    ajuste("eMail_OtroServer", "smtp.x.test");
    ajuste("email_usuario", "cuenta@x.test");
    Registro &r = grabar();

    // One attachment: nothing is uploaded, and the link an earlier upload
    // left does not travel with this message.
    FrmEnviar &f = ventana("yo@x.test", "a@x.test", "Asunto", "Hola\r\nChau", "/t/uno.pdf");
    // `LinkDocumento` hands back a reference, so the test can plant a link from an earlier upload.
    f.LinkDocumento() = "https://web.test/docs/viejo";
    // Hiding the message box in `Frame3` is what turns on the upload route for attachments.
    f.ventana().Frame3->findChild<QPlainTextEdit *>("txtfields")->hide();
    f.cmdSend_Click();
    EXPECT_TRUE(p.subidas.empty());
    EXPECT_EQ(r.texto, "Hola\r\nChau");
    // With a single attachment, the planted link stays out of the HTML, and the body is sent
    // unchanged apart from CRLF becoming <BR>.
    EXPECT_EQ(r.html.find("viejo"), std::string::npos);
    EXPECT_NE(r.html.find("Hola<BR>"), std::string::npos);
    EXPECT_FALSE(f.cargada());

    // Two: the second goes up under its own name, then the first under today's date.
    FrmEnviar &g = ventana("yo@x.test", "a@x.test", "Asunto", "Hola", "/t/tabla.xls;/t/informe.final.pdf");
    g.ventana().Frame3->findChild<QPlainTextEdit *>("txtfields")->hide();
    g.cmdSend_Click();
    const std::string hoy = rt::formatDate(rt::Date(), "yyyymmdd");
    // The uploads run from the last attachment to the first. The last one is uploaded under its
    // name up to the first dot ("informe.final.pdf" → "informe") with the first flag set. The
    // first one is uploaded under today's date with no flags.
    EXPECT_EQ(p.subidas,
              (std::vector<std::string>{"/t/informe.final.pdf|informe|pdf|100", "/t/tabla.xls|" + hoy + "|xls|000"}));
    // The body is replaced by a sentence with the link of the last upload made, which is the dated
    // one, and the HTML is the same text.
    EXPECT_EQ(r.texto, "Adjunto link con la informacion: https://web.test/docs/" + hoy);
    EXPECT_EQ(r.html, r.texto);
}

} // namespace
