// LIKE as the suite's database server reads it: "%" and "_", character
// classes "[abc]", "[a-z]", "[^0-9]", an optional escape character. Letter
// case and the text's trailing blanks are ignored and ranges follow the
// server's collation (text_collation.h), so "ñ" and "é" are in "[a-z]";
// a single letter still matches only itself, accents kept apart.
#pragma once

#include <string_view>
#include <vector>

namespace rt {

class LikePattern
{
public:
    // `escape` 0 when the pattern has none.
    explicit LikePattern(std::string_view pattern, char32_t escape = 0);

    bool matches(std::string_view text) const;

private:
    struct Element
    {
        enum Kind { Literal, AnyOne, AnyRun, Set } kind = Literal;
        char32_t c = 0; // lower-case letter of a Literal
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges; // inclusive bounds; a lone member is lo == hi
    };
    bool matchesOne(const Element &e, char32_t c) const;
    bool matchFolded(const std::vector<char32_t> &text) const;

    std::vector<Element> elements_;
};

// Whether `text` matches `pattern`, for a pattern used once.
bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape = 0);

} // namespace rt
