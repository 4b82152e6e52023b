// A plain SQL value as SQLite stores it, for parameters and procedure
// arguments. The dialect layer sits below the runtime's Variant on purpose:
// it only knows SQLite's storage classes.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tsql {

using Value = std::variant<std::monostate /* NULL */, std::int64_t, double, std::string>;
using Values = std::vector<Value>;

} // namespace tsql
