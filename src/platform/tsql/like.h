// LIKE as the suite's server reads it: "%" and "_", character classes
// "[a-z]", "[^0-9]", an optional escape character; letter case ignored as
// in the server's collation.
#pragma once

#include <string_view>

namespace tsql {

// Whether `text` matches `pattern`; `escape` 0 when none. Trailing blanks of
// `text` are ignored, as the server ignores them.
bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape = 0);

} // namespace tsql
