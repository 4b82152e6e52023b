// The decimal mark of the regional settings, as the number texts of the
// program find it: by looking at how a fraction is written.
#pragma once

#include <string>

namespace ModGlobal {
std::string SeparadorDecimal();
}
