#include "platform/mail/mail_address.h"

#include <idn2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace mail {

namespace {

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters of an atom (RFC 5322 "atext").
bool isAtomChar(char c)
{
    static constexpr std::string_view specials = "!#$%&'*+-/=?^_`{|}~";
    return isAsciiLetterOrDigit(c) || specials.find(c) != std::string_view::npos;
}

// The length of the well-formed UTF-8 character of more than one byte that
// starts `text` (RFC 3629: no overlong forms, no surrogates, nothing beyond
// U+10FFFF); 0 when there is none.
std::size_t utf8CharLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto next = [&](std::size_t i, unsigned low, unsigned high) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    if (text.empty())
        return 0;
    const unsigned c = byte(0);
    if (c >= 0xC2 && c <= 0xDF)
        return next(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return next(1, low, high) && next(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return next(1, low, high) && next(2, 0x80, 0xBF) && next(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// Atoms joined by single dots, none empty; an atom may hold UTF-8
// characters beyond ASCII (RFC 6531's UTF8-non-ascii).
bool isDotAtom(std::string_view text)
{
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    char previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t n = utf8CharLength(text.substr(i));
            if (n == 0)
                return false;
            i += n;
        } else {
            if (c == '.' ? previous == '.' : !isAtomChar(c))
                return false;
            ++i;
        }
        previous = c;
    }
    return true;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The domain in its ASCII form: as it is when it is ASCII, else its IDNA
// A-labels (UTS #46 mapping, so "ÑANDÚ" and "ñandú" are one name). Empty
// when the text is no domain name IDNA accepts.
std::string asciiDomain(std::string_view domain)
{
    if (isAscii(domain))
        return std::string(domain);
    // A NUL would end the text libidn2 reads.
    if (domain.find('\0') != std::string_view::npos)
        return {};
    char *converted = nullptr;
    const std::string text(domain);
    if (idn2_to_ascii_8z(text.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK) {
        idn2_free(converted);
        return {};
    }
    std::string out = converted;
    idn2_free(converted);
    return out;
}

bool isDomain(std::string_view text)
{
    if (text.empty() || text.size() > 253)
        return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view label = text.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!isAsciiLetterOrDigit(c) && c != '-')
                return false;
        start = end + 1;
    }
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string envelopeAddress(std::string_view address)
{
    // No domain of 253 ASCII characters is longer than four bytes a character.
    if (address.size() > 64 + 1 + 4 * 253)
        return {};
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return {};
    const std::string_view local = address.substr(0, at);
    if (local.size() > 64 || !isDotAtom(local))
        return {};
    const std::string domain = asciiDomain(address.substr(at + 1));
    if (!isDomain(domain))
        return {};
    std::string out = std::string(local) + "@" + domain;
    return out.size() <= 254 ? out : std::string();
}

bool isMailAddress(std::string_view address)
{
    return !envelopeAddress(address).empty();
}

bool hasUnicodeLocalPart(std::string_view address)
{
    const std::size_t at = address.rfind('@');
    return !isAscii(address.substr(0, at == std::string_view::npos ? address.size() : at));
}

std::string shownAddress(std::string_view address)
{
    constexpr std::size_t Longest = 80;
    std::size_t cut = std::min(address.size(), Longest);
    // Never half a UTF-8 character in a message box.
    while (cut > 0 && cut < address.size() && (static_cast<unsigned char>(address[cut]) & 0xC0) == 0x80)
        --cut;
    std::string out;
    for (char c : address.substr(0, cut)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\0')
            out += "\\0";
        else if (byte < 32 || byte == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else
            out += c;
    }
    if (cut < address.size())
        out += "...";
    return out;
}

std::string firstBadAddress(const std::vector<std::string> &addresses)
{
    for (const std::string &address : addresses) {
        const std::string_view clean = trimmed(address);
        if (!clean.empty() && !isMailAddress(clean))
            return std::string(clean);
    }
    return {};
}

} // namespace mail
