// AdaptaSQLOracle: the shared module's own, simpler Oracle adaptation of a
// statement (a lone LEN, and TOP n). The data-access object translates its
// statements completely by itself (data/oracle_dicc.h); nothing in the
// program calls this one, which is kept with its exact old behaviour.
#pragma once

#include <string>

namespace ModGlobal {

// `sql` as it is unless `connString` (the data-access object's gConnString)
// contains "oracle" in any case. Then a single word "LEN" gives "LENGTH",
// and a text with "top " is cut at its first "top" and rebuilt as the part
// before, " * ", the part after the first "*" that follows, " WHERE ROWNUM <= "
// and the row count as written between the two: the condition on the rows
// goes at the very end. A "top " with no "*" after it raises the runtime's
// invalid-argument error (5).
std::string AdaptaSQLOracle(const std::string &sql, const std::string &connString);
// The same on the connection text of the program-wide data-access object.
std::string AdaptaSQLOracle(const std::string &sql);

} // namespace ModGlobal
