// The mail component as the user's mail must go out, read back from the
// real SMTP test server: an attachment shows the name it has, a late final
// answer is waited for and a missing one is told apart from a lost
// connection, refused recipients are named, and addresses with accents go
// out (the domain in its ASCII form; a local part only where the server
// offers SMTPUTF8).
#include "platform/errors/error.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/mail_errors.h"
#include "platform/mail/smtp_session.h"
#include "smtp_fixture.h"
#include "test_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using mailtest::Password;
using mailtest::SmtpServer;
using mailtest::User;

class CorreoPropio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = &SmtpServer::instance();
        folder = testsupport::makeTemporaryFolder("mail-own-");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    mail::SmtpSession session(int port)
    {
        mail::SmtpSession s(server->certificate());
        EXPECT_TRUE(s.connect("127.0.0.1", User, Password, port, false));
        EXPECT_TRUE(s.create());
        s.setSender(User);
        s.setSubject("Factura");
        s.setPlain("Adjuntamos la factura.");
        return s;
    }
    // A file of `name` holding `bytes` in a folder of its own.
    std::string file(const std::string &name, const std::string &bytes)
    {
        const std::string sub = folder + "/" + std::to_string(++files);
        std::filesystem::create_directory(sub);
        std::ofstream(sub + "/" + name, std::ios::binary) << bytes;
        return sub + "/" + name;
    }
    // The message saved last, as it went over the wire.
    std::string lastMessage() const
    {
        std::ifstream in(server->folder + "/" + std::to_string(server->saved().size()) + ".eml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The first line of `message` longer than 78 characters; "" when none is.
    static std::string longLine(const std::string &message)
    {
        std::size_t at = 0;
        while (at < message.size()) {
            std::size_t end = message.find("\r\n", at);
            if (end == std::string::npos)
                end = message.size();
            if (end - at > 78)
                return message.substr(at, end - at);
            at = end + 2;
        }
        return {};
    }

    SmtpServer *server = nullptr;
    std::string folder;
    int files = 0;
};

// A name that reads as an encoded word is no encoded word: the reader shows
// it as it is, never as the name it encodes.
TEST_F(CorreoPropio, AnAttachmentShowsTheNameItHas)
{
    const std::string longAscii = "Resumen de cuenta corriente del cliente 000123 periodo enero a diciembre "
                                  "de 2026 con detalle de comprobantes.pdf";
    const std::string longAccented = "Facturación pendiente de cobro año 2026 ñandú señor Muñoz Peña "
                                     "compañía Ñuñoa Córdoba Tucumán.pdf";
    const std::string names[] = {
        "=?utf-8?b?RmFjdHVyYSAwMDAxLnBkZg==?=",
        "=?UTF-8?Q?Factura_0001.pdf?=.exe",
        "Factura =?iso-8859-1?q?0001?=.pdf",
        "Factura 0001.pdf",
        longAscii,
        longAccented,
        "comillas \" y barra \\ .pdf",
    };
    const auto before = server->saved().size();
    mail::SmtpSession s = session(server->plain());
    ASSERT_TRUE(s.addRecipient("a@x.test"));
    for (const std::string &name : names)
        ASSERT_TRUE(s.attach(file(name, "MZ\x90" + name)));
    ASSERT_TRUE(s.send());

    const auto saved = server->saved();
    ASSERT_EQ(saved.size(), before + 1);
    const QJsonArray attachments = saved.back()["attachments"].toArray();
    ASSERT_EQ(attachments.size(), static_cast<int>(std::size(names)));
    for (int i = 0; i < attachments.size(); ++i) {
        const std::string &name = names[i];
        EXPECT_EQ(attachments[i].toObject()["filename"].toString().toStdString(), name);
        EXPECT_EQ(testsupport::readWholeFile(attachments[i].toObject()["path"].toString().toStdString()),
                  "MZ\x90" + name);
    }
    // Long names are folded as the subject is: no line over 78 characters.
    EXPECT_EQ(longLine(lastMessage()), "");
}

// Random names built of the pieces that trouble a header: encoded-word
// marks, accents, blanks, quotes, backslashes, semicolons, line ends and
// lengths past one line. Each is read back by the server's parser as it is.
TEST_F(CorreoPropio, RandomAttachmentNamesAreReadBackAsTheyAre)
{
    std::mt19937 random(94);
    const std::vector<std::string> pieces = {
        "=?", "?=", "utf-8", "?b?",  "?Q?",  "RmFjdHVyYQ==", "Factura", " ",    "  ", "ñ",
        "á",  "É",  "ü",     "€",    "\"",   "\\",           ";",       "=",    "%",  "'",
        "*",  "(",  ")",     ".pdf", "0001", "\t",           "\n",      "\r\n", "x",
    };
    std::vector<std::string> names;
    std::string story = "\nnames (seed 94):";
    for (int n = 0; n < 40; ++n) {
        std::string name;
        const int count = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 60 : 8));
        for (int i = 0; i < count; ++i)
            name += pieces[random() % pieces.size()];
        // What a file name can hold here: no "/" (none in the pieces), at
        // most 255 bytes, not "." or "..".
        while (name.size() > 200) {
            name.pop_back();
            while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
                name.pop_back();
            if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0)
                name.pop_back();
        }
        if (name.empty() || name == "." || name == "..")
            name = "x" + name;
        names.push_back(name);
        story += "\n  [" + name + "]";
    }
    const auto before = server->saved().size();
    mail::SmtpSession s = session(server->plain());
    ASSERT_TRUE(s.addRecipient("a@x.test"));
    for (const std::string &name : names)
        ASSERT_TRUE(s.attach(file(name, name))) << story;
    ASSERT_TRUE(s.send()) << story;
    const auto saved = server->saved();
    ASSERT_EQ(saved.size(), before + 1) << story;
    const QJsonArray attachments = saved.back()["attachments"].toArray();
    ASSERT_EQ(attachments.size(), static_cast<int>(names.size())) << story;
    // The reader gives a name back without the blanks and line ends at its
    // two ends; all the rest comes back as it is.
    const auto trimmed = [](const std::string &name) {
        const auto first = name.find_first_not_of(" \t\r\n");
        return first == std::string::npos ? std::string()
                                          : name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    };
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(attachments[static_cast<int>(i)].toObject()["filename"].toString().toStdString(), trimmed(names[i]))
            << "name " << i << story;
    EXPECT_EQ(longLine(lastMessage()), "") << story;
}

// The server takes the whole message and answers late: within the wait the
// answer is taken as sent; past it the message is said to be maybe
// delivered, never a lost connection. The wait is shortened here; its
// default is the mail standard's ten minutes.
TEST_F(CorreoPropio, ALateFinalAnswerIsWaitedForAndAMissingOneIsNoLostConnection)
{
    EXPECT_EQ(mail::SmtpSettings{}.replyTimeout, std::chrono::minutes(10));

    struct Case
    {
        const char *name;
        const char *recipient; // the server answers the message that many seconds late
        int wait;              // seconds the session waits for one answer
        std::int32_t error;    // 0: sent
    };
    const Case cases[] = {
        {"a late answer within the wait", "slow2@x.test", 60, 0},
        {"no answer within the wait", "slow120@x.test", 2, mail::MaybeDelivered},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = server->saved().size();
        mail::SmtpSession s = session(server->plain());
        s.setTimeouts(std::chrono::seconds(10), std::chrono::seconds(c.wait));
        ASSERT_TRUE(s.addRecipient(c.recipient));
        std::int32_t error = 0;
        try {
            EXPECT_TRUE(s.send());
        } catch (const rt::Error &e) {
            error = e.number();
        }
        EXPECT_EQ(error, c.error);
        // Either way the server has it.
        EXPECT_EQ(server->saved().size(), before + 1);
    }
}

TEST_F(CorreoPropio, RecipientsTheServerPutsOffAreNamedApartFromTheServedOnes)
{
    for (const mailtest::RefusalCase &c : mailtest::refusalCases()) {
        SCOPED_TRACE(c.name);
        const auto before = server->saved().size();
        mail::SmtpSession s = session(server->plain());
        std::vector<std::string> served, refused;
        for (const std::string &to : c.to) {
            ASSERT_TRUE(s.addRecipient(to));
            (mailtest::putOff(to) ? refused : served).push_back(to);
        }
        ASSERT_TRUE(s.send());
        EXPECT_EQ(s.refusedRecipients(), refused);
        const auto saved = server->saved();
        ASSERT_EQ(saved.size(), before + 1);
        std::vector<std::string> got;
        for (const auto &to : saved.back()["rcpt_tos"].toArray())
            got.push_back(to.toString().toStdString());
        EXPECT_EQ(got, served);
    }
}

TEST_F(CorreoPropio, AnAddressWithAccentsIsSent)
{
    EXPECT_TRUE(mail::isMailAddress("juan@ñandú.com.ar"));
    EXPECT_EQ(mail::envelopeAddress("juan@ñandú.com.ar"), "juan@xn--and-6ma2c.com.ar");
    EXPECT_EQ(mail::envelopeAddress("juan@ÑANDÚ.com.ar"), "juan@xn--and-6ma2c.com.ar");
    EXPECT_EQ(mail::envelopeAddress("josé@x.test"), "josé@x.test");

    // The domain goes in its ASCII form to any server.
    auto before = server->saved().size();
    mail::SmtpSession s = session(server->plain());
    ASSERT_TRUE(s.addRecipient("juan@ñandú.com.ar"));
    ASSERT_TRUE(s.send());
    auto saved = server->saved();
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(saved.back()["rcpt_tos"].toArray(), QJsonArray({"juan@xn--and-6ma2c.com.ar"}));
    EXPECT_EQ(saved.back()["to"].toString().toStdString(), "juan@xn--and-6ma2c.com.ar");

    // A local part with accents goes where the server offers SMTPUTF8 ...
    before = saved.size();
    mail::SmtpSession u = session(server->utf8());
    EXPECT_TRUE(u.offersSmtpUtf8());
    ASSERT_TRUE(u.addRecipient("josé@ñandú.com.ar"));
    ASSERT_TRUE(u.send());
    saved = server->saved();
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(saved.back()["rcpt_tos"].toArray(), QJsonArray({"josé@xn--and-6ma2c.com.ar"}));

    // ... and is refused, named, before anything is sent where it does not.
    mail::SmtpSession p = session(server->plain());
    EXPECT_FALSE(p.offersSmtpUtf8());
    ASSERT_TRUE(p.addRecipient("cliente@x.test"));
    ASSERT_TRUE(p.addRecipient("josé@x.test"));
    try {
        p.send();
        ADD_FAILURE() << "sent without SMTPUTF8";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), mail::NeedsSmtpUtf8);
        EXPECT_EQ(e.description(), "josé@x.test");
    }
    EXPECT_EQ(server->saved().size(), before + 1);
}

} // namespace
