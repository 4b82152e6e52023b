#include "platform/tsql/keyed_delete.h"

#include "platform/tsql/tokenizer.h"

#include <functional>
#include <regex>

namespace tsql {

std::optional<KeyedDelete> keyedDelete(const std::string &sqliteText)
{
    static const std::regex shape(
        R"(^\s*DELETE\s+FROM\s+([A-Za-z_][A-Za-z0-9_]*)\s+WHERE\s+([A-Za-z_][A-Za-z0-9_]*)\s*=\s*('(?:[^']|'')*')\s*;?\s*$)",
        std::regex::icase | std::regex::optimize);
    std::smatch m;
    if (!std::regex_match(sqliteText, m, shape))
        return std::nullopt;
    return KeyedDelete{m[1].str(), m[2].str(), m[3].str()};
}

// Under the column's own collation (the literal has none), a row holds
// another key exactly when its value sorts before or after the key; with an
// index led by the column each probe is one seek.
std::string KeyedDelete::otherKeysQuery() const
{
    return "SELECT EXISTS (SELECT 1 FROM " + table + " WHERE " + column + " < " + key + ") OR EXISTS (SELECT 1 FROM " +
           table + " WHERE " + column + " > " + key + ") OR EXISTS (SELECT 1 FROM " + table + " WHERE " + column +
           " IS NULL)";
}

std::string KeyedDelete::wholeTable() const
{
    return "DELETE FROM " + table;
}

namespace {

// The rows of other keys: the same three ranges as the probe.
std::string otherRows(const KeyedDelete &d)
{
    return d.column + " < " + d.key + " OR " + d.column + " > " + d.key + " OR " + d.column + " IS NULL";
}

} // namespace

std::string KeyedDelete::otherRowsQuery(long long limit) const
{
    return "SELECT count(*) FROM (SELECT 1 FROM " + table + " WHERE " + otherRows(*this) + " LIMIT " +
           std::to_string(limit) + ")";
}

std::string KeyedDelete::keyRowsQuery(long long limit) const
{
    return "SELECT count(*) FROM (SELECT 1 FROM " + table + " WHERE " + column + " = " + key + " LIMIT " +
           std::to_string(limit) + ")";
}

// A rowid table has no index of origin 'pk': its INTEGER PRIMARY KEY is the
// rowid itself. A trigger's event stands before its " ON ".
std::string KeyedDelete::refillableQuery() const
{
    const std::string t = quoted(table, '\'');
    return "SELECT (SELECT count(*) = 1 AND max(upper(type) = 'INTEGER') FROM pragma_table_info(" + t +
           ") WHERE pk > 0) AND NOT EXISTS (SELECT 1 FROM pragma_index_list(" + t +
           ") WHERE origin = 'pk') AND NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = " +
           t + " COLLATE NOCASE AND (upper(substr(sql, 1, instr(upper(sql), ' ON '))) LIKE '%INSERT%' OR "
               "upper(substr(sql, 1, instr(upper(sql), ' ON '))) LIKE '%DELETE%')) AND NOT EXISTS (SELECT 1 FROM "
               "sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table' AND f.\"table\" = " +
           t + " COLLATE NOCASE)";
}

std::string KeyedDelete::storedColumnsQuery() const
{
    return "SELECT group_concat('\"' || name || '\"', ',') FROM pragma_table_xinfo(" + quoted(table, '\'') +
           ") WHERE hidden = 0";
}

std::string KeyedDelete::keptTable(const std::string &columns) const
{
    return "temp.tsql_kept_" + table + "_" + std::to_string(std::hash<std::string>{}(columns) % 1000000007u);
}

std::string KeyedDelete::makeKept(const std::string &columns) const
{
    return "CREATE TEMP TABLE IF NOT EXISTS " + keptTable(columns).substr(5) + " AS SELECT " + columns + " FROM " +
           table + " WHERE 0";
}

std::string KeyedDelete::keepOthers(const std::string &columns) const
{
    // "+rowid": ordered by rowid, the planner would walk the whole table in
    // that order instead of seeking the few rows kept through the index.
    return "INSERT INTO " + keptTable(columns) + " SELECT " + columns + " FROM " + table + " WHERE " +
           otherRows(*this) + " ORDER BY +rowid";
}

std::string KeyedDelete::putBack(const std::string &columns) const
{
    return "INSERT INTO " + table + " (" + columns + ") SELECT " + columns + " FROM " + keptTable(columns) +
           " ORDER BY rowid";
}

std::string KeyedDelete::clearKept(const std::string &columns) const
{
    return "DELETE FROM " + keptTable(columns);
}

} // namespace tsql
