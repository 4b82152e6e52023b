// The two ways a value enters this builder's statements: a text between
// apostrophes (inner apostrophes doubled, so that any text is stored as it
// is) or the number a text reads as. Nothing else is spliced into SQL here,
// except the ID lists the callers build themselves.
#pragma once

#include <string>

namespace printdata {

std::string comillas(const std::string &texto);
// The number `texto` reads as a money value (regional form), with a "."
// decimal mark; 0 for an empty text.
std::string numero(const std::string &texto);

} // namespace printdata
