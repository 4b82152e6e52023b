// The one address rule of the program: blanks and tabs around an address
// trimmed alike, and no control, format or invisible character anywhere in
// it. Held against a table of such characters (named from the Unicode
// standard, not from the library the rule asks), against a model of the
// rule written here over random texts, and through a real session to the
// SMTP test server that offers SMTPUTF8, where such an address would
// otherwise go into the envelope.
#include "platform/errors/error.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/mail_errors.h"
#include "platform/mail/smtp_session.h"
#include "platform/runtime/utf8.h"
#include "smtp_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using mailtest::Password;
using mailtest::SmtpServer;
using mailtest::User;

std::string utf8(char32_t c)
{
    std::string out;
    rt::utf8::append(out, c);
    return out;
}

std::string shownCode(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "<U+%04X>", static_cast<unsigned>(c));
    return text;
}

struct Hidden
{
    char32_t code;
    const char *name;
};

// The characters an operator does not see, or sees as something else, that
// were taken into an envelope: the first seven as they were found, then
// more of each class (controls, formats, spaces, separators, unassigned,
// and default-ignorable letters and marks).
const Hidden HiddenCharacters[] = {
    {0x0085, "next line (NEL)"},
    {0x009B, "control sequence introducer (CSI)"},
    {0x00A0, "no-break space"},
    {0x2028, "line separator"},
    {0x2029, "paragraph separator"},
    {0x202E, "right-to-left override"},
    {0x200B, "zero-width space"},
    {0x202D, "left-to-right override"},
    {0x200D, "zero-width joiner"},
    {0x200C, "zero-width non-joiner"},
    {0x2066, "left-to-right isolate"},
    {0x061C, "Arabic letter mark"},
    {0x00AD, "soft hyphen"},
    {0xFEFF, "zero-width no-break space (BOM)"},
    {0x2060, "word joiner"},
    {0x180E, "Mongolian vowel separator"},
    {0xE0041, "tag Latin capital A"},
    {0x202F, "narrow no-break space"},
    {0x3000, "ideographic space"},
    {0x1680, "Ogham space mark"},
    {0x3164, "Hangul filler"},
    {0xFE0F, "variation selector 16"},
    {0x034F, "combining grapheme joiner"},
    {0x0378, "unassigned"},
};

// Characters beyond ASCII that are written and seen: a local part may hold them.
const char32_t VisibleCharacters[] = {0x00F1, 0x00E9, 0x00FC, 0x00DF, 0x03A9, 0x0436, 0x4E2D, 0x0627, 0x20AC};

bool isHidden(char32_t c)
{
    for (const Hidden &h : HiddenCharacters)
        if (h.code == c)
            return true;
    return false;
}

TEST(UnaRegla, EveryHiddenCharacterAnywhereRefusesTheAddressAndShowsAsItsCode)
{
    for (const Hidden &h : HiddenCharacters) {
        SCOPED_TRACE(h.name);
        const std::string c = utf8(h.code);
        for (const std::string &address : {"ana" + c + "@x.test", c + "ana@x.test", "ana@x.test" + c,
                                           "ana@ex" + c + "ample.test", "an" + c + "a@" + "ñandú.test"}) {
            EXPECT_FALSE(mail::isMailAddress(address)) << mail::shownAddress(address);
            EXPECT_TRUE(mail::envelopeAddress(address).empty());
            const std::string shown = mail::shownAddress(address);
            EXPECT_NE(shown.find(shownCode(h.code)), std::string::npos) << shown;
            EXPECT_EQ(shown.find(c), std::string::npos) << shown;
        }
        EXPECT_TRUE(mail::isHiddenCharacter(h.code));
    }
    for (char32_t letter : VisibleCharacters) {
        EXPECT_FALSE(mail::isHiddenCharacter(letter)) << std::hex << unsigned(letter);
        EXPECT_TRUE(mail::isMailAddress("an" + utf8(letter) + "a@x.test")) << std::hex << unsigned(letter);
    }
    // The bytes of no character are shown by their value, never passed raw to a box.
    EXPECT_EQ(mail::shownAddress("jos\xC3@x.test"), "jos\\xC3@x.test");
}

TEST(UnaRegla, BlanksAndTabsAroundAnAddressAreTrimmedAlikeAndNothingElse)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ana@x.test\t", "ana@x.test"},   {"\t ana@x.test \t", "ana@x.test"},
        {"  ana@x.test", "ana@x.test"},   {"\t\t", ""},
        {"ana@x.test\r", "ana@x.test\r"}, {"ana@x.test" + utf8(0x00A0), "ana@x.test" + utf8(0x00A0)},
        {"an a@x.test", "an a@x.test"},
    };
    for (const auto &[text, trimmed] : cases) {
        EXPECT_EQ(mail::trimmedAddress(text), trimmed) << mail::shownAddress(text);
        EXPECT_EQ(mail::firstBadAddress({text}), mail::isMailAddress(trimmed) ? "" : trimmed);
    }
}

// The rule written again from its own words, sharing nothing with the
// program's code: trim blanks and tabs; the last "@" parts a dot-atom local
// part of at most 64 bytes (ASCII atext or a visible character beyond
// ASCII) from a domain of letter-digit-hyphen labels; no hidden character
// anywhere. The texts drawn keep the domain ASCII, or spoil it with a
// hidden character, so that no IDNA decision is needed here.
struct Model
{
    static std::string trim(const std::u32string &text, std::u32string &out)
    {
        std::size_t a = 0, b = text.size();
        while (a < b && (text[a] == U' ' || text[a] == U'\t'))
            ++a;
        while (b > a && (text[b - 1] == U' ' || text[b - 1] == U'\t'))
            --b;
        out = text.substr(a, b - a);
        std::string bytes;
        for (char32_t c : out)
            bytes += utf8(c);
        return bytes;
    }
    static bool atext(char32_t c)
    {
        if (c >= 0x80)
            return !isHidden(c);
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
               std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
    }
    static bool accepts(const std::u32string &t)
    {
        for (char32_t c : t)
            if (isHidden(c))
                return false;
        const std::size_t at = t.rfind(U'@');
        if (at == std::u32string::npos)
            return false;
        const std::u32string local = t.substr(0, at), domain = t.substr(at + 1);
        std::string localBytes;
        for (char32_t c : local)
            localBytes += utf8(c);
        if (local.empty() || localBytes.size() > 64 || local.front() == U'.' || local.back() == U'.')
            return false;
        for (std::size_t i = 0; i < local.size(); ++i) {
            if (local[i] == U'.') {
                if (local[i - 1] == U'.')
                    return false;
            } else if (!atext(local[i])) {
                return false;
            }
        }
        if (domain.empty() || domain.size() > 253)
            return false;
        std::size_t label = 0;
        for (std::size_t i = 0; i <= domain.size(); ++i) {
            if (i == domain.size() || domain[i] == U'.') {
                if (label == 0 || label > 63 || domain[i - label] == U'-' || domain[i - 1] == U'-')
                    return false;
                label = 0;
                continue;
            }
            const char32_t c = domain[i];
            if (!((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-'))
                return false;
            ++label;
        }
        return localBytes.size() + 1 + domain.size() <= 254;
    }
};

TEST(UnaRegla, TheRuleAgreesWithItsModelOverRandomTexts)
{
    constexpr unsigned Seed = 128045;
    std::mt19937 random(Seed);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const std::u32string localAscii = U"abcxyzABZ0129.!#$%&'*+-/=?^_`{|}~,<\"; ";
    const std::u32string domainAscii = U"abcxyz019-.";
    const auto hidden = [&] { return HiddenCharacters[pick(std::size(HiddenCharacters))].code; };
    const auto visible = [&] { return VisibleCharacters[pick(std::size(VisibleCharacters))]; };
    const auto blanks = [&] {
        std::u32string out;
        for (std::size_t n = pick(3); n > 0; --n)
            out += pick(2) ? U'\t' : U' ';
        return out;
    };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::u32string local, domain;
        for (std::size_t n = 1 + pick(10); n > 0; --n) {
            const std::size_t kind = pick(20);
            local += kind == 0  ? hidden()
                     : kind < 3 ? visible()
                     : kind < 5 ? U'\t'
                                : localAscii[pick(localAscii.size())];
            if (kind == 4)
                local.back() = localAscii[pick(localAscii.size())];
        }
        for (std::size_t n = 1 + pick(12); n > 0; --n)
            domain += pick(40) == 0 ? hidden() : domainAscii[pick(domainAscii.size())];
        std::u32string text = blanks() + local + (pick(10) ? U"@" : U"") + domain + blanks();
        // Now and then a hidden character, or a tab, at the very ends.
        if (pick(15) == 0)
            text = (pick(2) ? std::u32string(1, hidden()) : U"\t") + text;
        if (pick(15) == 0)
            text += pick(2) ? std::u32string(1, hidden()) : U"\t";

        std::u32string trimmedModel;
        const std::string trimmed = Model::trim(text, trimmedModel);
        const bool expected = Model::accepts(trimmedModel);
        std::string bytes;
        for (char32_t c : text)
            bytes += utf8(c);
        const std::string failing = "seed " + std::to_string(Seed) + ", round " + std::to_string(round) + ": \"" +
                                    mail::shownAddress(bytes) + "\"";
        ASSERT_EQ(mail::trimmedAddress(bytes), trimmed) << failing;
        ASSERT_EQ(mail::isMailAddress(trimmed), expected) << failing;
        ASSERT_EQ(mail::firstBadAddress({bytes}), expected || trimmed.empty() ? "" : trimmed) << failing;
        if (expected) {
            ++accepted;
            ASSERT_EQ(mail::envelopeAddress(trimmed), trimmed) << failing;
        }
        for (char32_t c : trimmedModel) {
            if (isHidden(c)) {
                ASSERT_NE(mail::shownAddress(trimmed).find(shownCode(c)), std::string::npos) << failing;
            }
        }
    }
    // The draw reaches both sides of the rule.
    EXPECT_GT(accepted, 500);
    EXPECT_LT(accepted, 19500);
}

// The session to a server that offers SMTPUTF8, where such a local part
// used to be taken whole into the envelope and the To header.
TEST(UnaRegla, TheSessionSendsNothingToAnAddressHoldingAHiddenCharacterAndTrimsATab)
{
    SmtpServer &server = SmtpServer::instance();
    const auto session = [&] {
        auto s = std::make_unique<mail::SmtpSession>(server.certificate());
        EXPECT_TRUE(s->connect("127.0.0.1", User, Password, server.utf8(), false));
        EXPECT_TRUE(s->create());
        s->setSender(User);
        s->setSubject("Factura");
        s->setPlain("Adjuntamos la factura.");
        return s;
    };
    for (const Hidden &h : HiddenCharacters) {
        SCOPED_TRACE(h.name);
        const std::string address = "ana" + utf8(h.code) + "@x.test";
        const std::size_t before = server.saved().size();
        auto s = session();
        EXPECT_FALSE(s->addRecipient(address));
        // Given as the sender it is checked again before anything is sent.
        EXPECT_TRUE(s->addRecipient("beto@x.test"));
        s->setReplyTo(address);
        try {
            s->send();
            ADD_FAILURE() << "sent";
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), mail::BadAddress);
            EXPECT_EQ(e.description(), "ana" + shownCode(h.code) + "@x.test");
        }
        EXPECT_EQ(server.saved().size(), before);
    }
    const std::size_t before = server.saved().size();
    auto s = session();
    EXPECT_TRUE(s->addRecipient("ana@x.test\t"));
    EXPECT_TRUE(s->addRecipient(" \tbeto@x.test"));
    s->setReplyTo("yo@x.test\t");
    ASSERT_TRUE(s->send());
    const auto saved = server.saved();
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(saved.back()["rcpt_tos"].toArray(), (QJsonArray{"ana@x.test", "beto@x.test"}));
    EXPECT_EQ(saved.back()["reply_to"].toString(), "yo@x.test");
}

} // namespace
