// Each send route run on its own through its interface (prepare, send,
// outcome, conclude), as the window runs it but without the window's log:
// the e-mail route against the real local SMTP server, the Outlook companion
// route against a stub companion, the WhatsApp route against a recording
// opener. A route says how the sending ended and never writes the sending
// log itself.
#include "envio_fixture.h"

#include "platform/mail/smtp_fixture.h"

#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/utility/dll_equipo.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "sending/ruta_correo.h"
#include "sending/ruta_outlook.h"
#include "sending/ruta_whatsapp.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using envios::Desenlace;
using envios::FrmEnviar;
using Estado = envios::Desenlace::Estado;

class RutasEnvio : public sendingtest::VentanaEnvioTest
{
protected:
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void TearDown() override
    {
        Dll_Equipo::setOpener("xdg-open");
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VentanaEnvioTest::TearDown();
    }
    // The account of the test server, without TLS, and the window loaded over it.
    FrmEnviar &ventanaDelServidor(const std::string &clave = mailtest::Password)
    {
        ajuste("email_server", "OTRO");
        ajuste("email_usuario", mailtest::User);
        ajuste("email_password", clave);
        ajuste("eMail_OtroServer", "127.0.0.1");
        ajuste("eMail_SSL", "NO");
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("De").setText("yo@x.test");
        f.campo("Asunto").setText("Resumen de cuenta");
        f.campo("Mensaje").setText("Adjuntamos su resumen.");
        return f;
    }
    std::string filasLog() { return *principal().scalar("SELECT count(*) FROM v_ma_emailmov"); }
    static std::vector<QJsonObject> guardados() { return mailtest::SmtpServer::instance().saved(); }
};

TEST_F(RutasEnvio, TheMailRouteHandsEveryAddressOfTheListToTheServerAndLeavesTheLogToTheWindow)
{
    const int puerto = mailtest::SmtpServer::instance().plain();
    FrmEnviar &f = ventanaDelServidor();
    f.campo("Para").setText("Seleccion Multiple");
    eMailAux::gMailsElegidos = {"", "u1@x.test", " ", "refused-u2@x.test", "u3@x.test"};
    const std::size_t antes = guardados().size();

    envios::RutaCorreo ruta(f, puerto);
    ASSERT_TRUE(ruta.preparar());
    EXPECT_EQ(ruta.desenlace().estado, Estado::SinEnvio);
    EXPECT_EQ(guardados().size(), antes); // preparing sends nothing
    ruta.enviar();

    const auto recibidos = guardados();
    ASSERT_EQ(recibidos.size(), antes + 1);
    EXPECT_EQ(recibidos.back()["rcpt_tos"].toArray(), (QJsonArray{"u1@x.test", "u3@x.test"}));
    EXPECT_EQ(recibidos.back()["subject"].toString(), "Resumen de cuenta");
    EXPECT_EQ(ruta.desenlace().estado, Estado::Enviado);
    EXPECT_FALSE(ruta.desenlace().whatsapp);
    EXPECT_EQ(ruta.rechazados(), std::vector<std::string>{"refused-u2@x.test"});
    EXPECT_EQ(filasLog(), "0");
    ASSERT_TRUE(f.cargada());

    // Concluding names the refused address and closes the window.
    dialogs_->answer(vb::OK);
    ruta.concluir();
    EXPECT_EQ(dialogs_->last().prompt, "El servidor de correo rechazó la dirección: refused-u2@x.test");
    EXPECT_FALSE(f.cargada());
    EXPECT_EQ(filasLog(), "0");
}

TEST_F(RutasEnvio, TheMailRouteThatStopsInItsPreparationSendsAndLogsNothing)
{
    struct Caso
    {
        const char *nombre;
        std::string clave, servidor, de;
        std::string aviso;
    };
    const Caso casos[] = {
        {"the server refuses the login", "otra-clave", "127.0.0.1", "yo@x.test",
         "No se ha podido autenticar en el server SMTP con los parametros indicados\r\n"
         "Verifique los puertos habituales son: 587 465 25 verifique tambien usuario y contraseña\r\n"
         "y vuelva a intentarlo"},
        {"no sender address anywhere", mailtest::Password, "127.0.0.1", "Ventas",
         "Por favor escriba el Email De, y vuelva a intentar"},
    };
    const int puerto = mailtest::SmtpServer::instance().plain();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('email_server', 'email_usuario', "
                         "'email_password', 'eMail_OtroServer', 'eMail_SSL')");
        FrmEnviar &f = ventanaDelServidor(c.clave);
        f.campo("De").setText(c.de);
        f.campo("Para").setText("a@x.test");
        const std::size_t antes = guardados().size();
        dialogs_->clearShown();
        dialogs_->answer(vb::OK);

        envios::RutaCorreo ruta(f, puerto);
        EXPECT_FALSE(ruta.preparar());

        EXPECT_EQ(ruta.desenlace().estado, Estado::SinEnvio);
        ASSERT_EQ(dialogs_->shown().size(), 1u);
        EXPECT_EQ(dialogs_->last().prompt, c.aviso);
        EXPECT_EQ(guardados().size(), antes);
        EXPECT_EQ(filasLog(), "0");
        EXPECT_TRUE(f.cargada());
        f.Unload();
    }
}

class RutaCompanero : public RutasEnvio
{
protected:
    void SetUp() override
    {
        RutasEnvio::SetUp();
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("Para").setText("Seleccion Multiple");
        eMailAux::gMailsElegidos = {"", "a@x.test", "b@x.test"};
        f.campo("Asunto").setText("Resumen");
        f.campo("Mensaje").setText("hola");
    }
    // The default companion of the program folder: it records its
    // arguments and exits with the code written in "codigo".
    std::string companero() const
    {
        const std::string ruta = folder_ + "/enviar_pdf_outlook";
        std::ofstream(ruta) << "#!/bin/sh\ndir=$(dirname \"$0\")\necho --- >> \"$dir/llamadas\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/llamadas\"; done\n"
                               "exit $(cat \"$dir/codigo\")\n";
        fs::permissions(ruta, fs::perms::owner_all, fs::perm_options::add);
        return ruta;
    }
    void codigo(int valor) const { std::ofstream(folder_ + "/codigo") << valor << "\n"; }
    // The "--to" argument of every run, in order.
    std::vector<std::string> destinos() const
    {
        std::vector<std::string> salida;
        std::istringstream in(sendingtest::leer(folder_ + "/llamadas"));
        std::string anterior;
        for (std::string linea; std::getline(in, linea); anterior = linea)
            if (anterior == "--to")
                salida.push_back(linea);
        return salida;
    }
};

TEST_F(RutaCompanero, EachRunSaysHowItEndedAndTheListReachesTheCompanionJoinedOnce)
{
    companero();
    FrmEnviar &f = FrmEnviar::instancia();
    envios::RutaOutlook ruta(f);
    ASSERT_TRUE(ruta.preparar());

    codigo(3);
    ruta.enviar();
    EXPECT_EQ(ruta.desenlace().estado, Estado::Fallido);
    // The operator's Retry is what makes a failed run worth another.
    dialogs_->answer(vb::Retry);
    EXPECT_TRUE(ruta.reintentar());
    EXPECT_EQ(dialogs_->last().title, "EnviarDesdeOutLook - trelvox Aviso al operador!!!");

    codigo(0);
    ruta.enviar();
    EXPECT_EQ(ruta.desenlace().estado, Estado::Enviado);
    EXPECT_EQ(destinos(), (std::vector<std::string>{"a@x.test;b@x.test", "a@x.test;b@x.test"}));
    EXPECT_EQ(filasLog(), "0");

    ruta.concluir();
    std::string log;
    std::vector<std::string> cuerpos;
    for (const auto &e : fs::directory_iterator(temporal())) {
        const std::string nombre = e.path().filename().string();
        if (nombre.rfind("talvexkorvel_outlook_send_", 0) == 0)
            log = e.path().string();
        if (nombre.rfind("talvexkorvel_mail_body_", 0) == 0)
            cuerpos.push_back(nombre);
    }
    ASSERT_FALSE(log.empty());
    const auto lineas = sendingtest::lineasCrLf(log);
    ASSERT_FALSE(lineas.empty());
    EXPECT_NE(lineas.back().find("| OK - enviado."), std::string::npos) << lineas.back();
    // No body file is left: the failed run's went with the retry question,
    // the sent one's with the conclusion.
    EXPECT_TRUE(cuerpos.empty());
    EXPECT_TRUE(f.cargada());
}

TEST_F(RutaCompanero, AMissingCompanionIsAnOutcomeThatNeverStarted)
{
    FrmEnviar &f = FrmEnviar::instancia();
    envios::RutaOutlook ruta(f);
    EXPECT_FALSE(ruta.preparar());
    EXPECT_EQ(ruta.desenlace().estado, Estado::NoIniciado);
    EXPECT_EQ(ruta.desenlace().texto, "NO SE ENCUENTRA EL ARCHIVO:" + folder_ + "/enviar_pdf_outlook");
    EXPECT_EQ(dialogs_->last().kind, "TimedMessage");
    EXPECT_EQ(filasLog(), "0");
}

TEST_F(RutasEnvio, TheWhatsappRouteOpensTheLinkOnlyWithANumberAndAMessage)
{
    const std::string abiertos = temporal() + "abiertos.txt";
    Dll_Equipo::setOpener(sendingtest::abridorQueAnota(temporal(), abiertos));
    struct Caso
    {
        const char *nombre;
        std::string telefono, mensaje;
        std::string aviso; // empty: it goes out
    };
    const Caso casos[] = {
        {"no number", "  ", "hola", "Debe informar el número de contacto"},
        {"no message", "11 4444-5555", " ", "Debe informar el mensaje a enviar"},
        {"both", "11 4444-5555", "hola & adiós", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogs_->clearShown();
        if (!c.aviso.empty())
            dialogs_->answer(vb::OK);
        envios::RutaWhatsapp ruta(c.telefono, c.mensaje);
        EXPECT_EQ(ruta.preparar(), c.aviso.empty());
        if (!c.aviso.empty()) {
            ASSERT_EQ(dialogs_->shown().size(), 1u);
            EXPECT_EQ(dialogs_->last().prompt, c.aviso);
            EXPECT_EQ(ruta.desenlace().estado, Estado::SinEnvio);
            continue;
        }
        ruta.enviar();
        EXPECT_EQ(ruta.desenlace().estado, Estado::Enviado);
        EXPECT_TRUE(ruta.desenlace().whatsapp);
        EXPECT_TRUE(dialogs_->shown().empty());
    }
    const std::string abierto = sendingtest::leer(abiertos);
    EXPECT_NE(abierto.find("1|"), std::string::npos) << abierto;
    EXPECT_NE(abierto.find("phone=+5491144445555"), std::string::npos) << abierto;
    EXPECT_NE(abierto.find("text=hola%20%26%20adi%C3%B3s"), std::string::npos) << abierto;
    EXPECT_EQ(std::count(abierto.begin(), abierto.end(), '\n'), 1); // one link opened, for the one case that went

    // No opener: the operator gives up and nothing counts as sent.
    Dll_Equipo::setOpener(temporal() + "no-existe");
    dialogs_->clearShown();
    dialogs_->answer(vb::Cancel);
    envios::RutaWhatsapp ruta("11 4444-5555", "hola");
    ASSERT_TRUE(ruta.preparar());
    ruta.enviar();
    EXPECT_EQ(ruta.desenlace().estado, Estado::SinEnvio);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().buttons(), vb::RetryCancel);
    EXPECT_EQ(filasLog(), "0");
}

} // namespace
