/*
 * Rewrites a translated SQLite INSERT so that columns listed in the database's tsql_cut_widths
 * table are cut with substr as rows go in. insertParts accepts only "INSERT INTO [schema.]table
 * (columns)" followed by SELECT, VALUES or WITH, and splits it into parts. cutWidths reads that
 * table's listed widths, and cutInsert wraps the original source in a WITH named tsql_rows and
 * selects from it. cutToWidths chains the three and returns the text unchanged whenever a step
 * finds nothing to do.
 */
#include "platform/tsql/width_cut.h"

#include "platform/tsql/sqlite_api.h"
#include "platform/tsql/tokenizer.h"

#include <cctype>

namespace tsql {

namespace {

bool isName(const Token &t)
{
    return t.kind == Token::Word || t.kind == Token::Quoted;
}

std::string withoutClosing(std::string_view text)
{
    // Strips trailing whitespace and semicolons, e.g. "VALUES (1); \n" becomes "VALUES (1)", so
    // the source can sit inside the WITH's parentheses.
    while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == ';'))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

std::optional<InsertParts> insertParts(const std::string &sqliteText)
{
    // Most statements are not inserts: look at the first word before tokenizing the whole text.
    std::size_t start = 0;
    while (start < sqliteText.size() && std::isspace(static_cast<unsigned char>(sqliteText[start])))
        ++start;
    // A cheap test compares the first six non-space characters with INSERT, case-insensitively.
    // "INSERTX" passes here but is rejected after tokenizing, because t[0] is then the whole word.
    if (sqliteText.size() - start < 6 || !Token{Token::Word, sqliteText.substr(start, 6)}.isWord("INSERT"))
        return std::nullopt;

    const Tokens t = tokenize(sqliteText);
    // Even the shortest accepted form, INSERT INTO t ( c ) VALUES (, has eight tokens; this also
    // guarantees that t[3] exists.
    if (t.size() < 8 || !t[0].isWord("INSERT") || !t[1].isWord("INTO") || !isName(t[2]))
        return std::nullopt;
    InsertParts parts;
    std::size_t i = 3;
    if (t[i].is('.')) {
        if (i + 1 >= t.size() || !isName(t[i + 1]))
            return std::nullopt;
        // The schema is kept as a key (unquoted, upper case), while the table stays as written so
        // it can be put back into the statement verbatim.
        parts.schema = nameKey(t[2]);
        parts.table = t[i + 1].text;
        i += 2;
    } else {
        parts.table = t[2].text;
    }
    if (i >= t.size() || !t[i].is('('))
        return std::nullopt;
    // Column names must alternate with ',' and end at ')'. An expression, a missing comma or
    // running out of tokens returns nothing, because i then passes the end.
    for (++i; i < t.size(); i += 2) {
        if (!isName(t[i]) || i + 1 >= t.size())
            return std::nullopt;
        parts.columns.push_back(t[i].text);
        parts.keys.push_back(nameKey(t[i]));
        if (t[i + 1].is(')'))
            break;
        if (!t[i + 1].is(','))
            return std::nullopt;
    }
    // i is left on the last column; adding two skips that column and the ')'.
    i += 2;
    if (i >= t.size() || !(t[i].isWord("SELECT") || t[i].isWord("VALUES") || t[i].isWord("WITH")))
        return std::nullopt;
    // The source is sliced from the original text at the token's offset, so its spelling and
    // spacing are kept.
    parts.source = withoutClosing(std::string_view(sqliteText).substr(t[i].offset));
    return parts;
}

Widths cutWidths(sqlite3 *db, const std::string &schema, const std::string &table)
{
    Widths widths;
    // The width list is looked up in the same schema as the target table, with the schema name
    // double-quoted.
    const std::string list = (schema.empty() ? std::string() : quoted(schema, '"') + ".") + "tsql_cut_widths";
    sqlite3_stmt *stmt = nullptr;
    const std::string sql = "SELECT column_name, width FROM " + list + " WHERE table_name = ?1 COLLATE NOCASE";
    // Preparing fails when the database has no such list. The statement is finalized, which is a
    // no-op on a null statement, and no widths are returned.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt); // a database without the list cuts nothing
        return widths;
    }
    sqlite3_bind_text(stmt, 1, table.c_str(), int(table.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto *column = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        if (column)
            widths[nameKey(Token{Token::Word, column})] = sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return widths;
}

std::optional<std::string> cutInsert(const InsertParts &parts, const Widths &widths)
{
    bool cuts = false;
    std::string names, columns, values;
    for (std::size_t k = 0; k < parts.columns.size(); ++k) {
        // The WITH renames the source's columns to tsql_c1..tsql_cN, so whatever names the source
        // gives them do not matter.
        const std::string name = "tsql_c" + std::to_string(k + 1);
        const std::string separator = k ? ", " : "";
        names += separator + name;
        columns += separator + parts.columns[k];
        const auto width = widths.find(parts.keys[k]);
        cuts = cuts || width != widths.end();
        // For example, a second column listed with width 30 becomes substr(tsql_c2, 1, 30).
        values += separator +
                  (width == widths.end() ? name : "substr(" + name + ", 1, " + std::to_string(width->second) + ")");
    }
    if (!cuts)
        return std::nullopt;
    const std::string table = parts.schema.empty() ? parts.table : quoted(parts.schema, '"') + "." + parts.table;
    // With b listed at width 5, INSERT INTO t(a,b) VALUES(1,'x') becomes WITH tsql_rows(tsql_c1,
    // tsql_c2) AS (VALUES(1,'x')) INSERT INTO t(a, b) SELECT tsql_c1, substr(tsql_c2, 1, 5) FROM
    // tsql_rows.
    return "WITH tsql_rows(" + names + ") AS (" + parts.source + ") INSERT INTO " + table + "(" + columns +
           ") SELECT " + values + " FROM tsql_rows";
}

std::string cutToWidths(sqlite3 *db, const std::string &sqliteText)
{
    const std::optional<InsertParts> parts = insertParts(sqliteText);
    if (!parts)
        return sqliteText;
    // Each qualifying INSERT queries the width list; when nothing is cut, value_or hands back the
    // original text.
    return cutInsert(*parts, cutWidths(db, parts->schema, parts->table)).value_or(sqliteText);
}

} // namespace tsql
