// The TSQL collation: the comparison the suite's server applies to text.
#pragma once

#include <string_view>

namespace tsql {

// Negative, zero or positive as `a` sorts before, with or after `b`: letter
// case and trailing blanks ignored, accented letters distinct from plain ones
// but sorted beside them.
int compareText(std::string_view a, std::string_view b);

} // namespace tsql
