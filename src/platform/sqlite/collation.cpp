#include "platform/sqlite/collation.h"

#include "platform/sqlite/registration.h"
#include "platform/sqlite/text_fold.h"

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
    if (const int primary = compareBy(a, b, primaryWeight))
        return primary;
    return compareBy(a, b, foldCase);
}

void registerCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace tsql
