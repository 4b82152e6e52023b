// ORDER BY a date column, by its instant. The server sorts a datetime column
// by the instant it holds; the databases hold dates as texts, and not always
// in one form ('2026-02-01', '2026-02-01 00:00:00.000',
// '2026-02-01T09:00:00'), which as texts sort by their form within a day:
// '2026-02-01 10:00:00' before '2026-02-01T09:00:00', a day's midnight
// written with a 'T' after its last second. Comparisons with a date literal
// already compare instants (date_comparison.cpp); an ORDER BY does it under
// the collation TSQL_DATE, on the same reading of the texts and for the same
// columns: those some table declares a date.
//
// Whether a column holds dates is known on the connection, not in the text:
// the translator (and a procedure writing its own SQLite text) marks an
// ORDER BY column with a comment, and the executor, as it prepares the text,
// turns each mark on a date column into the collation and drops the others.
// A column that holds no dates keeps its own collation, and with it the use
// of its index for the order.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace tsql {

class ColumnTypes;

// `column` (a bare, possibly qualified column of an ORDER BY) with its mark.
std::string writeDateOrder(const std::string &column);

// `sqliteText` with every marked column that some table of `db` declares a
// date ordered under TSQL_DATE, and the marks on the others removed; the
// text itself when it holds no mark.
std::string orderDatesByInstant(sqlite3 *db, ColumnTypes &types, const std::string &sqliteText);

// The order of TSQL_DATE over two texts: a text that begins with an ISO day
// ('YYYY-MM-DD') and reads as a date counts as its instant, to the
// millisecond (equal instants in two texts are equal, and the next key
// decides); any other text as itself, under the TSQL collation. One key per
// text, so the order is a total one whatever a column holds.
int compareDateTexts(std::string_view a, std::string_view b);

} // namespace tsql
