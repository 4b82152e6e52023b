// The one place that writes a date into SQL text. The two databases the program
// talks to read dates differently: SQLite keeps them as ISO text, so a literal
// must match that text exactly; SQL Server reads 'YYYYMMDD' the same way under
// every language setting of the server. The data-access object tells this
// module which kind of connection is open.
#pragma once

#include <string>

namespace rt {
class DateTime;
}

namespace data {

enum class ProviderKind { SQLite, SqlServer };

// SQLite until the data-access object opens something else.
ProviderKind providerKind();
void setProviderKind(ProviderKind kind);

// The date without quotes: "2024-03-05" / "2024-03-05 14:30:00" on SQLite,
// "20240305" / "20240305 14:30:00" on SQL Server. The time is written only
// when the value has one.
std::string sqlDateText(const rt::DateTime &value);
// The same between apostrophes, ready to stand in a statement.
std::string sqlDateLiteral(const rt::DateTime &value);

} // namespace data
