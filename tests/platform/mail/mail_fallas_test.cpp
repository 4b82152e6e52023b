// The mail component when the server is slow, silent or cuts the line, and
// when the user gives up, against the real SMTP test server on 127.0.0.1
// (and a listener that never greets): each step waits as long as its own
// wait, a cut inside DATA is told as a cut, and a cancel from another thread
// ends the session saying whether the message had gone.
#include "smtp_fixture.h"

#include "platform/errors/error.h"
#include "platform/mail/mail_errors.h"
#include "platform/mail/smtp_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using mailtest::Password;
using mailtest::SmtpServer;
using mailtest::User;
using std::chrono::seconds;

struct Salida
{
    std::int32_t error = 0; // 0: no error
    std::string texto;
    bool enviado = false;
};

template <class F> Salida correr(F llamada)
{
    Salida s;
    try {
        s.enviado = llamada();
    } catch (const rt::Error &e) {
        s.error = e.number();
        s.texto = e.description();
    }
    return s;
}

mail::SmtpSession sesion(int puerto, const mail::ReplyWaits &esperas)
{
    mail::SmtpSession s(SmtpServer::instance().certificate());
    s.setReplyWaits(esperas);
    EXPECT_TRUE(s.connect("127.0.0.1", User, Password, puerto, false));
    s.create();
    s.setSender(User);
    s.setSubject("Resumen");
    s.setPlain("Adjuntamos el resumen.");
    return s;
}

// Each answer is waited for as its own step allows, whatever the longest
// wait (left at ten minutes here); the line cut inside DATA is no late answer.
TEST(CorreoFallas, EachStepWaitsItsOwnTimeAndACutIsToldAsACut)
{
    SmtpServer &servidor = SmtpServer::instance();
    struct Caso
    {
        const char *que;
        const char *para;
        int finDelMensaje; // seconds the answer to the end of the message may take
        std::int32_t error;
        bool guardado;
    };
    const Caso casos[] = {
        {"a late answer within the end's wait", "slow2@x.test", 30, 0, true},
        {"a late answer past the end's wait", "slow30@x.test", 1, mail::MaybeDelivered, true},
        {"the line cut after the whole message", "drop@x.test", 30, mail::DroppedAfterMessage, true},
        {"the line cut, with another recipient served", "a@x.test;drop@x.test", 30, mail::DroppedAfterMessage, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        mail::ReplyWaits esperas;
        esperas.dataEnd = seconds(c.finDelMensaje);
        const auto antes = servidor.saved().size();
        mail::SmtpSession s = sesion(servidor.plain(), esperas);
        EXPECT_EQ(s.settings().replyTimeout, std::chrono::minutes(10));
        std::string para = c.para;
        for (std::size_t corte; (corte = para.find(';')) != std::string::npos; para.erase(0, corte + 1))
            ASSERT_TRUE(s.addRecipient(para.substr(0, corte)));
        ASSERT_TRUE(s.addRecipient(para));
        const Salida r = correr([&] { return s.send(); });
        EXPECT_EQ(r.error, c.error) << r.texto;
        EXPECT_EQ(r.enviado, c.error == 0);
        EXPECT_EQ(servidor.saved().size(), antes + (c.guardado ? 1 : 0));
    }
}

// The waits of the mail standard, and the longest wait capping each of them.
TEST(CorreoFallas, TheWaitsAreTheMailStandardsOnes)
{
    const mail::SmtpSettings ajustes;
    EXPECT_EQ(ajustes.waits.greeting, std::chrono::minutes(5));
    EXPECT_EQ(ajustes.waits.mail, std::chrono::minutes(5));
    EXPECT_EQ(ajustes.waits.rcpt, std::chrono::minutes(5));
    EXPECT_EQ(ajustes.waits.dataStart, std::chrono::minutes(2));
    EXPECT_EQ(ajustes.waits.dataBlock, std::chrono::minutes(3));
    EXPECT_EQ(ajustes.waits.dataEnd, std::chrono::minutes(10));
}

// A server that takes the connection and never greets: the greeting has its
// own wait, beyond the connection's, and the error names the step.
TEST(CorreoFallas, TheGreetingIsWaitedForBeyondTheConnectionTime)
{
    mailtest::SilentListener mudo;
    mail::SmtpSession s;
    mail::ReplyWaits esperas;
    esperas.greeting = seconds(2);
    s.setReplyWaits(esperas);
    s.setTimeouts(seconds(1), std::chrono::minutes(10));
    const Salida r = correr([&] { return s.connect("127.0.0.1", User, Password, mudo.port(), false); });
    EXPECT_EQ(r.error, mail::CannotConnect);
    EXPECT_NE(r.texto.find("el saludo"), std::string::npos) << r.texto;
}

// cancel() from another thread while the session waits: before the message
// went nothing was sent; once the server had all of it, it may have gone.
TEST(CorreoFallas, ACancelEndsTheSessionAndSaysWhetherTheMessageHadGone)
{
    SmtpServer &servidor = SmtpServer::instance();
    mailtest::SilentListener mudo;
    struct Caso
    {
        const char *que;
        bool conectar; // cancel the connection (to the silent listener), else the sending
        std::int32_t error;
    };
    const Caso casos[] = {
        {"waiting for the greeting", true, mail::Cancelled},
        {"waiting for the answer to the whole message", false, mail::CancelledAfterMessage},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        const auto antes = servidor.saved().size();
        mail::SmtpSession s = c.conectar ? mail::SmtpSession() : sesion(servidor.plain(), {});
        s.setSender(User);
        ASSERT_TRUE(s.addRecipient("slow120@x.test"));
        auto llamada = std::async(std::launch::async, [&] {
            return correr(
                [&] { return c.conectar ? s.connect("127.0.0.1", User, Password, mudo.port(), false) : s.send(); });
        });
        // Cancelled once the session waits (it would wait minutes): for the
        // sending, once the server saved the message it will answer late.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (int i = 0; !c.conectar && servidor.saved().size() == antes && i < 600; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        s.cancel();
        const Salida r = llamada.get();
        EXPECT_EQ(r.error, c.error) << r.texto;
        EXPECT_EQ(servidor.saved().size(), antes + (c.conectar ? 0 : 1));
        // A cancelled session ends every later call at once.
        EXPECT_EQ(correr([&] { return s.send(); }).error, mail::Cancelled);
    }
}

} // namespace
