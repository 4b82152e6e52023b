#include "platform/tsql/like.h"

#include "platform/tsql/registration.h"
#include "platform/tsql/text_fold.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace tsql {

namespace {

struct Element
{
    enum Kind { Literal, AnyOne, AnyRun, Set } kind = Literal;
    char32_t c = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges; // folded bounds, inclusive
};

struct Pattern
{
    std::vector<Element> elements;
};

Pattern parsePattern(std::string_view p, char32_t escape)
{
    std::vector<char32_t> cps;
    for (std::size_t pos = 0; pos < p.size();)
        cps.push_back(nextCodePoint(p, pos));
    Pattern out;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        Element e;
        const char32_t c = cps[i];
        if (escape && c == escape && i + 1 < cps.size()) {
            e.c = foldCase(cps[++i]);
        } else if (c == '%') {
            // Runs of "%" mean the same as one.
            if (!out.elements.empty() && out.elements.back().kind == Element::AnyRun)
                continue;
            e.kind = Element::AnyRun;
        } else if (c == '_') {
            e.kind = Element::AnyOne;
        } else if (c == '[') {
            std::size_t close = i + 1;
            if (close < cps.size() && cps[close] == '^')
                ++close;
            if (close < cps.size() && cps[close] == ']') // "[]" or "[^]": a "]" is the first member
                ++close;
            while (close < cps.size() && cps[close] != ']')
                ++close;
            if (close >= cps.size()) {
                e.c = '['; // unclosed: a plain "["
            } else {
                e.kind = Element::Set;
                std::size_t k = i + 1;
                if (cps[k] == '^') {
                    e.negated = true;
                    ++k;
                }
                for (; k < close; ++k) {
                    char32_t lo = foldCase(cps[k]), hi = lo;
                    if (k + 2 < close && cps[k + 1] == '-') {
                        hi = foldCase(cps[k + 2]);
                        k += 2;
                    }
                    e.ranges.emplace_back(lo, hi);
                }
                i = close;
            }
        } else {
            e.c = foldCase(c);
        }
        out.elements.push_back(std::move(e));
    }
    return out;
}

bool matchesOne(const Element &e, char32_t c)
{
    switch (e.kind) {
    case Element::AnyOne:
        return true;
    case Element::Literal:
        return e.c == c;
    case Element::Set: {
        bool in = false;
        for (const auto &[lo, hi] : e.ranges)
            if (c >= lo && c <= hi) {
                in = true;
                break;
            }
        return in != e.negated;
    }
    case Element::AnyRun:
        break;
    }
    return false;
}

bool matchText(const Pattern &pat, const std::vector<char32_t> &text)
{
    // Wildcard matching with a single back-tracking point: every element other
    // than "%" takes exactly one character, so retrying from the last "%" suffices.
    const auto &el = pat.elements;
    std::size_t p = 0, t = 0, starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        if (p < el.size() && el[p].kind == Element::AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < el.size() && matchesOne(el[p], text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < el.size() && el[p].kind == Element::AnyRun)
        ++p;
    return p == el.size();
}

std::vector<char32_t> foldedText(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        out.push_back(foldCase(nextCodePoint(text, pos)));
    return out;
}

bool matches(const Pattern &pat, std::string_view text)
{
    if (matchText(pat, foldedText(text)))
        return true;
    const auto trimmed = trimTrailingBlanks(text);
    return trimmed.size() != text.size() && matchText(pat, foldedText(trimmed));
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape]) implements "text LIKE pattern [ESCAPE escape]".
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    char32_t escape = 0;
    if (argc == 3) {
        const std::string_view e(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])),
                                 std::size_t(sqlite3_value_bytes(argv[2])));
        std::size_t pos = 0;
        if (!e.empty())
            escape = nextCodePoint(e, pos);
    }
    // The pattern is usually the same for every row: parse it once per statement.
    auto *pat = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pat || argc == 3) {
        const std::string_view p(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                 std::size_t(sqlite3_value_bytes(argv[0])));
        auto *fresh = new Pattern(parsePattern(p, escape));
        sqlite3_set_auxdata(ctx, 0, fresh, [](void *x) { delete static_cast<Pattern *>(x); });
        pat = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pat)
            return sqlite3_result_error_nomem(ctx);
    }
    const std::string_view text(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])),
                                std::size_t(sqlite3_value_bytes(argv[1])));
    sqlite3_result_int(ctx, matches(*pat, text) ? 1 : 0);
}

} // namespace

bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape)
{
    return matches(parsePattern(pattern, escape), text);
}

void registerLike(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
}

} // namespace tsql
