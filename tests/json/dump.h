// A compact text of a JSON value for expectations: objects {'k':v,...},
// arrays [a,b], texts in single quotes with control and surrogate units as
// \uXXXX, numbers as invariant text, and the kinds without a literal as
// empty, nothing and date(serial).
#pragma once

#include "json/value.h"

#include <string>

namespace json::test {

std::string dump(const Value &value);

} // namespace json::test
