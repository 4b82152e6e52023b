// ORACLE_Dicc: one statement written in the SQL Server dialect, rewritten for
// an Oracle connection by a fixed sequence of rules (TOP, LEN, brackets, date
// literals, CHARINDEX, CONVERT, empty-text comparisons, style 103, SUBSTRING,
// ISNULL). docs/oracle-translation.md lists them and what stays untranslated.
#pragma once

#include <string>

namespace data {

// `valor` for the connection `connString`: unchanged unless the text says
// "ORACLE" (any case). A single word is a bare function name: "LEN" gives
// "LENGTH", any other comes back as it is. An unclosed literal raises the
// runtime's invalid-argument error (5).
std::string ORACLE_Dicc(const std::string &valor, const std::string &connString);

} // namespace data
