// Environment variables that a test changes and puts back as they were.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

// The variable's value, or nothing when it is not set.
std::optional<std::string> variable(const char *name);
// Sets the variable back to `value`, or unsets it when `value` is empty.
void restore(const char *name, const std::optional<std::string> &value);

} // namespace testsupport
