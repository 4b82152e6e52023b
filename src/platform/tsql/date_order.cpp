#include "platform/tsql/date_order.h"

#include "platform/runtime/text_collation.h"
#include "platform/tsql/date_text.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <optional>

namespace tsql {

namespace {

constexpr std::string_view Mark = "/*tsql_date_order ";
constexpr std::string_view MarkEnd = "*/";

// 'YYYY-MM-DD' at its start: the texts a date column holds its days in, as
// the comparisons read them (date_comparison.cpp).
bool beginsWithDay(std::string_view s)
{
    if (s.size() < 10 || s[4] != '-' || s[7] != '-')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int sign(int c)
{
    return (c > 0) - (c < 0);
}

int collate(void *, int n1, const void *p1, int n2, const void *p2)
{
    return compareDateTexts(std::string_view(static_cast<const char *>(p1), std::size_t(n1)),
                            std::string_view(static_cast<const char *>(p2), std::size_t(n2)));
}

// From `i` on `text` (at an apostrophe, a double quote or a bracket) to just
// past the literal or name it opens: a mark is never looked for inside one.
std::size_t pastQuoted(const std::string &text, std::size_t i)
{
    const char close = text[i] == '[' ? ']' : text[i];
    for (++i; i < text.size(); ++i) {
        if (text[i] != close)
            continue;
        if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
            ++i; // a doubled quote stays inside
            continue;
        }
        return i + 1;
    }
    return text.size();
}

} // namespace

int compareDateTexts(std::string_view a, std::string_view b)
{
    // Texts of one day begin with that day's 'YYYY-MM-DD', which every key
    // keeps: two days are in order as texts, and only texts of one day that
    // differ are read. The key of a text is its instant's ISO text (a shorter
    // one of whole seconds sorts first, as its instant does) or the text.
    const bool dayA = beginsWithDay(a), dayB = beginsWithDay(b);
    if (dayA && dayB) {
        if (const int c = a.substr(0, 10).compare(b.substr(0, 10)))
            return sign(c);
        if (a == b)
            return 0;
    }
    const auto da = dayA ? parseDateText(a) : std::nullopt;
    const auto db = dayB ? parseDateText(b) : std::nullopt;
    if (da && db) {
        const long long x = instantOf(*da), y = instantOf(*db);
        return (x > y) - (x < y);
    }
    if (!da && !db)
        return rt::compareCollated(a, b);
    const std::string ka = da ? isoText(*da, true) : std::string(a);
    const std::string kb = db ? isoText(*db, true) : std::string(b);
    return rt::compareCollated(ka, kb);
}

std::string writeDateOrder(const std::string &column)
{
    if (column.find(MarkEnd) != std::string::npos)
        return column;
    return column + " " + std::string(Mark) + column + std::string(MarkEnd);
}

std::string orderDatesByInstant(sqlite3 *db, ColumnTypes &types, const std::string &text)
{
    if (text.find(Mark) == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '[') {
            const std::size_t end = pastQuoted(text, i);
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        const std::size_t end =
            text.compare(i, Mark.size(), Mark) == 0 ? text.find(MarkEnd, i + Mark.size()) : std::string::npos;
        if (end == std::string::npos) {
            out += c;
            ++i;
            continue;
        }
        const std::string_view column = std::string_view(text).substr(i + Mark.size(), end - i - Mark.size());
        if (types.holdsDates(db, column))
            out += "COLLATE TSQL_DATE";
        else if (!out.empty() && out.back() == ' ')
            out.pop_back();
        i = end + MarkEnd.size();
    }
    return out;
}

void registerDateOrder(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "TSQL_DATE", SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace tsql
