#include "platform/runtime/like_pattern.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/text_collation.h"
#include "platform/runtime/utf8.h"

#include <string>

namespace rt {

namespace {

std::vector<char32_t> codePoints(std::string_view text, bool lower)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); pos += utf8::charLength(text, pos)) {
        const char32_t c = utf8::decode(text, pos);
        out.push_back(lower ? toLowerLetter(c) : c);
    }
    return out;
}

} // namespace

LikePattern::LikePattern(std::string_view pattern, char32_t escape)
{
    const std::vector<char32_t> cps = codePoints(pattern, false);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        Element e;
        const char32_t c = cps[i];
        if (escape && c == escape && i + 1 < cps.size()) {
            e.c = toLowerLetter(cps[++i]);
        } else if (c == '%') {
            // Runs of "%" mean the same as one.
            if (!elements_.empty() && elements_.back().kind == Element::AnyRun)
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
                    const char32_t lo = toLowerLetter(cps[k]);
                    char32_t hi = lo;
                    if (k + 2 < close && cps[k + 1] == '-') {
                        hi = toLowerLetter(cps[k + 2]);
                        k += 2;
                    }
                    e.ranges.emplace_back(lo, hi);
                }
                i = close;
            }
        } else {
            e.c = toLowerLetter(c);
        }
        elements_.push_back(std::move(e));
    }
}

bool LikePattern::matchesOne(const Element &e, char32_t c) const
{
    switch (e.kind) {
    case Element::AnyOne:
        return true;
    case Element::Literal:
        return e.c == c;
    case Element::Set: {
        bool in = false;
        for (const auto &[lo, hi] : e.ranges) {
            // A lone member is a letter of its own (accents kept apart); a range
            // takes every letter the collation sorts between its bounds.
            in = lo == hi ? c == lo : compareCollatedChars(lo, c) <= 0 && compareCollatedChars(c, hi) <= 0;
            if (in)
                break;
        }
        return in != e.negated;
    }
    case Element::AnyRun:
        break;
    }
    return false;
}

bool LikePattern::matchFolded(const std::vector<char32_t> &text) const
{
    // Wildcard matching with a single back-tracking point: every element other
    // than "%" takes exactly one character, so retrying from the last "%" suffices.
    const auto &el = elements_;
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

bool LikePattern::matches(std::string_view text) const
{
    if (matchFolded(codePoints(text, true)))
        return true;
    const auto trimmed = trimTrailingBlanks(text);
    return trimmed.size() != text.size() && matchFolded(codePoints(trimmed, true));
}

bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape)
{
    return LikePattern(pattern, escape).matches(text);
}

} // namespace rt
