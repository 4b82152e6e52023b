#include "platform/runtime/text_collation.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"

#include <cstdint>
#include <cstring>

namespace rt {

namespace {

// Compares by `weight` character after character; shorter text first on a tie.
template <typename Weight> int compareBy(std::string_view a, std::string_view b, Weight weight)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto wa = weight(utf8::decode(a, i));
        const auto wb = weight(utf8::decode(b, j));
        if (wa != wb)
            return wa < wb ? -1 : 1;
        i += utf8::charLength(a, i);
        j += utf8::charLength(b, j);
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

std::string_view trimTrailingBlanks(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.substr(0, n);
}

unsigned collationWeight(char32_t c)
{
    c = toLowerLetter(c);
    if (c < 0xC0)
        return unsigned(c) * 4;
    char32_t base = c;
    switch (c) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5:
        base = 'a';
        break;
    case 0xE7:
        base = 'c';
        break;
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB:
        base = 'e';
        break;
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
        base = 'i';
        break;
    case 0xF1:
        return unsigned('n') * 4 + 2;
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xF6:
        base = 'o';
        break;
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
        base = 'u';
        break;
    case 0xFD:
    case 0xFF:
        base = 'y';
        break;
    default:
        break;
    }
    return unsigned(base) * 4;
}

namespace {

bool onlyBlanks(std::string_view text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] != ' ')
            return false;
    return true;
}

// From the first character outside ASCII on: the weights, then the letters.
[[gnu::noinline]] int comparedFrom(std::string_view a, std::string_view b, std::size_t k)
{
    a = trimTrailingBlanks(a.substr(k));
    b = trimTrailingBlanks(b.substr(k));
    if (const int primary = compareBy(a, b, collationWeight))
        return primary;
    return compareBy(a, b, toLowerLetter);
}

} // namespace

int compareCollated(std::string_view a, std::string_view b)
{
    // Fast path over the ASCII prefix, where the weights reduce to the
    // lower-case byte: keys, codes and most names never leave it. Trailing
    // blanks are looked at only where the texts part (or one of them ends),
    // not trimmed from both ahead of every comparison. The first byte outside
    // ASCII hands the rest to the full comparison, which agrees on the prefix.
    // SQLite calls this for every key column it passes while seeking, so the
    // common answers (equal, or parted by an ASCII byte) take no call.
    const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
    std::size_t k = 0;
    // Index keys share long equal prefixes (account codes, voucher numbers):
    // those go eight bytes at a time, as long as they are the same bytes and
    // all ASCII.
    for (; k + 8 <= shorter; k += 8) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, a.data() + k, 8);
        std::memcpy(&wb, b.data() + k, 8);
        if (wa != wb || (wa & 0x8080808080808080ULL) != 0)
            break;
    }
    for (; k < shorter; ++k) {
        auto ca = static_cast<unsigned char>(a[k]);
        auto cb = static_cast<unsigned char>(b[k]);
        if ((ca | cb) & 0x80)
            return comparedFrom(a, b, k);
        if (ca == cb)
            continue;
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca == cb)
            continue;
        // A side that is only blanks from here has ended: its blanks do not count.
        const bool aEnded = ca == ' ' && onlyBlanks(a, k);
        const bool bEnded = cb == ' ' && onlyBlanks(b, k);
        if (aEnded || bEnded)
            return aEnded == bEnded ? 0 : (aEnded ? -1 : 1);
        return ca < cb ? -1 : 1;
    }
    // One text has ended here (or both): the other's blanks do not count.
    const bool aEnded = onlyBlanks(a, k);
    const bool bEnded = onlyBlanks(b, k);
    return aEnded == bEnded ? 0 : (aEnded ? -1 : 1);
}

int compareCollatedChars(char32_t a, char32_t b)
{
    const unsigned wa = collationWeight(a), wb = collationWeight(b);
    if (wa != wb)
        return wa < wb ? -1 : 1;
    const char32_t la = toLowerLetter(a), lb = toLowerLetter(b);
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

} // namespace rt
