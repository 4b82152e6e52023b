#include "platform/tsql/collation.h"

#include "platform/tsql/registration.h"
#include "platform/tsql/text_fold.h"

#include <sqlite3.h>

namespace tsql {

namespace {

// Compares by `weight` code point after code point; shorter text first on a tie.
template <typename Weight> int compareBy(std::string_view a, std::string_view b, Weight weight)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto wa = weight(nextCodePoint(a, i));
        const auto wb = weight(nextCodePoint(b, j));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

int collate(void *, int n1, const void *p1, int n2, const void *p2)
{
    return compareText(std::string_view(static_cast<const char *>(p1), std::size_t(n1)),
                       std::string_view(static_cast<const char *>(p2), std::size_t(n2)));
}

} // namespace

int compareText(std::string_view a, std::string_view b)
{
    a = trimTrailingBlanks(a);
    b = trimTrailingBlanks(b);
    // Pure ASCII text equal byte for byte needs no folding: the common case of equal keys.
    if (a == b)
        return 0;
    // Fast path over the ASCII prefix, where the weights reduce to the lower-case
    // byte: keys, codes and most names never leave it. The first byte outside
    // ASCII hands the rest to the full comparison, which agrees on the prefix.
    const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
    std::size_t k = 0;
    for (; k < shorter; ++k) {
        auto ca = static_cast<unsigned char>(a[k]);
        auto cb = static_cast<unsigned char>(b[k]);
        if ((ca | cb) & 0x80)
            break;
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (k == shorter)
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    a = a.substr(k);
    b = b.substr(k);
    if (const int primary = compareBy(a, b, primaryWeight))
        return primary;
    return compareBy(a, b, foldCase);
}

void registerCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace tsql
