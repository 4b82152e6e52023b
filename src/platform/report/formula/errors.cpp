/*
 * Builds every formula error message from a byte offset into the formula text. It counts UTF-8
 * characters up to that offset to give a position that starts at 1. It quotes up to 24 characters
 * from there, or says the text ended, and up to 200 characters of the whole formula, adding an
 * ellipsis when that is cut.
 */
#include "platform/report/formula/errors.h"

#include "platform/errors/error.h"

namespace report::formula {

namespace {

constexpr std::size_t NearChars = 24;
constexpr std::size_t WholeChars = 200;

bool startsCharacter(char c)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence and any other byte starts a character,
    // so counting starts counts characters.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Cuts `s` to at most `chars` characters without splitting a UTF-8 sequence.
std::string_view cutChars(std::string_view s, std::size_t chars)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // n counts the starts seen before byte i. When it equals `chars`, byte i begins one
        // character too many, so the cut falls there: "añob" with 2 cuts at byte 3, keeping "añ".
        if (startsCharacter(s[i]) && n++ == chars)
            return s.substr(0, i);
    }
    return s;
}

} // namespace

rt::Error formulaError(std::int32_t number, std::string_view what, std::string_view text, std::size_t offset)
{
    // An offset past the end is clamped, so the message points just after the last character.
    if (offset > text.size())
        offset = text.size();
    std::size_t position = 1;
    for (std::size_t i = 0; i < offset; ++i)
        position += startsCharacter(text[i]) ? 1 : 0;

    std::string description(what);
    description += " en la posición " + std::to_string(position);
    const std::string_view near = cutChars(text.substr(offset), NearChars);
    description += near.empty() ? std::string(" (fin del texto)") : " cerca de \"" + std::string(near) + "\"";
    const std::string_view whole = cutChars(text, WholeChars);
    description += " en la fórmula \"" + std::string(whole) + (whole.size() < text.size() ? "...\"" : "\"");
    return rt::Error(number, std::move(description), "Report formula");
}

} // namespace report::formula
