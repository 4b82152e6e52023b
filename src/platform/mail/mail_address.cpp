#include "platform/mail/mail_address.h"

#include "platform/runtime/utf8.h"

#include <idn2.h>
#include <unicode/uchar.h>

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
            // A byte that starts no well-formed character reads as one alone.
            const std::size_t n = rt::utf8::charLength(text, i);
            if (n == 1)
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

// Whether `text` holds a character an operator cannot see or that is no
// part of a written address, anywhere in it (see isHiddenCharacter).
bool holdsHiddenCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); i += rt::utf8::charLength(text, i))
        if (rt::utf8::charLength(text, i) > 1 && isHiddenCharacter(rt::utf8::decode(text, i)))
            return true;
    return false;
}

} // namespace

bool isHiddenCharacter(char32_t c)
{
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:        // Cc: C0, DEL, C1 (NEL, CSI, ...)
    case U_FORMAT_CHAR:         // Cf: bidi overrides and isolates, zero-width characters, soft hyphen, BOM
    case U_SPACE_SEPARATOR:     // Zs: the blank, the no-break spaces, the ideographic space
    case U_LINE_SEPARATOR:      // Zl
    case U_PARAGRAPH_SEPARATOR: // Zp
    case U_SURROGATE:           // Cs
    case U_UNASSIGNED:          // Cn: nothing a font can draw, nor a name a server knows
        return true;
    default:
        // Letters and marks drawn as nothing (the Hangul fillers, the
        // variation selectors, the combining grapheme joiner).
        return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

std::string trimmedAddress(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string envelopeAddress(std::string_view address)
{
    // No domain of 253 ASCII characters is longer than four bytes a character.
    if (address.size() > 64 + 1 + 4 * 253)
        return {};
    // Checked before IDNA, whose mapping would drop a zero-width character
    // from the domain rather than refuse it.
    if (holdsHiddenCharacter(address))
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
    const std::string_view shown = address.substr(0, cut);
    std::string out;
    char code[16];
    for (std::size_t i = 0; i < shown.size();) {
        const std::size_t n = rt::utf8::charLength(shown, i);
        const auto byte = static_cast<unsigned char>(shown[i]);
        if (n > 1 && isHiddenCharacter(rt::utf8::decode(shown, i))) {
            // A right-to-left override shown raw would turn the rest of
            // the address round in the operator's eyes.
            std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(rt::utf8::decode(shown, i)));
            out += code;
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == 0) {
            out += "\\0";
        } else if (byte < 32 || byte == 127 || (n == 1 && byte >= 0x80)) {
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        } else {
            out.append(shown.substr(i, n));
        }
        i += n;
    }
    if (cut < address.size())
        out += "...";
    return out;
}

std::string firstBadAddress(const std::vector<std::string> &addresses)
{
    for (const std::string &address : addresses) {
        const std::string clean = trimmedAddress(address);
        if (!clean.empty() && !isMailAddress(clean))
            return clean;
    }
    return {};
}

} // namespace mail
