/*
 * Fetches the rows of a report definition's data source into a Dataset, in the field order
 * fieldsOf gives: procedure columns, then each table's columns, then alias fields; read flags,
 * indexOf and row positions all share that numbering. For tables, fetchRows builds one SELECT with
 * joins, an optional parameterised WHERE from the request's SqlFilter and an ORDER BY, and streams
 * it through a forward-only cursor into the packed RowStore. For a procedure, it runs EXEC, reads
 * the result by column name, then reads each joined table whole and matches it to the rows in
 * memory by matchKey before packing. Every fetched value passes through typed, so each field holds
 * one kind of value.
 */
#include "platform/report/dataset.h"
#include "platform/report/data_connector.h"

#include "platform/adodb/command.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/formula/rules.h"
#include "platform/report/formula/sql_filter.h"
#include "platform/report/run_progress.h"
#include "platform/runtime/strings.h"

#include <cmath>
#include <unordered_map>

namespace report {
namespace {

using formula::sameName;

// Every table, alias and column name in the built SQL passes through here.
std::string bracket(const std::string &name)
{
    return "[" + name + "]";
}

// Number and Integer both filter as numbers; Text and any type not listed filter as text.
formula::SqlColumn::Kind sqlKind(ColumnType t)
{
    switch (t) {
    case ColumnType::Number:
    case ColumnType::Integer:
        return formula::SqlColumn::Kind::Number;
    case ColumnType::Date:
        return formula::SqlColumn::Kind::Date;
    case ColumnType::Boolean:
        return formula::SqlColumn::Kind::Boolean;
    default:
        return formula::SqlColumn::Kind::Text;
    }
}

// A fetched value in the kind its column declares: the SQLite files keep
// dates as ISO text and amounts as doubles, the server hands out its own
// types; the report sees one kind per column either way. `v` itself where
// it is already of that kind, otherwise `converted`, filled in.
const rt::Variant &typed(const rt::Variant &v, ColumnType type, rt::Variant &converted)
{
    // Stores the new value in the caller's `converted` and returns a reference to it, so the
    // result stays valid as long as that slot does.
    auto to = [&](rt::Variant value) -> const rt::Variant & {
        converted = std::move(value);
        return converted;
    };
    // Null comes back as itself; Empty turns into Null, so a missing value reaches the report only
    // as Null.
    if (v.isNull() || v.isEmpty())
        return v.isNull() ? v : to(rt::Variant::null());
    switch (type) {
    case ColumnType::Date:
        if (v.isString()) {
            // Text that textAsDate cannot read stays the text it was.
            if (auto d = formula::textAsDate(v.str()))
                return to(*d);
        }
        return v;
    case ColumnType::Number:
        if (v.type() == rt::VarType::Double || v.type() == rt::VarType::Single) {
            double d = v.toDouble();
            // Finite doubles under 9.0e14 in magnitude become Currency (12.5 becomes Currency
            // 12.5); infinities, NaN and larger values stay doubles.
            if (std::isfinite(d) && std::fabs(d) < 9.0e14)
                return to(rt::Currency::fromDouble(d));
            return v;
        }
        if (v.type() == rt::VarType::Decimal)
            return to(v.toCurrency());
        if (v.isString()) {
            if (auto n = formula::textAsNumber(v.str()))
                return to(n->toVariant());
        }
        return v;
    case ColumnType::Integer:
        // Numbers and numeric text are rounded half away from zero by llround: 2.5 gives 3, "-2.5"
        // gives -3.
        if (v.isNumericType() || v.isNumeric())
            return to(std::int64_t(std::llround(v.toDouble())));
        return v;
    case ColumnType::Boolean:
        // Only numeric types convert, any non-zero being True; text stays as fetched.
        if (v.isNumericType())
            return to(v.toDouble() != 0);
        return v;
    default:
        // Text columns receive every non-text value as its text form.
        if (!v.isString())
            return to(v.toString());
        return v;
    }
}

// The copying form, for row vectors that own their values.
rt::Variant typed(const rt::Variant &v, ColumnType type)
{
    rt::Variant converted;
    return typed(v, type, converted);
}

struct Split
{
    std::string table;
    std::string field;
};

// Splits at the first dot and drops an opening and closing brace: "{Orders.Total}" gives "Orders"
// and "Total", "a.b.c" gives "a" and "b.c". A name without a dot raises DefinitionInvalid.
Split split(const std::string &name, const std::string &path)
{
    auto dot = name.find('.');
    if (dot == std::string::npos)
        throw engineError(errnum::DefinitionInvalid,
                          "Definición de reporte no válida \"" + path + "\": \"" + name + "\" no es TABLA.CAMPO");
    std::string t = name.substr(0, dot), f = name.substr(dot + 1);
    if (t.front() == '{')
        t.erase(0, 1);
    if (!f.empty() && f.back() == '}')
        f.pop_back();
    return {rt::Trim(t), rt::Trim(f)};
}

class DefinitionSqlColumns : public formula::SqlColumns
{
public:
    explicit DefinitionSqlColumns(const Definition &d) : d_(d) {}
    // Procedure sources have no SQL columns, so nothing of theirs can go into a WHERE or ORDER BY;
    // a table column comes back as "[alias].[name]" with its filter kind.
    std::optional<formula::SqlColumn> column(const formula::FieldRef &ref) const override
    {
        if (d_.source.isProcedure)
            return std::nullopt;
        for (const SourceTable &t : d_.source.tables) {
            if (!sameName(t.alias, ref.table))
                continue;
            for (const SourceColumn &c : t.columns)
                if (sameName(c.name, ref.field))
                    return formula::SqlColumn{bracket(t.alias) + "." + bracket(c.name), sqlKind(c.type)};
        }
        return std::nullopt;
    }

private:
    const Definition &d_;
};

// Reads every row of an open recordset into `out`, the recordset's column
// `sourceIndex[i]` becoming field `firstField + i`.
void readRows(adodb::Recordset &rs, const std::vector<int> &sourceIndex, const std::vector<ColumnType> &types,
              std::size_t width, std::size_t firstField, std::vector<std::vector<rt::Variant>> &out)
{
    // Each row is `width` wide; fields not listed in `sourceIndex` keep a default-constructed
    // value.
    adodb::Fields &fields = rs.fields();
    while (!rs.eof()) {
        // Reports progress on the first row and every 1024 rows after.
        if ((out.size() & 1023) == 0)
            runProgress(RunStage::Reading);
        std::vector<rt::Variant> row(width);
        for (std::size_t i = 0; i < sourceIndex.size(); ++i)
            row[firstField + i] = typed(fields[sourceIndex[i]].value(), types[i]);
        out.push_back(std::move(row));
        rs.moveNext();
    }
}

// The same, each row packed as it arrives: the recordset's column i becomes
// field `fieldIndex[i]`; fields that no column fills stay Null.
void readRows(adodb::Recordset &rs, const std::vector<std::size_t> &fieldIndex, const std::vector<ColumnType> &types,
              RowStore &out)
{
    // The pointers in `row` point into the recordset's current values or into `converted`, so
    // out.append must take the row before moveNext changes them; `converted` holds one slot per
    // column, reused on each row.
    adodb::Fields &fields = rs.fields();
    // Packed from where the values stand: a value already of its column's
    // kind is not copied on its way.
    std::vector<const rt::Variant *> row(out.width(), nullptr);
    std::vector<rt::Variant> converted(fieldIndex.size());
    for (std::size_t n = 0; !rs.eof(); ++n) {
        if ((n & 1023) == 0)
            runProgress(RunStage::Reading);
        for (std::size_t i = 0; i < fieldIndex.size(); ++i)
            row[fieldIndex[i]] = &typed(fields[int(i)].valueRef(), types[i], converted[i]);
        out.append(row);
        rs.moveNext();
    }
}

// Which tables the query joins: all but the lookups that no read field and
// no kept table's join needs (a lookup adds no rows, so leaving it out
// changes nothing but the work). Later tables are looked at first, since
// their joins may name the ones before.
std::vector<bool> tablesToJoin(const Definition &d, const std::vector<DataField> &fields, const std::vector<bool> &read)
{
    // first[ti] is the number of the table's first field: tables with 2 and 3 columns give {0, 2,
    // 5}. The first table is never dropped, the loop stopping above index 0.
    const std::size_t n = d.source.tables.size();
    std::vector<bool> keep(n, true);
    // No read flags means every field is read, so every table is joined.
    if (read.empty())
        return keep;
    std::vector<std::size_t> first(n + 1, 0);
    for (std::size_t ti = 0; ti < n; ++ti)
        first[ti + 1] = first[ti] + d.source.tables[ti].columns.size();
    for (std::size_t ti = n; ti-- > 1;) {
        const SourceTable &t = d.source.tables[ti];
        if (!t.lookup)
            continue;
        bool needed = false;
        // A lookup is needed when any of its fields is read, or when the ON pairs of a later table
        // still kept name its alias; a chain of unneeded lookups is thus dropped from the end
        // back.
        for (std::size_t f = first[ti]; f < first[ti + 1] && f < fields.size(); ++f)
            needed = needed || read[f];
        for (std::size_t later = ti + 1; later < n && !needed; ++later) {
            if (!keep[later])
                continue;
            for (const JoinPair &p : d.source.tables[later].on) {
                Split a = split(p.first, d.path), b = split(p.second, d.path);
                needed = needed || sameName(a.table, t.alias) || sameName(b.table, t.alias);
            }
        }
        keep[ti] = needed;
    }
    return keep;
}

// A server-side, forward-only, read-only cursor hands rows over as they are read rather than all
// at once.
void openStreaming(adodb::Recordset &rs, adodb::Command &cmd)
{
    runProgress(RunStage::Reading);
    rs.setCursorLocation(adodb::CursorLocation::Server);
    rs.open(cmd, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly);
}

// -1 for the procedure's alias, -2 for an alias the source lacks, else the table's position.
int aliasIndex(const Definition &d, const std::string &alias)
{
    if (d.source.isProcedure && sameName(d.source.procedure.alias, alias))
        return -1;
    for (std::size_t i = 0; i < d.source.tables.size(); ++i)
        if (sameName(d.source.tables[i].alias, alias))
            return int(i);
    return -2;
}

} // namespace

// The key rows are matched by in memory: text upper-cased with trailing blanks cut, so "abc  "
// matches "ABC"; dates in ISO form; other values as text. Each kind gets its own trailing tag, so
// text "5" and the number 5 differ. Null and Empty give an empty key.
std::string matchKey(const rt::Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.isString())
        return rt::UCase(rt::RTrim(v.str())) + "\x01";
    if (v.type() == rt::VarType::Date)
        return v.toDate().toIso() + "\x03";
    return v.toString() + "\x02";
}

// The first field whose table and field both match by sameName; -1 when none does.
int Dataset::indexOf(const formula::FieldRef &ref) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].table, ref.table) && sameName(fields[i].field, ref.field))
            return int(i);
    return -1;
}

// Alias fields come last, always as Text and flagged in the fourth member.
std::vector<DataField> fieldsOf(const Definition &d)
{
    std::vector<DataField> out;
    if (d.source.isProcedure)
        for (const SourceColumn &c : d.source.procedure.columns)
            out.push_back({d.source.procedure.alias, c.name, c.type, false});
    for (const SourceTable &t : d.source.tables)
        for (const SourceColumn &c : t.columns)
            out.push_back({t.alias, c.name, c.type, false});
    for (const AliasField &a : d.fields)
        out.push_back({a.table, a.field, ColumnType::Text, true});
    return out;
}

std::unique_ptr<formula::SqlColumns> sqlColumnsOf(const Definition &definition)
{
    return std::make_unique<DefinitionSqlColumns>(definition);
}

Dataset fetchRows(const Definition &d, adodb::Connection &connection,
                  const std::vector<std::string> &procedureArguments, const FetchRequest &request)
{
    const formula::SqlFilter *where = request.where;
    const std::vector<bool> &read = request.read;
    Dataset data;
    data.fields = fieldsOf(d);
    // Only source fields are stored; alias fields stay out of the RowStore.
    const std::size_t width = data.fields.size() - d.fields.size();
    // A procedure fetch keeps no read flags, so all its fields are read.
    if (!d.source.isProcedure)
        data.read = read;
    // The alias fields' flags (after the source's) are not the store's.
    data.rows =
        RowStore(width, data.read.empty() ? std::vector<bool>()
                                          : std::vector<bool>(read.begin(), read.begin() + std::ptrdiff_t(width)));
    // An empty read list wants every field.
    const auto wanted = [&](std::size_t field) { return read.empty() || read[field]; };

    if (!d.source.isProcedure) {
        const std::vector<bool> joined = tablesToJoin(d, data.fields, read);
        std::string select, from;
        std::vector<std::size_t> index;
        std::vector<ColumnType> types;
        // Counts every column, read or not, so `field` keeps the fieldsOf numbering.
        std::size_t field = 0;
        for (std::size_t ti = 0; ti < d.source.tables.size(); ++ti) {
            const SourceTable &t = d.source.tables[ti];
            for (const SourceColumn &c : t.columns) {
                if (wanted(field)) {
                    select += (select.empty() ? "" : ", ") + bracket(t.alias) + "." + bracket(c.name);
                    index.push_back(field);
                    types.push_back(c.type);
                }
                ++field;
            }
            // A dropped lookup has no read field, so nothing of it went into the select above.
            if (!joined[ti])
                continue;
            std::string table = bracket(tableToRead(t.name)) + " AS " + bracket(t.alias);
            // The first table opens the FROM; each later kept table is added with its join kind
            // and the ON built from its pairs.
            if (ti == 0) {
                from = table;
                continue;
            }
            std::string on;
            for (const JoinPair &p : t.on) {
                Split a = split(p.first, d.path), b = split(p.second, d.path);
                // Any negative index, including the procedure's alias, means the join names a
                // table the query lacks.
                if (aliasIndex(d, a.table) < 0 || aliasIndex(d, b.table) < 0)
                    throw engineError(errnum::DefinitionInvalid, "Definición de reporte no válida \"" + d.path +
                                                                     "\": la unión de " + t.alias +
                                                                     " nombra una tabla que el origen no tiene");
                on += (on.empty() ? "" : " AND ") + bracket(a.table) + "." + bracket(a.field) + " = " +
                      bracket(b.table) + "." + bracket(b.field);
            }
            from += (t.join == SourceTable::Join::Left ? " LEFT JOIN " : " INNER JOIN ") + table + " ON " + on;
        }
        // Rows are still counted when no field is read.
        if (select.empty())
            select = "NULL"; // a report that shows no field still has its rows
        adodb::Command cmd;
        cmd.setActiveConnection(connection);
        cmd.setCommandType(adodb::CommandType::Text);
        std::string sql = "SELECT " + select + " FROM " + from;
        // The filter's placeholders take where->values in their order, each as a Variant input
        // parameter.
        if (where && !where->where.empty()) {
            sql += " WHERE " + where->where;
            for (const rt::Variant &v : where->values)
                cmd.parameters().append(
                    cmd.createParameter({}, adodb::DataType::Variant, adodb::ParameterDirection::Input, 0, v));
        }
        std::string order;
        const DefinitionSqlColumns columns(d);
        // Sorting stops at the first field that is not a source column, since later keys without
        // it would give another order: [A.x, a formula, B.y] sorts by A.x alone.
        for (const formula::FieldRef &f : request.orderBy) {
            const auto c = columns.column(f);
            if (!c)
                break;
            order += (order.empty() ? " ORDER BY " : ", ") + c->expression;
        }
        // Rows equal in every sort field come in the order they were written
        // (the first table's ID, where the definition has one), not in the
        // order the server happens to read them in.
        const SourceTable &first = d.source.tables.front();
        // The name is compared by SameText, so "Id" or "id" also qualifies.
        for (const SourceColumn &c : first.columns)
            if (rt::SameText(c.name, "ID")) {
                order += (order.empty() ? " ORDER BY " : ", ") + bracket(first.alias) + "." + bracket(c.name);
                break;
            }
        sql += order;
        cmd.setCommandText(sql);
        // Read through the file's memory map while the query runs: the pages
        // come from the system's cache without a copy, where the connection's
        // own cache grew to its full size for a large report, a page fault per
        // page, and kept that memory (a 100,000-line report: 53 MiB of its
        // own, 21 MiB so). The map goes with the recordset, before this scope.
        const adodb::MappedReads mapped(connection);
        adodb::Recordset rs;
        openStreaming(rs, cmd);
        // The packed reader, writing only the fields the select named.
        readRows(rs, index, types, data.rows);
        return data;
    }

    // The procedure's result, its columns found by name.
    const ProcedureSource &p = d.source.procedure;
    adodb::Command cmd;
    cmd.setActiveConnection(connection);
    cmd.setCommandType(adodb::CommandType::Text);
    // "EXEC name ?, ?" with one placeholder per declared parameter; parameters without an argument
    // receive "".
    std::string call = "EXEC " + p.name;
    for (std::size_t i = 0; i < p.parameters.size(); ++i) {
        call += (i == 0 ? " ?" : ", ?");
        cmd.parameters().append(cmd.createParameter({}, adodb::DataType::Variant, adodb::ParameterDirection::Input, 0,
                                                    i < procedureArguments.size() ? procedureArguments[i] : ""));
    }
    cmd.setCommandText(call);
    // Joined in process below, then packed.
    std::vector<std::vector<rt::Variant>> rows;
    {
        adodb::Recordset rs;
        openStreaming(rs, cmd);
        std::vector<int> index;
        std::vector<ColumnType> types;
        for (const SourceColumn &c : p.columns) {
            // Columns are found by name in the result; a declared column it lacks raises
            // DefinitionInvalid.
            int at = rs.fields().indexOf(c.name);
            if (at < 0)
                throw engineError(errnum::DefinitionInvalid,
                                  "El resultado de " + p.name + " no tiene la columna " + c.name);
            index.push_back(at);
            types.push_back(c.type);
        }
        // Rows are full width, the procedure's columns first; the joined tables' columns are
        // filled in below.
        readRows(rs, index, types, width, 0, rows);
    }

    // Tables joined to the result: each read once and matched by key in process.
    std::size_t first = p.columns.size();
    for (const SourceTable &t : d.source.tables) {
        std::vector<std::pair<int, int>> keys; // field in the row, column in this table
        for (const JoinPair &pair : t.on) {
            Split a = split(pair.first, d.path), b = split(pair.second, d.path);
            // After the swap, `a` is the row's side of the pair and `b` this table's.
            if (sameName(a.table, t.alias))
                std::swap(a, b);
            int rowField = data.indexOf({a.table, a.field});
            int own = -1;
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                if (sameName(t.columns[c].name, b.field))
                    own = int(c);
            if (rowField < 0 || own < 0 || !sameName(b.table, t.alias))
                throw engineError(errnum::DefinitionInvalid, "Definición de reporte no válida \"" + d.path +
                                                                 "\": la unión de " + t.alias +
                                                                 " nombra una columna que el origen no declara");
            keys.emplace_back(rowField, own);
        }
        std::string select;
        std::vector<int> index;
        std::vector<ColumnType> types;
        for (const SourceColumn &c : t.columns) {
            select += (select.empty() ? "" : ", ") + bracket(c.name);
            // The select lists every column in order, so column i of the recordset is column i of
            // the table.
            index.push_back(int(index.size()));
            types.push_back(c.type);
        }
        adodb::Command q;
        q.setActiveConnection(connection);
        q.setCommandType(adodb::CommandType::Text);
        // Each joined table is read whole, without filter.
        q.setCommandText("SELECT " + select + " FROM " + bracket(tableToRead(t.name)));
        adodb::Recordset rs;
        openStreaming(rs, q);
        std::vector<std::vector<rt::Variant>> tableRows;
        readRows(rs, index, types, t.columns.size(), 0, tableRows);
        std::unordered_map<std::string, std::size_t> byKey;
        for (std::size_t r = 0; r < tableRows.size(); ++r) {
            std::string k;
            for (const auto &[rowField, own] : keys)
                k += matchKey(tableRows[r][std::size_t(own)]) + "|";
            // emplace keeps only the first table row with a key, so each result row matches at
            // most one table row.
            byKey.emplace(std::move(k), r);
        }
        std::vector<std::vector<rt::Variant>> joined;
        joined.reserve(rows.size());
        for (auto &row : rows) {
            std::string k;
            for (const auto &[rowField, own] : keys)
                k += matchKey(row[std::size_t(rowField)]) + "|";
            auto it = byKey.find(k);
            if (it == byKey.end()) {
                // An inner join drops unmatched rows; a left join keeps them with the table's
                // fields Null.
                if (t.join == SourceTable::Join::Inner)
                    continue;
                for (std::size_t c = 0; c < t.columns.size(); ++c)
                    row[first + c] = rt::Variant::null();
            } else {
                for (std::size_t c = 0; c < t.columns.size(); ++c)
                    row[first + c] = tableRows[it->second][c];
            }
            joined.push_back(std::move(row));
        }
        rows = std::move(joined);
        first += t.columns.size();
    }
    // Packed only after every join, since the joins rewrite and drop rows.
    for (const std::vector<rt::Variant> &row : rows)
        data.rows.append(row);
    return data;
}

} // namespace report
