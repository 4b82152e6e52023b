#include "platform/adodb/row_writer.h"

#include "platform/adodb/ado_error.h"
#include "platform/adodb/data_types.h"

#include <algorithm>
#include <cctype>

namespace adodb::detail {

namespace {

struct Token
{
    enum Kind { Word, Quoted, Bracketed, Punct, End } kind;
    std::string text; // a Word or a name without its brackets or quotes
};

// Just enough of a tokenizer to find the FROM of a simple query: literals,
// quoted and bracketed names and comments never count as words.
std::vector<Token> tokenize(const std::string &s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            auto end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
        } else if (c == '\'' || c == '"' || c == '[' || c == '`') {
            char close = c == '[' ? ']' : c;
            std::string text;
            ++i;
            while (i < s.size()) {
                if (s[i] == close) {
                    if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    break;
                }
                text += s[i++];
            }
            ++i;
            out.push_back({c == '\'' ? Token::Quoted : Token::Bracketed, std::move(text)});
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' || c == '$' ||
                   static_cast<unsigned char>(c) >= 0x80) {
            std::size_t b = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '@' ||
                                    s[i] == '#' || s[i] == '$' || static_cast<unsigned char>(s[i]) >= 0x80))
                ++i;
            out.push_back({Token::Word, s.substr(b, i - b)});
        } else {
            out.push_back({Token::Punct, std::string(1, c)});
            ++i;
        }
    }
    out.push_back({Token::End, {}});
    return out;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && sameName(t.text, word);
}
bool isName(const Token &t)
{
    return t.kind == Token::Word || t.kind == Token::Bracketed;
}
bool isPunct(const Token &t, char c)
{
    return t.kind == Token::Punct && t.text[0] == c;
}

// name ("." name)* starting at `i`; advances past it.
std::optional<std::vector<std::string>> nameChain(const std::vector<Token> &t, std::size_t &i)
{
    if (!isName(t[i]))
        return std::nullopt;
    std::vector<std::string> parts{t[i].text};
    ++i;
    while (isPunct(t[i], '.') && isName(t[i + 1])) {
        parts.push_back(t[i + 1].text);
        i += 2;
    }
    return parts;
}

std::string placeholders(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += i ? ", ?" : "?";
    return s;
}

// "WHERE key = ?" over the key columns, or over every column read when the
// rows carry no key (NULLs matched as NULLs).
std::string whereClause(Session &session, const WriteTarget &target, const Row &original, Row &params,
                        std::vector<bool> &binary)
{
    std::vector<int> cols = target.keyColumns;
    if (cols.empty())
        for (std::size_t i = 0; i < target.columnNames.size(); ++i)
            if (!target.columnNames[i].empty())
                cols.push_back(static_cast<int>(i));
    std::string where;
    for (int c : cols) {
        where += where.empty() ? " WHERE " : " AND ";
        where += session.quoteName(target.columnNames[static_cast<std::size_t>(c)]);
        const rt::Variant &v = original[static_cast<std::size_t>(c)];
        if (v.isNull() || v.isEmpty()) {
            where += " IS NULL";
        } else {
            where += " = ?";
            params.push_back(v);
            binary.push_back(target.binaryColumns[static_cast<std::size_t>(c)]);
        }
    }
    return where;
}

const char *const Keywords[] = {"WHERE", "ORDER", "OPTION", "FOR"};

} // namespace

std::optional<std::vector<std::string>> singleSourceTable(const std::string &sql)
{
    std::vector<Token> t = tokenize(sql);
    std::size_t i = 0;
    if (!isWord(t[0], "SELECT")) {
        auto name = nameChain(t, i);
        if (name && (t[i].kind == Token::End || isPunct(t[i], ';')))
            return name;
        return std::nullopt;
    }
    if (isWord(t[1], "DISTINCT"))
        return std::nullopt;
    int depth = 0;
    for (i = 1; t[i].kind != Token::End; ++i) {
        if (isPunct(t[i], '('))
            ++depth;
        else if (isPunct(t[i], ')'))
            --depth;
        else if (depth == 0 && isWord(t[i], "FROM"))
            break;
    }
    if (t[i].kind == Token::End)
        return std::nullopt;
    ++i;
    auto name = nameChain(t, i);
    if (!name)
        return std::nullopt;
    // Table hints ("WITH (NOLOCK)") and an alias may follow.
    if (isWord(t[i], "WITH") && isPunct(t[i + 1], '(')) {
        while (t[i].kind != Token::End && !isPunct(t[i], ')'))
            ++i;
        if (t[i].kind != Token::End)
            ++i;
    }
    if (isWord(t[i], "AS"))
        i += 2;
    else if (isName(t[i])) {
        bool keyword = false;
        for (const char *k : Keywords)
            keyword = keyword || isWord(t[i], k);
        if (!keyword)
            ++i;
    }
    if (isWord(t[i], "WITH") && isPunct(t[i + 1], '(')) {
        while (t[i].kind != Token::End && !isPunct(t[i], ')'))
            ++i;
        if (t[i].kind != Token::End)
            ++i;
    }
    if (!(t[i].kind == Token::End || isPunct(t[i], ';') || isWord(t[i], "WHERE") || isWord(t[i], "ORDER")))
        return std::nullopt;
    // Nothing after the WHERE may group or combine rows.
    depth = 0;
    for (; t[i].kind != Token::End; ++i) {
        if (isPunct(t[i], '('))
            ++depth;
        else if (isPunct(t[i], ')'))
            --depth;
        else if (depth == 0 && (isWord(t[i], "GROUP") || isWord(t[i], "UNION") || isWord(t[i], "HAVING") ||
                                isWord(t[i], "EXCEPT") || isWord(t[i], "INTERSECT") || isPunct(t[i], ';')))
            return std::nullopt;
    }
    return name;
}

WriteTarget resolveWriteTarget(Session &session, const std::string &source, const std::vector<ColumnInfo> &columns)
{
    auto parts = singleSourceTable(source);
    if (!parts)
        throw adoError(errnum::NotUpdatable, RecordsetSource);
    // SQLite has no owners: "dbo.T" is T.
    if (session.dialect() == Dialect::SQLite && parts->size() > 1)
        parts = std::vector<std::string>{parts->back()};
    const std::string &table = parts->back();

    WriteTarget target;
    for (const std::string &p : *parts) {
        if (!target.qualifiedName.empty())
            target.qualifiedName += '.';
        target.qualifiedName += session.quoteName(p);
    }
    bool view = session.isView(table);
    target.view = view;
    std::vector<std::string> tableColumns;
    for (const ColumnEntry &c : session.columns(table))
        tableColumns.push_back(foldName(c.name));
    for (const ColumnInfo &c : columns) {
        // A view is written through its own column names (its triggers know
        // them); a table by the column's name in the table, aliases undone
        // where the provider tells the name behind the alias.
        std::string name = c.name;
        if (!view && !c.baseColumn.empty() && (c.baseTable.empty() || sameName(c.baseTable, table)))
            name = c.baseColumn;
        if (!view && !c.baseTable.empty() && !sameName(c.baseTable, table))
            name.clear(); // read from elsewhere (a subquery): not written
        // Expressions, and aliases the provider cannot see through, are not the table's.
        if (std::find(tableColumns.begin(), tableColumns.end(), foldName(name)) == tableColumns.end())
            name.clear();
        target.columnNames.push_back(name);
        // A picture read back is a text of bytes in the row; it goes back as
        // bytes, or SQLite would keep it as text that stops at its first NUL.
        target.binaryColumns.push_back(c.type == DataType::Binary || c.type == DataType::VarBinary ||
                                       c.type == DataType::LongVarBinary);
    }
    if (!view) {
        std::vector<std::string> key = session.primaryKey(table);
        std::vector<int> keyCols;
        for (const std::string &k : key) {
            int found = -1;
            for (std::size_t i = 0; i < target.columnNames.size(); ++i)
                if (sameName(target.columnNames[i], k))
                    found = static_cast<int>(i);
            if (found < 0) {
                keyCols.clear();
                break;
            }
            keyCols.push_back(found);
        }
        target.keyColumns = keyCols;
        if (keyCols.size() == 1 && isIntegerType(columns[static_cast<std::size_t>(keyCols[0])].type))
            target.integerKey = keyCols[0];
    }
    return target;
}

void insertRow(Session &session, const WriteTarget &target, Row &row, const std::vector<bool> &assigned,
               const std::vector<ColumnInfo> &columns)
{
    std::string names;
    Row params;
    std::vector<bool> binary;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!assigned[i])
            continue;
        if (target.columnNames[i].empty())
            throw adoError(errnum::NotUpdatable, RecordsetSource);
        names += names.empty() ? "" : ", ";
        names += session.quoteName(target.columnNames[i]);
        params.push_back(row[i]);
        binary.push_back(target.binaryColumns[i]);
    }
    std::string sql = "INSERT INTO " + target.qualifiedName +
                      (names.empty() ? std::string(" DEFAULT VALUES")
                                     : " (" + names + ") VALUES (" + placeholders(params.size()) + ")");
    session.executeNative(sql, params, binary);
    // The row key the engine gave an integer key left empty.
    if (target.integerKey >= 0) {
        auto k = static_cast<std::size_t>(target.integerKey);
        if (!assigned[k] || row[k].isNull() || row[k].isEmpty()) {
            if (auto id = session.lastInsertId())
                row[k] = integerValue(columns[k].type, *id);
        }
    }
}

void updateRow(Session &session, const WriteTarget &target, const Row &original, const Row &edited,
               const std::vector<bool> &changed)
{
    std::string sets;
    Row params;
    std::vector<bool> binary;
    for (std::size_t i = 0; i < edited.size(); ++i) {
        if (!changed[i])
            continue;
        if (target.columnNames[i].empty())
            throw adoError(errnum::NotUpdatable, RecordsetSource);
        sets += sets.empty() ? "" : ", ";
        sets += session.quoteName(target.columnNames[i]) + " = ?";
        params.push_back(edited[i]);
        binary.push_back(target.binaryColumns[i]);
    }
    if (sets.empty())
        return;
    std::string sql = "UPDATE " + target.qualifiedName + " SET " + sets;
    sql += whereClause(session, target, original, params, binary);
    if (session.executeNative(sql, params, binary) == 0 && !target.view)
        throw adoError(errnum::RowNotLocated, RecordsetSource);
}

void deleteRow(Session &session, const WriteTarget &target, const Row &original)
{
    Row params;
    std::vector<bool> binary;
    std::string sql = "DELETE FROM " + target.qualifiedName + whereClause(session, target, original, params, binary);
    if (session.executeNative(sql, params, binary) == 0 && !target.view)
        throw adoError(errnum::RowNotLocated, RecordsetSource);
}

} // namespace adodb::detail
