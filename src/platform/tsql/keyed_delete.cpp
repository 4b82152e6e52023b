#include "platform/tsql/keyed_delete.h"

#include "platform/tsql/tokenizer.h"

#include <cctype>
#include <functional>
#include <string_view>

namespace tsql {

namespace {

// A reading of "DELETE FROM t WHERE c = 'key'" by hand: the regular
// expression it replaces took a millisecond and a half to compile, a tenth
// of a short program such as a receipt's.
class Lectura
{
public:
    explicit Lectura(std::string_view texto) : t_(texto) {}

    bool blancos(bool alguno)
    {
        const std::size_t antes = i_;
        while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_])))
            ++i_;
        return !alguno || i_ > antes;
    }
    bool palabra(std::string_view p)
    {
        if (t_.size() - i_ < p.size())
            return false;
        for (std::size_t k = 0; k < p.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(t_[i_ + k])) != p[k])
                return false;
        i_ += p.size();
        return true;
    }
    bool nombre(std::string &out)
    {
        const auto letra = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
        if (i_ >= t_.size() || !letra(t_[i_]) || static_cast<unsigned char>(t_[i_]) >= 0x80)
            return false;
        const std::size_t desde = i_;
        while (i_ < t_.size() && static_cast<unsigned char>(t_[i_]) < 0x80 &&
               (letra(t_[i_]) || std::isdigit(static_cast<unsigned char>(t_[i_]))))
            ++i_;
        out.assign(t_.substr(desde, i_ - desde));
        return true;
    }
    bool caracter(char c)
    {
        if (i_ >= t_.size() || t_[i_] != c)
            return false;
        ++i_;
        return true;
    }
    // A quoted text, its quotes doubled inside.
    bool literal(std::string &out)
    {
        const std::size_t desde = i_;
        if (!caracter('\''))
            return false;
        for (;;) {
            if (i_ >= t_.size())
                return false;
            if (t_[i_++] != '\'')
                continue;
            if (i_ < t_.size() && t_[i_] == '\'') {
                ++i_;
                continue;
            }
            break;
        }
        out.assign(t_.substr(desde, i_ - desde));
        return true;
    }
    bool alFinal() const { return i_ == t_.size(); }

private:
    std::string_view t_;
    std::size_t i_ = 0;
};

} // namespace

std::optional<KeyedDelete> keyedDelete(const std::string &sqliteText)
{
    Lectura l(sqliteText);
    KeyedDelete d;
    l.blancos(false);
    if (!(l.palabra("DELETE") && l.blancos(true) && l.palabra("FROM") && l.blancos(true) && l.nombre(d.table) &&
          l.blancos(true) && l.palabra("WHERE") && l.blancos(true) && l.nombre(d.column)))
        return std::nullopt;
    l.blancos(false);
    if (!l.caracter('='))
        return std::nullopt;
    l.blancos(false);
    if (!l.literal(d.key))
        return std::nullopt;
    l.blancos(false);
    l.caracter(';');
    l.blancos(false);
    if (!l.alFinal())
        return std::nullopt;
    return d;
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
           t +
           " COLLATE NOCASE AND (upper(substr(sql, 1, instr(upper(sql), ' ON '))) LIKE '%INSERT%' OR "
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
