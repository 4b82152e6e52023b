// How values of different kinds meet: the comparison rules shared by the
// evaluator and the SQL translation, so that both read a value the same way.
#pragma once

#include "platform/report/formula/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace report::formula {

// -1, 0, 1; nothing when the two cannot be compared (a Null side, a text that
// is not a number against a number, a date against a number ...), which makes
// every comparison operator false.
std::optional<int> order(const Value &a, const Value &b);

// A text read as a number under the regional settings ("7", "0,5", "-12").
std::optional<Value> textAsNumber(std::string_view text);
// A text read as a date: ISO ("2024-03-31", "2024-03-31 18:00:00") first,
// then the permissive regional reading ("31/03/2024").
std::optional<rt::DateTime> textAsDate(std::string_view text);

// The text form a value takes where the language needs a text ("+" with a
// text on the other side, LIKE): the runtime's CStr.
std::string toText(const Value &v);

} // namespace report::formula
