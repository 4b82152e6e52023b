// The mail component against a real SMTP server on 127.0.0.1: the message
// as a mail reader decodes it, the login, TLS with the certificate checked,
// and the errors the sending route tells apart.
#include "platform/errors/error.h"
#include "platform/mail/mail_errors.h"
#include "platform/mail/smtp_session.h"
#include "platform/runtime/runtime_fixture.h"
#include "smtp_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using mailtest::Password;
using mailtest::SmtpServer;
using mailtest::User;
using rt::test::errorOf;

class SmtpSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = &SmtpServer::instance();
        folder = testsupport::makeTemporaryFolder("smtp-files-");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string writeFile(const std::string &name, const std::string &bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A session logged in on the plain port, with a message started.
    mail::SmtpSession plainSession()
    {
        mail::SmtpSession session(server->certificate());
        EXPECT_TRUE(session.connect("127.0.0.1", User, Password, server->plain(), false));
        EXPECT_TRUE(session.create());
        return session;
    }

    SmtpServer *server = nullptr;
    std::string folder;
};

TEST_F(SmtpSessionTest, MessageReachesTheServerAsAMailReaderDecodesIt)
{
    std::string pdf = "%PDF-1.4\n";
    for (int i = 0; pdf.size() < 100 * 1024; ++i)
        pdf += static_cast<char>((i * 7919) % 256);
    const std::string pdfPath = writeFile("Informe ñandú.pdf", pdf);
    const std::string plain = "Estimado cliente:\nAdjuntamos el informe del año.\n.\nSaludos";
    const std::string html = "<p>Estimado cliente:</p><p>Informe del <b>año</b> — ñandú</p>";

    const auto before = server->saved().size();
    mail::SmtpSession session = plainSession();
    session.setSender(User);
    session.setReplyTo("ventas@x.test");
    EXPECT_TRUE(session.addRecipient("a@x.test"));
    EXPECT_TRUE(session.addRecipient(" b@x.test "));
    session.setSubject("Informe mensual de ñandú");
    session.setPlain(plain);
    session.setHtml(html);
    ASSERT_TRUE(session.attach(pdfPath));
    ASSERT_TRUE(session.send());

    const auto saved = server->saved();
    ASSERT_EQ(saved.size(), before + 1);
    const QJsonObject message = saved.back();
    EXPECT_EQ(message["mail_from"].toString().toStdString(), User);
    EXPECT_EQ(message["rcpt_tos"].toArray(), QJsonArray({"a@x.test", "b@x.test"}));
    EXPECT_EQ(message["subject"].toString().toStdString(), "Informe mensual de ñandú");
    EXPECT_EQ(message["reply_to"].toString().toStdString(), "ventas@x.test");
    EXPECT_EQ(message["top_type"].toString().toStdString(), "multipart/mixed");
    EXPECT_FALSE(message["date"].toString().isEmpty());
    EXPECT_FALSE(message["message_id"].toString().isEmpty());
    const QJsonObject texts = message["texts"].toObject();
    // The mail reader hands text back with its own line ends.
    auto lines = [](std::string text) {
        std::erase(text, '\r');
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    };
    EXPECT_EQ(lines(texts["text/plain"].toString().toStdString()), plain);
    EXPECT_EQ(lines(texts["text/html"].toString().toStdString()), html);
    const QJsonArray attachments = message["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject file = attachments[0].toObject();
    EXPECT_EQ(file["filename"].toString().toStdString(), "Informe ñandú.pdf");
    EXPECT_EQ(file["type"].toString().toStdString(), "application/pdf");
    EXPECT_EQ(testsupport::readWholeFile(file["path"].toString().toStdString()), pdf);
}

TEST_F(SmtpSessionTest, ConnectAnswersWhetherTheServerAcceptedTheLogin)
{
    struct Case
    {
        const char *name;
        std::string user;
        std::string password;
        int port;
        bool accepted;
        std::int32_t error;
    };
    const Case cases[] = {
        {"right password", User, Password, server->plain(), true, 0},
        {"wrong password", User, "otra-clave", server->plain(), false, 0},
        {"no user: no login attempted", "", "", server->plain(), true, 0},
        {"closed port", User, Password, mailtest::closedPort(), false, mail::CannotConnect},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mail::SmtpSession session;
        bool accepted = false;
        EXPECT_EQ(errorOf([&] { accepted = session.connect("127.0.0.1", c.user, c.password, c.port, false); }),
                  c.error);
        EXPECT_EQ(accepted, c.accepted);
    }
}

TEST_F(SmtpSessionTest, SecureSendingChecksTheServerCertificate)
{
    struct Case
    {
        const char *name;
        int port;
        int implicitTlsPort;
        bool withTestCertificate;
        bool delivered;
    };
    const Case cases[] = {
        {"STARTTLS, test certificate", server->starttls(), 465, true, true},
        {"implicit TLS, test certificate", server->smtps(), server->smtps(), true, true},
        {"STARTTLS, system store", server->starttls(), 465, false, false},
        {"implicit TLS, system store", server->smtps(), server->smtps(), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = server->saved().size();
        mail::SmtpSession session(c.withTestCertificate ? server->certificate() : std::string());
        session.setImplicitTlsPort(c.implicitTlsPort);
        std::int32_t error = errorOf([&] {
            session.connect("127.0.0.1", User, Password, c.port, true);
            session.create();
            session.setSender(User);
            session.addRecipient("a@x.test");
            session.setSubject(c.name);
            session.setPlain("cuerpo");
            session.send();
        });
        EXPECT_EQ(error, c.delivered ? 0 : mail::TransportFailed);
        EXPECT_EQ(server->saved().size(), before + (c.delivered ? 1 : 0));
    }
}

TEST_F(SmtpSessionTest, RecipientsAreCheckedOneByOne)
{
    const auto before = server->saved().size();
    mail::SmtpSession session = plainSession();
    session.setSender(User);
    EXPECT_FALSE(session.addRecipient("x"));
    EXPECT_FALSE(session.addRecipient("   "));
    EXPECT_TRUE(session.addRecipient("a@x.test"));
    EXPECT_TRUE(session.addRecipient("refused@x.test"));
    EXPECT_TRUE(session.addRecipient("b@x.test"));
    EXPECT_FALSE(session.attach(folder + "/no-existe.pdf"));
    EXPECT_FALSE(session.attach(folder));
    session.setSubject("Parcial");
    session.setPlain("texto");
    ASSERT_TRUE(session.send());
    const auto saved = server->saved();
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(saved.back()["rcpt_tos"].toArray(), QJsonArray({"a@x.test", "b@x.test"}));
}

TEST_F(SmtpSessionTest, SendingErrorsCarryTheRouteNumbers)
{
    struct Case
    {
        const char *name;
        std::string sender;
        std::vector<std::string> recipients;
        std::string password;
        std::int32_t error;
    };
    const Case cases[] = {
        {"no sender", "", {"a@x.test"}, Password, mail::MissingData},
        {"no recipient", User, {}, Password, mail::MissingData},
        {"every recipient refused", User, {"refused1@x.test", "refused2@x.test"}, Password, mail::MissingData},
        {"login refused while sending", User, {"a@x.test"}, "otra-clave", mail::LoginRefused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = server->saved().size();
        mail::SmtpSession session;
        session.connect("127.0.0.1", User, c.password, server->plain(), false);
        session.create();
        session.setSender(c.sender);
        for (const auto &r : c.recipients)
            session.addRecipient(r);
        session.setPlain("texto");
        EXPECT_EQ(errorOf([&] { session.send(); }), c.error);
        EXPECT_EQ(server->saved().size(), before);
    }

    mail::SmtpSession closed;
    closed.create();
    closed.setSender(User);
    closed.addRecipient("a@x.test");
    EXPECT_EQ(errorOf([&] { closed.connect("127.0.0.1", User, Password, mailtest::closedPort(), false); }),
              mail::CannotConnect);
    EXPECT_EQ(errorOf([&] { closed.send(); }), mail::CannotConnect);
}

TEST_F(SmtpSessionTest, ThePasswordAppearsInNoErrorAndNoOutput)
{
    std::string everything;
    auto keep = [&](auto call) {
        try {
            call();
        } catch (const rt::Error &e) {
            everything += e.description() + "\n" + e.source() + "\n";
        }
    };
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (const int port : {server->plain(), server->starttls(), server->smtps(), mailtest::closedPort()}) {
        for (const bool secure : {false, true}) {
            mail::SmtpSession session;
            session.setImplicitTlsPort(server->smtps());
            // Plain SMTP to the TLS port waits for a greeting that never comes.
            session.setTimeouts(std::chrono::seconds(2), std::chrono::seconds(2));
            keep([&] { session.connect("127.0.0.1", User, Password, port, secure); });
            session.create();
            session.setSender(User);
            session.addRecipient("refused@x.test");
            keep([&] { session.send(); });
        }
    }
    mail::SmtpSession wrong;
    keep([&] { wrong.connect("127.0.0.1", User, std::string(Password) + "x", server->plain(), false); });
    everything += ::testing::internal::GetCapturedStdout();
    everything += ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(everything.empty());
    EXPECT_EQ(everything.find(Password), std::string::npos) << everything;
}

TEST(MailMessageTest, PartsAreTypedByTheFileExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        {"a.pdf", "application/pdf"},
        {"A.PDF", "application/pdf"},
        {"p.htm", "text/html"},
        {"p.HTML", "text/html"},
        {"s.css", "text/css"},
        {"f.jpg", "image/jpeg"},
        {"f.png", "image/png"},
        {"f.gif", "image/gif"},
        {"datos.xls", "application/octet-stream"},
        {"sin_extension", "application/octet-stream"},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(mail::contentTypeOf(name), type) << name;
}

TEST(MailMessageTest, HeadersStayOnOneLine)
{
    EXPECT_EQ(mail::encodeHeaderText("Informe mensual"), "Informe mensual");
    EXPECT_EQ(mail::encodeHeaderText("ñ"), "=?UTF-8?B?w7E=?=");
    mail::MailMessage message;
    message.sender = "a@x.test";
    message.recipients = {"b@x.test"};
    message.subject = "Asunto\r\nBcc: intruso@x.test";
    const std::string text = message.render("seed");
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(text.find("Subject: Asunto  Bcc: intruso@x.test\r\n"), std::string::npos);
}

} // namespace
