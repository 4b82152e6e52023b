// The rows a report reads, fetched with SQL built from its definition alone:
// the declared columns of its tables and joins, or the result of its
// procedure (called with bound arguments) with tables joined to it in
// process. A selection reaches the SQL only as a WHERE clause of fixed
// pieces and bound values (formula/sql_filter.h).
#pragma once

#include "platform/report/definition.h"
#include "platform/report/formula/field_ref.h"
#include "platform/report/row_store.h"
#include "platform/runtime/variant.h"

#include <memory>
#include <string>
#include <vector>

namespace adodb {
class Connection;
}

namespace report {

namespace formula {
class SqlColumns;
struct SqlFilter;
} // namespace formula

struct DataField
{
    std::string table;
    std::string field;
    ColumnType type = ColumnType::Text;
    bool computed = false; // an alias field, filled by the run
};

struct Dataset
{
    std::vector<DataField> fields;
    // The source's fields of every row, packed; the alias fields (last in
    // `fields`) are the run's to compute and are not here.
    RowStore rows;
    // One flag per field: whether the query read it (empty: every field).
    std::vector<bool> read;

    int indexOf(const formula::FieldRef &ref) const;
};

// The fields a definition offers, in row order: its source's columns, then
// its alias fields.
std::vector<DataField> fieldsOf(const Definition &definition);

// The SQL column of each field of the definition's tables (none for a
// procedure source, whose rows SQL cannot filter).
std::unique_ptr<formula::SqlColumns> sqlColumnsOf(const Definition &definition);

// Equal-match key of a value, for joins and links made in process: texts as
// the server's collation compares them for equality (letter case and
// trailing blanks ignored); "" for Null.
std::string matchKey(const rt::Variant &value);

// What a run asks of the query besides its definition.
struct FetchRequest
{
    // Filters the tables' SQL (not a procedure's rows).
    const formula::SqlFilter *where = nullptr;
    // One flag per field (empty: all): the fields the tables' query reads;
    // the others stay Null, and a lookup table none of whose fields is read
    // is not joined. A procedure's rows are read whole.
    std::vector<bool> read;
    // Fields of the tables the rows had best come sorted by, ascending: the
    // run sorts them anyway, and finds them in order at the cost of a look.
    std::vector<formula::FieldRef> orderBy;
};

// Fetches every row. `procedureArguments` are in the procedure's parameter order.
Dataset fetchRows(const Definition &definition, adodb::Connection &connection,
                  const std::vector<std::string> &procedureArguments, const FetchRequest &request);

} // namespace report
