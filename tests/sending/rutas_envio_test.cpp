// Each send route run on its own through its interface (prepare, send,
// outcome, conclude) over a message made here, with no send window: the
// e-mail route against the real local SMTP server, the Outlook companion
// route against a stub companion, the WhatsApp route against a recording
// opener. A route says how the sending ended and never writes the sending
// log itself; the log writes its row from the message and that outcome.
#include "sending_fixture.h"

#include "platform/mail/smtp_fixture.h"
#include "qt_application.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "sending/mensaje.h"
#include "sending/registro_envio.h"
#include "sending/ruta_correo.h"
#include "sending/ruta_outlook.h"
#include "sending/ruta_whatsapp.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using envios::Desenlace;
using envios::Mensaje;
using envios::RutaCorreo;
using Estado = envios::Desenlace::Estado;

// Every test shares one SMTP server, so checks count the server's saved messages relative to a
// size taken just before sending.
class RutasEnvio : public sendingtest::SendingTest
{
protected:
    // Calling instance() here makes the shared server exist before the first test asks for its
    // port or its saved list.
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void SetUp() override
    {
        SendingTest::SetUp();
        // A Qt application object exists before any route runs. TearDown removes any override
        // cursors a route left set.
        testsupport::qtApplication();
        // The log's Usuario column takes this user, so the third test expects "ADMIN" in its row.
        data::loginValues().gUsuarioLogeado = "ADMIN";
        // No TLS, matching the plain port the routes are given.
        ajuste("eMail_SSL", "NO");
    }
    void TearDown() override
    {
        // The WhatsApp test replaces the opener, and restoring it keeps that stub out of later
        // tests.
        Dll_Equipo::setOpener("xdg-open");
        // Override cursors stack and each restore removes one, so the loop runs until none is
        // left.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // Clears gUsuarioLogeado and the rest, so no test starts with the previous test's user.
        data::loginValues() = {};
        SendingTest::TearDown();
    }
    // A message of the test server's account, without TLS.
    static Mensaje delServidor(const std::string &clave = mailtest::Password)
    {
        Mensaje m;
        m.cuenta.ServidorCorreo = "OTRO";
        m.cuenta.OtroServidor = "127.0.0.1";
        m.cuenta.UsuarioCorreo = mailtest::User;
        // Defaults to the server's password. The login-refusal case passes a different one.
        m.cuenta.ClaveCorreo = clave;
        m.de = "yo@x.test";
        // The envelope sender is the account's user, which the third test's mail_from check
        // expects. de stays a display value that the log writes in De.
        m.remitente = mailtest::User;
        m.responderA = "yo@x.test";
        m.para = "a@x.test";
        // destinatarios is the list handed to the server. para is what the log writes, unless it
        // is the multiple-selection mark.
        m.destinatarios = {"a@x.test"};
        m.asunto = "Resumen de cuenta";
        m.texto = "Adjuntamos su resumen.";
        m.html = "<HTML><BODY>Adjuntamos su resumen.</BODY></HTML>";
        return m;
    }
    // Returns the count as text, so "0" is the check that a route logged nothing on its own.
    std::string filasLog() { return *principal().scalar("SELECT count(*) FROM v_ma_emailmov"); }
    // Holds every message the shared server has received, including those from earlier tests.
    static std::vector<QJsonObject> guardados() { return mailtest::SmtpServer::instance().saved(); }
    static int puerto() { return mailtest::SmtpServer::instance().plain(); }
};

TEST_F(RutasEnvio, TheMailRouteHandsEveryAddressOfTheListToTheServerAndLeavesTheLogToItsRunner)
{
    Mensaje m = delServidor();
    // The multiple-selection mark, which the log row checked below must not contain.
    m.para = "Seleccion Multiple";
    // The server refuses the "refused-" address, as the rechazados checks show, and accepts the
    // other two.
    m.destinatarios = {"u1@x.test", "refused-u2@x.test", "u3@x.test"};
    const std::size_t antes = guardados().size();

    RutaCorreo ruta(puerto());
    ASSERT_TRUE(ruta.preparar(m));
    EXPECT_EQ(ruta.desenlace().estado, Estado::SinEnvio);
    EXPECT_EQ(ruta.parada(), RutaCorreo::Parada::Ninguna);
    EXPECT_EQ(guardados().size(), antes); // preparing sends nothing
    // The outcome is returned here and also kept by the route for desenlace().
    const Desenlace d = ruta.enviar(m);

    const auto recibidos = guardados();
    ASSERT_EQ(recibidos.size(), antes + 1);
    // Only the accepted addresses reach the server. One refusal does not fail the send: the
    // outcome is Enviado and carries the refused address in rechazados.
    EXPECT_EQ(recibidos.back()["rcpt_tos"].toArray(), (QJsonArray{"u1@x.test", "u3@x.test"}));
    EXPECT_EQ(recibidos.back()["subject"].toString(), "Resumen de cuenta");
    EXPECT_EQ(d.estado, Estado::Enviado);
    EXPECT_EQ(ruta.desenlace().estado, Estado::Enviado);
    EXPECT_FALSE(d.whatsapp);
    EXPECT_EQ(ruta.rechazados(), std::vector<std::string>{"refused-u2@x.test"});
    EXPECT_EQ(d.rechazados, std::vector<std::string>{"refused-u2@x.test"});
    // Sending writes no log row: that is left to whoever runs the route.
    EXPECT_EQ(filasLog(), "0");

    // Concluding names the refused address.
    dialogs_->answer(vb::OK);
    // OK is queued first so that the box concluir shows has an answer.
    ruta.concluir();
    EXPECT_EQ(dialogs_->last().prompt, "El servidor de correo rechazó la dirección: refused-u2@x.test");
    EXPECT_EQ(filasLog(), "0");

    // The row of the message and its outcome names the served addresses,
    // never the multiple selection's mark, and the refused one.
    envios::RegistrarEnvio(m, d);
    EXPECT_EQ(principal().rows("SELECT Para, status FROM v_ma_emailmov"),
              (std::vector<std::vector<std::optional<std::string>>>{
                  {"u1@x.test;u3@x.test", "OK - RECHAZADOS: refused-u2@x.test"}}));
}

TEST_F(RutasEnvio, TheMailRouteThatStopsInItsPreparationSaysWhereSendsAndLogsNothing)
{
    // Each case stops preparation at a different step, and parada names that step.
    struct Caso
    {
        const char *nombre;
        std::string clave, responderA;
        std::vector<std::string> adjuntos;
        RutaCorreo::Parada parada;
        std::string aviso;
        // Told even on a silent route: something given would be left out.
        bool siempre = false;
    };
    // Four cases: the login, the reply-to address, a single missing attachment, and one missing
    // attachment among two.
    const Caso casos[] = {
        {"the server refuses the login",
         "otra-clave",
         "yo@x.test",
         {},
         RutaCorreo::Parada::Conexion,
         "No se ha podido autenticar en el server SMTP con los parametros indicados\r\n"
         "Verifique los puertos habituales son: 587 465 25 verifique tambien usuario y contraseña\r\n"
         "y vuelva a intentarlo"},
        {"no address to answer to",
         mailtest::Password,
         "",
         {},
         RutaCorreo::Parada::Remitente,
         "Por favor escriba el Email De, y vuelva a intentar"},
        {"the single attachment is not there",
         mailtest::Password,
         "yo@x.test",
         {"/no/existe.pdf"},
         RutaCorreo::Parada::Adjunto,
         "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
         true},
        {"one of two attachments is not there",
         mailtest::Password,
         "yo@x.test",
         {"/no/existe.pdf", ""},
         RutaCorreo::Parada::Adjunto,
         "No se ha podido adjuntar el archivo \"/no/existe.pdf\": el correo no fue enviado. Verifíquelo y vuelva "
         "a intentarlo",
         true},
    };
    for (const Caso &c : casos) {
        // Each case runs once showing its box and once silent.
        for (const bool silencioso : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (silencioso ? ", silent" : ""));
            Mensaje m = delServidor(c.clave);
            m.responderA = c.responderA;
            m.adjuntos = c.adjuntos;
            const std::size_t antes = guardados().size();
            dialogs_->clearShown();
            // For a refused login run silently, avisa is false and no box appears. For a missing
            // attachment run silently, siempre makes it true and the box still appears.
            const bool avisa = !silencioso || c.siempre;
            // A box is answered only when one is expected. An unexpected box shows up in the
            // shown() count checked below.
            if (avisa)
                dialogs_->answer(vb::OK);

            // The second argument makes the route silent.
            RutaCorreo ruta(puerto(), silencioso);
            EXPECT_FALSE(ruta.preparar(m));

            EXPECT_EQ(ruta.parada(), c.parada);
            EXPECT_EQ(ruta.desenlace().estado, Estado::SinEnvio);
            ASSERT_EQ(dialogs_->shown().size(), avisa ? 1u : 0u);
            if (avisa) {
                EXPECT_EQ(dialogs_->last().prompt, c.aviso);
            }
            // Whatever step the route stops at, the server gets nothing and the log gets no row.
            EXPECT_EQ(guardados().size(), antes);
            EXPECT_EQ(filasLog(), "0");
        }
    }
}

// A message made without any window: what the server reads back is the
// message, and the log's row is the message with its outcome.
TEST_F(RutasEnvio, AMessageMadeWithoutAWindowIsReadBackFromTheServerAndLoggedWithItsOutcome)
{
    Mensaje m = delServidor();
    // De holds a name, not an address. The envelope sender still comes from remitente, as
    // mail_from shows.
    m.de = "Ventas";
    m.responderA = "respuestas@x.test";
    m.para = "a@x.test; b@x.test";
    // The leading space is dropped before the address reaches the server, as rcpt_tos shows.
    m.destinatarios = {"a@x.test", " b@x.test"};
    // The server reads this as "Resumen de año ácido", while the log keeps it exactly as written.
    m.asunto = "RESUMEN DE AÑO ÁCIDO";
    m.texto = "Línea uno\r\nÁrbol";
    m.html = "<HTML><BODY>Línea uno<BR>\r\nÁrbol</BODY></HTML>";
    for (const char *nombre : {"resumen.pdf", "detalle.txt"}) {
        std::ofstream(temporal() + nombre, std::ios::binary) << "contenido de " << nombre;
        m.adjuntos.push_back(temporal() + nombre);
    }
    // With the trailing space the file still attaches as detalle.txt, but the log's Adjunto keeps
    // the path with its space.
    m.adjuntos.back() += " ";
    // The log's TC and idcomprobante columns come from this key.
    m.comprobante = ModGlobal::ClaveComprobante::Leer("FC", "0001000012345A");
    m.cuentaCliente = "C0001";
    const std::size_t antes = guardados().size();

    RutaCorreo ruta(puerto());
    std::vector<Desenlace> desenlaces;
    // The callback gets the outcome and is where the row is written. desenlaces checks that it is
    // called exactly once.
    ASSERT_TRUE(envios::CorrerRuta(ruta, m, [&](const Desenlace &d) {
        desenlaces.push_back(d);
        envios::RegistrarEnvio(m, d);
    }));

    ASSERT_EQ(desenlaces.size(), 1u);
    EXPECT_EQ(desenlaces.front().estado, Estado::Enviado);
    const auto recibidos = guardados();
    ASSERT_EQ(recibidos.size(), antes + 1);
    const QJsonObject &r = recibidos.back();
    EXPECT_EQ(r["mail_from"].toString().toStdString(), mailtest::User);
    EXPECT_EQ(r["reply_to"].toString(), "respuestas@x.test");
    EXPECT_EQ(r["rcpt_tos"].toArray(), (QJsonArray{"a@x.test", "b@x.test"}));
    EXPECT_EQ(r["subject"].toString(), QString::fromUtf8("Resumen de año ácido"));
    EXPECT_EQ(r["texts"].toObject()["text/plain"].toString(), QString::fromUtf8("Línea uno\r\nÁrbol"));
    // The HTML body goes without the accented vowels, whatever their case.
    EXPECT_EQ(r["texts"].toObject()["text/html"].toString(),
              QString::fromUtf8("<HTML><BODY>Linea uno<BR>\r\narbol</BODY></HTML>"));
    const QJsonArray adjuntos = r["attachments"].toArray();
    ASSERT_EQ(adjuntos.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString nombre = i == 0 ? "resumen.pdf" : "detalle.txt";
        EXPECT_EQ(adjuntos[i].toObject()["filename"].toString(), nombre);
        // The server saves each attachment to a file. Reading it back checks that the contents
        // arrive unchanged.
        QFile archivo(adjuntos[i].toObject()["path"].toString());
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(archivo.readAll().toStdString(), "contenido de " + nombre.toStdString());
    }
    // Para is m.para as written, mensaje is the plain text, Adjunto joins the paths with ";",
    // CuentaEmail is the account user, and Tipo is "E".
    EXPECT_EQ(principal().rows("SELECT De, Para, Asunto, mensaje, Adjunto, TC, idcomprobante, status, Cuenta, "
                               "CuentaEmail, Usuario, Tipo FROM v_ma_emailmov"),
              (std::vector<std::vector<std::optional<std::string>>>{
                  {"Ventas", "a@x.test; b@x.test", "RESUMEN DE AÑO ÁCIDO", "Línea uno\r\nÁrbol",
                   temporal() + "resumen.pdf;" + temporal() + "detalle.txt ", "FC", "0001000012345A", "OK", "C0001",
                   mailtest::User, "ADMIN", "E"}}));
}

// Tests of the Outlook route, using a shell stub written as the companion in the program folder.
class RutaCompanero : public RutasEnvio
{
protected:
    static Mensaje mensaje()
    {
        Mensaje m;
        m.para = "Seleccion Multiple";
        m.destinatarios = {"a@x.test", "b@x.test"};
        m.asunto = "Resumen";
        m.texto = "hola";
        m.html = "<HTML><BODY>hola</BODY></HTML>";
        return m;
    }
    // The default companion of the program folder: it records its
    // arguments and exits with the code written in "codigo".
    std::string companero() const
    {
        // This is the path the route looks for, as the missing-companion test's message shows.
        const std::string ruta = folder_ + "/enviar_pdf_outlook";
        // The stub records its arguments after a "---" line and exits with the code in "codigo",
        // so codigo must be written before each send.
        std::ofstream(ruta) << "#!/bin/sh\ndir=$(dirname \"$0\")\necho --- >> \"$dir/llamadas\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/llamadas\"; done\n"
                               "exit $(cat \"$dir/codigo\")\n";
        // Adds execute permission so the route can run the stub.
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
        // anterior lags one line behind, so the line after each "--to" is taken. For example,
        // "---", "--to", "a;b" yields "a;b".
        for (std::string linea; std::getline(in, linea); anterior = linea)
            if (anterior == "--to")
                salida.push_back(linea);
        return salida;
    }
};

TEST_F(RutaCompanero, EachRunSaysHowItEndedAndTheListReachesTheCompanionJoinedOnce)
{
    companero();
    const Mensaje m = mensaje();
    bool esperando = false;
    // The route is given the address of this flag. After a failed run it must read false.
    envios::RutaOutlook ruta(&esperando);
    ASSERT_TRUE(ruta.preparar(m));

    // A nonzero exit makes the run Fallido.
    codigo(3);
    EXPECT_EQ(ruta.enviar(m).estado, Estado::Fallido);
    EXPECT_EQ(ruta.desenlace().estado, Estado::Fallido);
    EXPECT_FALSE(esperando);
    // The operator's Retry is what makes a failed run worth another.
    dialogs_->answer(vb::Retry);
    // reintentar returns true only when the operator answers Retry.
    EXPECT_TRUE(ruta.reintentar());
    EXPECT_EQ(dialogs_->last().title, "EnviarDesdeOutLook - trelvox Aviso al operador!!!");

    codigo(0);
    EXPECT_EQ(ruta.enviar(m).estado, Estado::Enviado);
    // Each of the two runs received the list once, joined with ";", and never the
    // multiple-selection mark.
    EXPECT_EQ(destinos(), (std::vector<std::string>{"a@x.test;b@x.test", "a@x.test;b@x.test"}));
    EXPECT_EQ(filasLog(), "0");

    // Concluding writes the run's record to the temporary folder and removes the body file left
    // from the sent run.
    ruta.concluir();
    std::string log;
    std::vector<std::string> cuerpos;
    // TEMP belongs to this test, so every file found here came from this test.
    for (const auto &e : fs::directory_iterator(temporal())) {
        const std::string nombre = e.path().filename().string();
        // rfind with position 0 tests whether the name starts with the prefix.
        if (nombre.rfind("talvexkorvel_outlook_send_", 0) == 0)
            log = e.path().string();
        if (nombre.rfind("talvexkorvel_mail_body_", 0) == 0)
            cuerpos.push_back(nombre);
    }
    ASSERT_FALSE(log.empty());
    const auto lineas = sendingtest::lineasCrLf(log);
    ASSERT_FALSE(lineas.empty());
    // The last CR LF line of the run record carries "| OK - enviado.".
    EXPECT_NE(lineas.back().find("| OK - enviado."), std::string::npos) << lineas.back();
    // No body file is left: the failed run's went with the retry question,
    // the sent one's with the conclusion.
    EXPECT_TRUE(cuerpos.empty());
}

TEST_F(RutaCompanero, AMissingCompanionIsAnOutcomeThatNeverStarted)
{
    // No stub is written, so no companion exists in the program folder.
    envios::RutaOutlook ruta;
    EXPECT_FALSE(ruta.preparar(mensaje()));
    EXPECT_EQ(ruta.desenlace().estado, Estado::NoIniciado);
    EXPECT_EQ(ruta.desenlace().texto, "NO SE ENCUENTRA EL ARCHIVO:" + folder_ + "/enviar_pdf_outlook");
    EXPECT_EQ(dialogs_->last().kind, "TimedMessage");
    EXPECT_EQ(filasLog(), "0");
}

// The companion cuts its one attachment text at every ";" and ",": a file
// whose own name holds one is refused before the companion runs, with a box
// naming it, and nothing is sent or logged; other files go as they are.
TEST_F(RutaCompanero, AFileWhoseNameTheCompanionWouldCutIsRefusedBeforeItRuns)
{
    companero();
    codigo(0);
    const struct
    {
        const char *nombre;
        bool rechazado;
    } casos[] = {{"precios;2026.pdf", true},
                 {"precios,2026.pdf", true},
                 {" a;b.pdf ", true},
                 {"precios 2026.pdf", false},
                 {"Señal #1.pdf", false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Removing "llamadas" means its absence afterwards proves the companion never ran.
        fs::remove(folder_ + "/llamadas");
        const std::string archivo = temporal() + caso.nombre;
        std::ofstream(archivo) << "contenido";
        Mensaje m = mensaje();
        // The first attachment is harmless, so a refusal comes from the second file's name.
        m.adjuntos = {temporal() + "resumen.pdf", archivo};
        std::ofstream(m.adjuntos[0]) << "resumen";
        const std::size_t cajas = dialogs_->shown().size();
        envios::RutaOutlook ruta;
        // Names with spaces, "#" or non-ASCII letters go through, and their paths reach the
        // companion unchanged.
        if (!caso.rechazado) {
            ASSERT_TRUE(ruta.preparar(m));
            EXPECT_EQ(ruta.enviar(m).estado, Estado::Enviado);
            EXPECT_NE(sendingtest::leer(folder_ + "/llamadas").find(archivo), std::string::npos);
            continue;
        }
        // OK is queued for the refusal box before preparar runs.
        dialogs_->answer(vb::OK);
        EXPECT_FALSE(ruta.preparar(m));
        EXPECT_EQ(ruta.desenlace().estado, Estado::SinEnvio);
        ASSERT_EQ(dialogs_->shown().size(), cajas + 1);
        EXPECT_NE(dialogs_->last().prompt.find("\"" + rt::Trim(archivo) + "\""), std::string::npos)
            << dialogs_->last().prompt;
        EXPECT_NE(dialogs_->last().prompt.find("El correo no fue enviado"), std::string::npos);
        EXPECT_FALSE(fs::exists(folder_ + "/llamadas")) << "the companion never ran";
    }
    EXPECT_EQ(filasLog(), "0");
}

TEST_F(RutasEnvio, TheWhatsappRouteOpensTheLinkOnlyWithANumberAndAMessage)
{
    const std::string abiertos = temporal() + "abiertos.txt";
    // The stub appends the argument count and first argument of each run to abiertos.
    Dll_Equipo::setOpener(sendingtest::abridorQueAnota(temporal(), abiertos));
    const auto whatsapp = [](const std::string &telefono, const std::string &texto) {
        Mensaje m;
        m.para = telefono;
        m.texto = texto;
        return m;
    };
    struct Caso
    {
        const char *nombre;
        std::string telefono, mensaje;
        std::string aviso; // empty: it goes out
    };
    // A number or message made only of spaces counts as missing.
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
        const Mensaje m = whatsapp(c.telefono, c.mensaje);
        envios::RutaWhatsapp ruta;
        // preparar succeeds only when no warning is expected.
        EXPECT_EQ(ruta.preparar(m), c.aviso.empty());
        if (!c.aviso.empty()) {
            ASSERT_EQ(dialogs_->shown().size(), 1u);
            EXPECT_EQ(dialogs_->last().prompt, c.aviso);
            EXPECT_EQ(ruta.desenlace().estado, Estado::SinEnvio);
            continue;
        }
        const Desenlace d = ruta.enviar(m);
        EXPECT_EQ(d.estado, Estado::Enviado);
        EXPECT_TRUE(d.whatsapp);
        EXPECT_TRUE(dialogs_->shown().empty());
    }
    const std::string abierto = sendingtest::leer(abiertos);
    // "1|" means the opener got one argument: the link.
    EXPECT_NE(abierto.find("1|"), std::string::npos) << abierto;
    // From "11 4444-5555", the digits 1144445555 follow "+549" in the phone parameter.
    EXPECT_NE(abierto.find("phone=+5491144445555"), std::string::npos) << abierto;
    // The text is URL-encoded: space becomes %20, "&" becomes %26, and "ó" becomes its UTF-8 bytes
    // %C3%B3.
    EXPECT_NE(abierto.find("text=hola%20%26%20adi%C3%B3s"), std::string::npos) << abierto;
    EXPECT_EQ(std::count(abierto.begin(), abierto.end(), '\n'), 1); // one link opened, for the one case that went

    // No opener: the operator gives up and nothing counts as sent.
    Dll_Equipo::setOpener(temporal() + "no-existe");
    dialogs_->clearShown();
    dialogs_->answer(vb::Cancel);
    const Mensaje m = whatsapp("11 4444-5555", "hola");
    envios::RutaWhatsapp ruta;
    ASSERT_TRUE(ruta.preparar(m));
    EXPECT_EQ(ruta.enviar(m).estado, Estado::SinEnvio);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().buttons(), vb::RetryCancel);
    EXPECT_EQ(filasLog(), "0");
}

} // namespace
