// Creating a SQLite database file for the provider (tests, the demo data):
// the provider itself never creates a file, as the server never creates a
// database on login.
#pragma once

#include <string>

namespace adodb::sqlite {

// Creates (or opens) `file` with the journal mode the provider uses and runs
// `script` (plain SQLite SQL) on it. Throws std::runtime_error on failure.
void createDatabase(const std::string &file, const std::string &script = {});

} // namespace adodb::sqlite
