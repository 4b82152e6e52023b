// The mail component against texts written to break it, through the real
// SMTP test server: addresses that carry protocol lines, recipients the
// server refuses among good ones, and subjects long or accented enough to
// need folding, read back by Python's email parser.
#include "platform/errors/error.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/mail_errors.h"
#include "platform/mail/mail_message.h"
#include "platform/mail/smtp_session.h"
#include "platform/runtime/runtime_fixture.h"
#include "smtp_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using mailtest::Password;
using mailtest::SmtpServer;
using mailtest::User;
using rt::test::errorOf;

// An address followed by CR LF and a whole SMTP exchange: an extra RCPT TO, DATA, headers, a body
// and the lone-dot line that ends the data. Sent unchanged, it would add a recipient and a message
// of its own, so every check below must refuse it.
const std::string Forged = "cliente@example.com\r\nRCPT TO:<x@evil.test>\r\nDATA\r\nSubject: Cambio de CBU\r\n\r\n"
                           "Deposite en la cuenta 999\r\n.\r\n";

// Each pair is an input and whether isMailAddress must accept it; a failure prints the input
// through shownAddress so its control characters can be read.
TEST(MailAddress, OnlyOnePlainMailboxIsAnAddress)
{
    // Lengths are traced at their limits: a local part of 64 bytes passes and 65 fails, and a
    // domain label of 64 fails. The NUL case is built with the explicit length 17 (8 + NUL + 8) so
    // the NUL and the second address stay in the string. The literal would end at the NUL
    // otherwise.
    const std::pair<std::string, bool> cases[] = {
        {"cliente@example.com", true},
        {"juan.perez+ventas@mail.empresa.com.ar", true},
        {"o'brien@x.test", true},
        {"a@localhost", true},
        {Forged, false},
        {"a@x.test\n", false},
        {"a@x.test\r", false},
        {std::string("a@x.test\0b@y.test", 17), false},
        {"a@x.test>", false},
        {"<a@x.test>", false},
        {"a@x.test, b@x.test", false},
        {"a@x.test;b@x.test", false},
        {"Juan <a@x.test>", false},
        {"a b@x.test", false},
        {"\"a\"@x.test", false},
        {"a@x.test SIZE=1", false},
        {"", false},
        {"@x.test", false},
        {"a@", false},
        {"a@@x.test", false},
        {"a.@x.test", false},
        {".a@x.test", false},
        {"a..b@x.test", false},
        {"a@x..test", false},
        {"a@-x.test", false},
        {"a@x.test.", false},
        // UTF-8 letters (RFC 6531), whole characters only.
        {"josé@x.test", true},
        {"jos\xC3@x.test", false},
        {"jos\xC3\xA9\xA9@x.test", false},
        {"juan@ñandú.com.ar", true},
        {"juan@\xC3.com.ar", false},
        {std::string(65, 'a') + "@x.test", false},
        {std::string(64, 'a') + "@x.test", true},
        {"a@" + std::string(64, 'b') + ".test", false},
    };
    for (const auto &[address, valid] : cases)
        EXPECT_EQ(mail::isMailAddress(address), valid) << mail::shownAddress(address);
}

// shownAddress writes CR and LF as \r and \n, NUL as \0 and other control bytes as \x with two
// uppercase hex digits, so ESC comes out as \x1B.
TEST(MailAddress, TheBadAddressIsShownWithItsControlCharactersVisible)
{
    EXPECT_EQ(mail::shownAddress("a@x.test\r\nRCPT TO:<x@evil>"), "a@x.test\\r\\nRCPT TO:<x@evil>");
    EXPECT_EQ(mail::shownAddress(std::string("a\0b\x1b", 4)), "a\\0b\\x1B");
    // Past 80 bytes the text is cut to its first 80 and "..." is added.
    EXPECT_EQ(mail::shownAddress(std::string(100, 'a')), std::string(80, 'a') + "...");
    // Cut before a whole character, never inside one.
    EXPECT_EQ(mail::shownAddress(std::string(79, 'a') + "ñ"), std::string(79, 'a') + "...");
    // Blank-padded, empty and all-blank entries are not counted as bad. The first bad entry is
    // returned as given, unescaped, so "c" after it is never reached; "" means every entry passed.
    EXPECT_EQ(mail::firstBadAddress({" a@x.test ", "", "  ", "b@x.test\r\n", "c"}), "b@x.test\r\n");
    EXPECT_EQ(mail::firstBadAddress({"a@x.test", " b@x.test"}), "");
}

class HostileMail : public ::testing::Test
{
protected:
    // instance() starts the shared server on its first call; every later test reuses it and its
    // saved messages.
    void SetUp() override { server = &SmtpServer::instance(); }

    // Connects with the fixture's credentials and fills sender, body and subject; a case may
    // override the sender afterwards.
    mail::SmtpSession session()
    {
        mail::SmtpSession s(server->certificate());
        EXPECT_TRUE(s.connect("127.0.0.1", User, Password, server->plain(), false));
        EXPECT_TRUE(s.create());
        s.setSender(User);
        s.setPlain("Adjuntamos la factura.");
        s.setSubject("Factura");
        return s;
    }

    // The header section of the message saved last, as it went over the wire.
    std::string lastHeaders() const
    {
        // The server names message n "n.eml", counting from 1 as saved() does, so the count of
        // saved messages names the newest file.
        std::ifstream file(server->folder + "/" + std::to_string(server->saved().size()) + ".eml", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string whole = text.str();
        // The +2 keeps the CR LF that ends the last header line and drops the blank line after it.
        return whole.substr(0, whole.find("\r\n\r\n") + 2);
    }

    SmtpServer *server = nullptr;
};

TEST_F(HostileMail, AnAddressCarryingCommandsIsRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char *name;
        std::string sender, replyTo, recipient;
    };
    // Only the first case puts the bad value in the recipient. The others put it in the sender or
    // reply-to, beside a good recipient; the NUL case is 16 bytes + NUL + ">" = 18.
    const Case cases[] = {
        {"recipient", User, "", Forged},
        {"sender", "remitente@x.test\r\nRCPT TO:<x@evil.test>", "", "a@x.test"},
        {"reply-to", User, "yo@x.test\r\nBcc: x@evil.test", "a@x.test"},
        {"NUL in the sender", std::string("remitente@x.test\0>", 18), "", "a@x.test"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = server->saved().size();
        mail::SmtpSession s = session();
        s.setSender(c.sender);
        s.setReplyTo(c.replyTo);
        // The component refuses a bad recipient as it is added, and the
        // message goes to the good one alone.
        EXPECT_EQ(s.addRecipient(c.recipient), mail::isMailAddress(c.recipient));
        if (!mail::isMailAddress(c.recipient)) {
            ASSERT_TRUE(s.addRecipient("a@x.test"));
        }
        // A throw becomes the error, and a send that returns yields number 0 as the "nothing
        // thrown" mark.
        const rt::Error error = [&] {
            try {
                s.send();
            } catch (const rt::Error &e) {
                return e;
            }
            return rt::Error(0, "sent");
        }();
        // With a good recipient, the bad value sits in the sender or the reply-to. send must then
        // throw BadAddress, name that value escaped, and carry no CR, LF or NUL in its text.
        if (mail::isMailAddress(c.recipient)) {
            EXPECT_EQ(error.number(), mail::BadAddress);
            // The bad one named, its control characters visible.
            const std::string bad = mail::isMailAddress(c.sender) ? c.replyTo : c.sender;
            EXPECT_EQ(error.description(), mail::shownAddress(bad));
            // The length 3 keeps the NUL in the set of characters searched for.
            EXPECT_EQ(error.description().find_first_of(std::string("\r\n\0", 3)), std::string::npos);
        } else {
            EXPECT_EQ(error.number(), 0) << "a refused recipient is left out, the others get the message";
        }
        const auto saved = server->saved();
        if (mail::isMailAddress(c.recipient)) {
            // A refused send saves nothing.
            EXPECT_EQ(saved.size(), before);
        } else {
            ASSERT_EQ(saved.size(), before + 1);
            EXPECT_EQ(saved.back()["rcpt_tos"].toArray(), QJsonArray({"a@x.test"}));
            EXPECT_EQ(saved.back()["subject"].toString(), "Factura");
        }
    }
}

// The test server refuses the refusedN addresses at RCPT. send still succeeds for the rest, and
// refusedRecipients lists the refused ones in the order they were added.
TEST_F(HostileMail, TheSessionNamesTheRecipientsTheServerRefused)
{
    const auto before = server->saved().size();
    mail::SmtpSession s = session();
    for (const char *r : {"a@x.test", "refused1@x.test", "b@x.test", "refused2@x.test"})
        ASSERT_TRUE(s.addRecipient(r));
    ASSERT_TRUE(s.send());
    EXPECT_EQ(s.refusedRecipients(), (std::vector<std::string>{"refused1@x.test", "refused2@x.test"}));
    const auto saved = server->saved();
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(saved.back()["rcpt_tos"].toArray(), QJsonArray({"a@x.test", "b@x.test"}));

    // A session whose only recipient is refused has nobody left, so send throws MissingData naming
    // the address, and still records the refusal.
    mail::SmtpSession all = session();
    all.addRecipient("refused3@x.test");
    const rt::Error error = [&] {
        try {
            all.send();
        } catch (const rt::Error &e) {
            return e;
        }
        return rt::Error(0, "sent");
    }();
    EXPECT_EQ(error.number(), mail::MissingData);
    EXPECT_NE(error.description().find("refused3@x.test"), std::string::npos) << error.description();
    EXPECT_EQ(all.refusedRecipients(), std::vector<std::string>{"refused3@x.test"});
}

TEST_F(HostileMail, LongAndAccentedSubjectsArriveWholeInFoldedLines)
{
    std::string accented;
    // Each loop appends until at least 2,000 bytes and then drops the trailing blank. noBlanks has
    // none to drop, and offers no blank to fold at, only multibyte characters.
    while (accented.size() < 2000)
        accented += "Facturación pendiente ñandú ";
    accented.pop_back();
    std::string words;
    while (words.size() < 2000)
        words += "Factura 0001-00001234 ";
    words.pop_back();
    std::string noBlanks;
    while (noBlanks.size() < 2000)
        noBlanks += "ñáéíóú€";
    const std::pair<const char *, std::string> cases[] = {
        {"accents, 2,000 bytes", accented},
        {"plain words, 2,000 characters", words},
        {"one plain word of 2,000 characters", std::string(2000, 'F')},
        {"accents without blanks", noBlanks},
        {"a literal encoded word", "Aviso =?UTF-8?B?SG9sYQ==?= sin codificar"},
    };
    for (const auto &[name, subject] : cases) {
        SCOPED_TRACE(name);
        const auto before = server->saved().size();
        mail::SmtpSession s = session();
        s.addRecipient("a@x.test");
        s.setSubject(subject);
        ASSERT_TRUE(s.send());
        const auto saved = server->saved();
        ASSERT_EQ(saved.size(), before + 1);
        EXPECT_EQ(saved.back()["subject"].toString().toStdString(), subject);
        // getline splits at LF, leaving each line's CR in place, hence the limit of 79.
        std::istringstream lines(lastHeaders());
        std::string line;
        while (std::getline(lines, line))
            EXPECT_LE(line.size(), 79u) << line; // 78 and the CR
    }
}

TEST(MailMessageTest, ShortSubjectsStayOnOneLine)
{
    EXPECT_EQ(mail::encodeHeaderText("Factura 0001-00001234"), "Factura 0001-00001234");
    // CR and LF each become a blank, giving two blanks here, so the text can never start a new
    // header line; NUL becomes a blank too.
    EXPECT_EQ(mail::encodeHeaderText("a\r\nBcc: x@evil.test"), "a  Bcc: x@evil.test");
    EXPECT_EQ(mail::encodeHeaderText(std::string("a\0b", 3)), "a b");
    // Folded before a blank: taking the CR LF away gives the text back.
    const std::string folded = mail::encodeHeaderText(std::string(60, 'a') + " " + std::string(60, 'b'));
    EXPECT_EQ(folded, std::string(60, 'a') + "\r\n " + std::string(60, 'b'));
}

} // namespace
