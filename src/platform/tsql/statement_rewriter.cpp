#include "platform/tsql/statement_rewriter.h"

#include "platform/tsql/numeric_type.h"

#include "platform/tsql/sql_error.h"

#include <algorithm>
#include <optional>

namespace tsql {

namespace {

[[noreturn]] void untranslatable(const std::string &what)
{
    throw SqlError(native::Syntax, 0, "The SQLite dialect cannot translate " + what + ".");
}

Token makeToken(Token::Kind kind, std::string text)
{
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    return t;
}
Token word(std::string text)
{
    return makeToken(Token::Word, std::move(text));
}
Token symbol(std::string text)
{
    return makeToken(Token::Symbol, std::move(text));
}

// A text made one SQL literal whatever it holds.
Token literal(const std::string &text)
{
    return makeToken(Token::String, quoted(text, '\''));
}

bool isName(const Token &t)
{
    return t.kind == Token::Word || t.kind == Token::Quoted;
}

bool isTableHint(const Token &t)
{
    static const char *const hints[] = {"NOLOCK",        "READUNCOMMITTED", "ROWLOCK",      "UPDLOCK", "HOLDLOCK",
                                        "READPAST",      "TABLOCK",         "TABLOCKX",     "PAGLOCK", "XLOCK",
                                        "READCOMMITTED", "REPEATABLEREAD",  "SERIALIZABLE", "NOWAIT"};
    for (const char *h : hints)
        if (t.isWord(h))
            return true;
    return false;
}

// "(NOLOCK, ROWLOCK)" starting at `open`: index after ")" or nullopt.
std::optional<std::size_t> hintList(const Tokens &t, std::size_t open)
{
    if (open >= t.size() || !t[open].is('('))
        return std::nullopt;
    std::size_t i = open + 1;
    while (i < t.size() && isTableHint(t[i])) {
        ++i;
        if (i < t.size() && t[i].is(','))
            ++i;
    }
    if (i == open + 1 || i >= t.size() || !t[i].is(')'))
        return std::nullopt;
    return i + 1;
}

// First pass, token by token: names, hints, functions renamed, system values.
Tokens simplePass(const Tokens &in, std::vector<std::string> &attach)
{
    Tokens out;
    out.reserve(in.size() + 8);
    const std::size_t n = in.size();
    auto at = [&](std::size_t i) -> const Token * { return i < n ? &in[i] : nullptr; };
    auto nextIs = [&](std::size_t i, char c) { return i < n && in[i].is(c); };
    for (std::size_t i = 0; i < n; ++i) {
        const Token &t = in[i];
        const bool afterDot = !out.empty() && out.back().is('.');
        if (isName(t) && !afterDot) {
            const std::string key = nameKey(t);
            // dbo.X: the only schema the suite uses.
            if (key == "DBO" && nextIs(i + 1, '.')) {
                ++i;
                continue;
            }
            // [server].db.dbo.table, db.dbo.table, db..table: a table of another database.
            if (nextIs(i + 1, '.') && at(i + 2)) {
                std::size_t dbIndex = 0, tableIndex = 0;
                if (isName(in[i + 2]) && nextIs(i + 3, '.') && at(i + 4) && isName(in[i + 4]) &&
                    nameKey(in[i + 4]) == "DBO" && nextIs(i + 5, '.') && at(i + 6) && isName(in[i + 6])) {
                    dbIndex = i + 2;
                    tableIndex = i + 6;
                } else if (isName(in[i + 2]) && nameKey(in[i + 2]) == "DBO" && nextIs(i + 3, '.') && at(i + 4) &&
                           isName(in[i + 4])) {
                    dbIndex = i;
                    tableIndex = i + 4;
                } else if (in[i + 2].is('.') && at(i + 3) && isName(in[i + 3])) {
                    dbIndex = i;
                    tableIndex = i + 3;
                }
                if (tableIndex) {
                    const std::string db = nameKey(in[dbIndex]);
                    if (std::find(attach.begin(), attach.end(), db) == attach.end())
                        attach.push_back(db);
                    out.push_back(in[dbIndex]);
                    out.push_back(symbol("."));
                    out.push_back(in[tableIndex]);
                    i = tableIndex;
                    continue;
                }
            }
        }
        if (t.kind == Token::Word && t.text[0] == '#')
            unsupported("temporary tables (" + t.text + ")");
        if (t.kind == Token::Word) {
            // WITH (NOLOCK) after a table, and the older bare (NOLOCK).
            if (t.isWord("WITH")) {
                if (const auto after = hintList(in, i + 1)) {
                    i = *after - 1;
                    continue;
                }
            }
            if (nextIs(i + 1, '(')) {
                if (t.isWord("ISNULL")) {
                    out.push_back(word("ifnull"));
                    continue;
                }
                if (t.isWord("LEFT")) {
                    out.push_back(word("tsql_left"));
                    continue;
                }
                if (t.isWord("RIGHT")) {
                    out.push_back(word("tsql_right"));
                    continue;
                }
                if (t.isWord("SCOPE_IDENTITY") && nextIs(i + 2, ')')) {
                    out.push_back(word("tsql_scope_identity"));
                    continue;
                }
            }
            if (t.isWord("CURRENT_TIMESTAMP")) {
                out.push_back(word("getdate"));
                out.push_back(symbol("("));
                out.push_back(symbol(")"));
                continue;
            }
        }
        if (t.is('(') && !out.empty() && isName(out.back())) {
            if (const auto after = hintList(in, i); after && in[i + 1].isWord("NOLOCK")) {
                i = *after - 1;
                continue;
            }
        }
        if (t.kind == Token::Variable) {
            std::string v = t.text;
            std::transform(v.begin(), v.end(), v.begin(), ::toupper);
            if (v == "@@IDENTITY") {
                out.push_back(word("last_insert_rowid"));
                out.push_back(symbol("("));
                out.push_back(symbol(")"));
                continue;
            }
            if (v == "@@ROWCOUNT") {
                out.push_back(word("changes"));
                out.push_back(symbol("("));
                out.push_back(symbol(")"));
                continue;
            }
            unsupported("the variable " + t.text);
        }
        out.push_back(t);
    }
    return out;
}

// Edits on a token vector by index, applied together so that indexes stay valid.
class Edits
{
public:
    explicit Edits(const Tokens &t) : t_(t), drop_(t.size() + 1, 0), before_(t.size() + 1) {}
    void drop(std::size_t from, std::size_t to) // [from, to)
    {
        for (std::size_t i = from; i < to; ++i)
            drop_[i] = 1;
    }
    void insertBefore(std::size_t i, Tokens tokens)
    {
        auto &b = before_[i];
        b.insert(b.end(), tokens.begin(), tokens.end());
    }
    void replace(std::size_t i, Token token)
    {
        drop_[i] = 1;
        before_[i].push_back(std::move(token));
    }
    Tokens apply() const
    {
        Tokens out;
        out.reserve(t_.size() + 16);
        for (std::size_t i = 0; i <= t_.size(); ++i) {
            out.insert(out.end(), before_[i].begin(), before_[i].end());
            if (i < t_.size() && !drop_[i])
                out.push_back(t_[i]);
        }
        return out;
    }

private:
    const Tokens &t_;
    std::vector<char> drop_;
    std::vector<Tokens> before_;
};

std::string joinedText(const Tokens &t, std::size_t from, std::size_t to)
{
    std::string s;
    for (std::size_t i = from; i < to; ++i) {
        if (!s.empty() && t[i].kind == Token::Word && t[i - 1].kind == Token::Word)
            s += ' ';
        s += t[i].text;
    }
    return s;
}

// Enclosing "(" of every token, -1 at the top.
std::vector<int> parents(const Tokens &t)
{
    std::vector<int> parent(t.size(), -1);
    std::vector<int> stack;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].is(')') && !stack.empty())
            stack.pop_back();
        parent[i] = stack.empty() ? -1 : stack.back();
        if (t[i].is('('))
            stack.push_back(int(i));
    }
    return parent;
}

bool isClauseEnd(const Token &t)
{
    static const char *const words[] = {"FROM",   "INTO",  "WHERE",  "GROUP",     "ORDER",
                                        "HAVING", "UNION", "EXCEPT", "INTERSECT", "LIMIT"};
    for (const char *w : words)
        if (t.isWord(w))
            return true;
    return false;
}

// The next index at or after `i` at the same depth (skips parenthesised groups) up to `end`.
std::size_t skipGroup(const Tokens &t, const std::vector<int> &match, std::size_t i)
{
    return t[i].is('(') ? std::size_t(match[i]) + 1 : i + 1;
}

void rewriteTop(const Tokens &t, const std::vector<int> &match, const std::vector<int> &parent, std::size_t select,
                Edits &edits, std::size_t &listStart)
{
    std::size_t j = select + 1;
    if (j < t.size() && (t[j].isWord("DISTINCT") || t[j].isWord("ALL")))
        ++j;
    listStart = j;
    if (j >= t.size() || !t[j].isWord("TOP"))
        return;
    const std::size_t top = j++;
    Tokens count;
    if (j < t.size() && t[j].is('(')) {
        count.assign(t.begin() + long(j) + 1, t.begin() + match[j]);
        j = std::size_t(match[j]) + 1;
    } else if (j < t.size() && (t[j].kind == Token::Number || t[j].kind == Token::Param)) {
        count.push_back(t[j++]);
    } else {
        untranslatable("TOP without a row count");
    }
    bool percent = false;
    if (j < t.size() && t[j].isWord("PERCENT")) {
        percent = true;
        ++j;
    }
    if (j + 1 < t.size() && t[j].isWord("WITH") && t[j + 1].isWord("TIES"))
        unsupported("TOP ... WITH TIES");
    edits.drop(top, j);
    listStart = j;
    if (percent) {
        if (count.size() == 1 && count[0].text == "100")
            return;
        unsupported("TOP ... PERCENT");
    }
    // LIMIT goes at the end of this SELECT's level: the closing parenthesis or the end of the statement.
    const int open = parent[select];
    const std::size_t levelStart = open < 0 ? 0 : std::size_t(open) + 1;
    const std::size_t levelEnd = open < 0 ? t.size() : std::size_t(match[std::size_t(open)]);
    for (std::size_t k = levelStart; k < levelEnd; k = skipGroup(t, match, k))
        if (t[k].isWord("UNION") || t[k].isWord("EXCEPT") || t[k].isWord("INTERSECT"))
            unsupported("TOP inside a UNION");
    Tokens limit{word("LIMIT")};
    limit.insert(limit.end(), count.begin(), count.end());
    edits.insertBefore(levelEnd, limit);
}

// SELECT Alias = expr  ->  SELECT expr AS Alias
void rewriteAliases(const Tokens &t, const std::vector<int> &match, std::size_t listStart, std::size_t levelEnd,
                    Edits &edits)
{
    std::size_t item = listStart;
    for (std::size_t k = listStart;; k = skipGroup(t, match, k)) {
        const bool end = k >= levelEnd || isClauseEnd(t[k]);
        if (end || t[k].is(',')) {
            if (item + 2 < k && (isName(t[item]) || t[item].kind == Token::String) && t[item + 1].is('=')) {
                edits.drop(item, item + 2);
                edits.insertBefore(k, {word("AS"), t[item]});
            }
            item = k + 1;
        }
        if (end)
            return;
    }
}

// The column a conversion's value is, when it is a bare (possibly qualified)
// column: tokens [from, to) are a name or name.name.
const Token *bareColumn(const Tokens &t, std::size_t from, std::size_t to)
{
    if (to == from + 1 && t[from].kind != Token::String && isName(t[from]) && !t[from].isWord("NULL"))
        return &t[from];
    if (to == from + 3 && isName(t[from]) && t[from + 1].is('.') && isName(t[from + 2]))
        return &t[from + 2];
    return nullptr;
}

bool isTextType(const Tokens &t, std::size_t at)
{
    for (const char *name : {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT", "NTEXT"})
        if (t[at].isWord(name))
            return true;
    return false;
}

// A number converted to text keeps its column's scale: the executor's
// tsql_convert is told which column the value is.
void nameColumnOfTextConversion(const Tokens &t, std::size_t typeAt, std::size_t valueFrom, std::size_t valueTo,
                                bool styleGiven, std::size_t before, Edits &edits)
{
    if (!isTextType(t, typeAt))
        return;
    // A negated column keeps its type: -PRECIO is money.
    const std::size_t columnFrom = valueFrom + 1 < valueTo && t[valueFrom].is('-') ? valueFrom + 1 : valueFrom;
    const Token *column = bareColumn(t, columnFrom, valueTo);
    // A decimal literal is written with its own scale: 12.50 stays '12.50'.
    const bool decimalLiteral = valueTo == valueFrom + 1 && t[valueFrom].kind == Token::Number &&
                                !decimalLiteralHint(t[valueFrom].text).empty();
    if (!column && !decimalLiteral)
        return;
    Tokens hint;
    if (!styleGiven)
        hint = {symbol(","), word("NULL")};
    hint.push_back(symbol(","));
    hint.push_back(literal(column ? nameKey(*column) : decimalLiteralHint(t[valueFrom].text)));
    edits.insertBefore(before, hint);
}

void rewriteFunctions(const Tokens &t, const std::vector<int> &match, Edits &edits)
{
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Token::Word || !t[i + 1].is('('))
            continue;
        const std::size_t open = i + 1, close = std::size_t(match[open]);
        if (t[i].isWord("CONVERT")) {
            std::size_t comma = open + 1;
            while (comma < close && !t[comma].is(','))
                comma = skipGroup(t, match, comma);
            if (comma >= close)
                untranslatable("CONVERT without a value");
            edits.replace(i, word("tsql_convert"));
            edits.drop(open + 1, comma);
            edits.insertBefore(comma, {literal(joinedText(t, open + 1, comma))});
            std::size_t valueEnd = comma + 1;
            while (valueEnd < close && !t[valueEnd].is(','))
                valueEnd = skipGroup(t, match, valueEnd);
            nameColumnOfTextConversion(t, open + 1, comma + 1, valueEnd, valueEnd < close, close, edits);
        } else if (t[i].isWord("CAST")) {
            std::size_t as = 0;
            for (std::size_t k = open + 1; k < close; k = skipGroup(t, match, k))
                if (t[k].isWord("AS"))
                    as = k;
            if (!as)
                untranslatable("CAST without AS");
            edits.replace(i, word("tsql_convert"));
            edits.insertBefore(open + 1, {literal(joinedText(t, as + 1, close)), symbol(",")});
            edits.drop(as, close);
            if (as + 1 < close)
                nameColumnOfTextConversion(t, as + 1, open + 1, as, false, close, edits);
        } else if (t[i].isWord("DATEADD") || t[i].isWord("DATEDIFF") || t[i].isWord("DATEPART") ||
                   t[i].isWord("DATENAME")) {
            // DATENAME is not carried: its part as a literal lets the refusal name the function.
            if (open + 2 < close && t[open + 1].kind == Token::Word && t[open + 2].is(','))
                edits.replace(open + 1, literal(t[open + 1].text));
        }
    }
}

std::size_t findAtTop(const Tokens &t, const std::vector<int> &match, std::size_t from, std::size_t to,
                      std::string_view upper)
{
    for (std::size_t k = from; k < to; k = skipGroup(t, match, k))
        if (t[k].isWord(upper))
            return k;
    return to;
}

// SET T.c = .., X.d = ..  ->  SET c = .., d = ..  (SQLite takes no qualified targets).
void unqualifySetTargets(const Tokens &t, const std::vector<int> &match, Edits &edits)
{
    const std::size_t set = findAtTop(t, match, 0, t.size(), "SET");
    if (set == t.size())
        return;
    std::size_t item = set + 1;
    for (std::size_t k = set + 1;; k = skipGroup(t, match, k)) {
        const bool end = k >= t.size() || t[k].isWord("FROM") || t[k].isWord("WHERE");
        if (end || t[k].is(',')) {
            if (item + 3 < k && isName(t[item]) && t[item + 1].is('.') && isName(t[item + 2]) && t[item + 3].is('='))
                edits.drop(item, item + 2);
            item = k + 1;
        }
        if (end)
            return;
    }
}

Tokens structuralPass(const Tokens &t)
{
    const auto match = matchParens(t);
    const auto parent = parents(t);
    Edits edits(t);
    rewriteFunctions(t, match, edits);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t[i].isWord("SELECT"))
            continue;
        std::size_t listStart = i + 1;
        rewriteTop(t, match, parent, i, edits, listStart);
        const int open = parent[i];
        const std::size_t levelEnd = open < 0 ? t.size() : std::size_t(match[std::size_t(open)]);
        rewriteAliases(t, match, listStart, levelEnd, edits);
    }
    if (t.empty())
        return t;
    if (t[0].isWord("DELETE") && t.size() > 2 && t[1].isWord("FROM") &&
        findAtTop(t, match, 3, t.size(), "FROM") != t.size())
        unsupported("DELETE with a FROM clause of joins");
    if (t[0].isWord("DELETE") && t.size() > 1 && !t[1].isWord("FROM")) {
        if (findAtTop(t, match, 2, t.size(), "FROM") != t.size())
            unsupported("DELETE with a FROM clause of joins");
        edits.insertBefore(1, {word("FROM")});
    } else if (t[0].isWord("INSERT") && t.size() > 1 && !t[1].isWord("INTO")) {
        edits.insertBefore(1, {word("INTO")});
    } else if (t[0].isWord("UPDATE")) {
        unqualifySetTargets(t, match, edits);
    } else if (t[0].isWord("TRUNCATE") && t.size() > 1 && t[1].isWord("TABLE")) {
        edits.replace(0, word("DELETE"));
        edits.replace(1, word("FROM"));
    } else if (t[0].isWord("SELECT") && t.size() > 3 && t[1].isWord("LAST_INSERT_ROWID")) {
        // SELECT @@IDENTITY AS ID FROM T gives one row on the server, not one per row of T.
        const std::size_t from = findAtTop(t, match, 1, t.size(), "FROM");
        if (from < t.size() && from <= 6)
            edits.drop(from, t.size());
    }
    return edits.apply();
}

// ---- UPDATE ... FROM -------------------------------------------------------

struct TableRef
{
    std::size_t begin = 0, nameEnd = 0, end = 0; // tokens of the reference, alias included
    std::size_t aliasAt = 0;                     // index of the alias token, 0 when none
    std::string name, alias;                     // name keys
    std::string joinKind;                        // "" for the first, "," or "INNER" / "LEFT" / ...
    std::size_t onBegin = 0, onEnd = 0;          // ON condition tokens, empty when none
};

bool isJoinWord(const Token &t)
{
    return t.isWord("INNER") || t.isWord("LEFT") || t.isWord("RIGHT") || t.isWord("FULL") || t.isWord("CROSS") ||
           t.isWord("JOIN") || t.isWord("OUTER");
}

// UPDATE T SET .. FROM T INNER JOIN X ON c [WHERE w]  ->  UPDATE T SET .. FROM X WHERE (c) AND (w)
Tokens rewriteUpdateFrom(const Tokens &t)
{
    const auto match = matchParens(t);
    const std::size_t from = findAtTop(t, match, 0, t.size(), "FROM");
    if (from == t.size() || t.size() < 2)
        return t;
    // "UPDATE <target> SET <column> = ..." stands before FROM, or there is no statement to rewrite.
    if (from < 4)
        throw SqlError(native::Syntax, 0, "Incorrect syntax near 'FROM'.");
    const std::size_t where = findAtTop(t, match, from, t.size(), "WHERE");
    const std::string target = nameKey(t[1]);
    const auto incompleta = [] {
        throw SqlError(native::Syntax, 0, "Incorrect syntax near the end of the FROM clause.");
    };

    std::vector<TableRef> refs;
    std::size_t k = from + 1;
    while (k < where) {
        TableRef ref;
        if (!refs.empty()) {
            if (t[k].is(',')) {
                ref.joinKind = ",";
                ++k;
            } else {
                ref.joinKind = "INNER";
                while (k < where && isJoinWord(t[k])) {
                    if (!t[k].isWord("JOIN") && !t[k].isWord("OUTER"))
                        ref.joinKind = nameKey(t[k]);
                    ++k;
                }
            }
        }
        // A list or a join that ends before its table ("FROM T,", "FROM T INNER JOIN").
        if (k >= where)
            incompleta();
        ref.begin = k;
        if (t[k].is('(')) {
            k = std::size_t(match[k]) + 1;
        } else {
            while (k + 2 < where && t[k + 1].is('.'))
                k += 2;
            ref.name = nameKey(t[k]);
            ++k;
        }
        ref.nameEnd = k;
        if (k < where && t[k].isWord("AS"))
            ++k;
        if (k < where && isName(t[k]) && !t[k].isWord("ON") && !isJoinWord(t[k])) {
            ref.alias = nameKey(t[k]);
            ref.aliasAt = k;
            ++k;
        }
        ref.end = k;
        if (k < where && t[k].isWord("ON")) {
            ref.onBegin = ++k;
            while (k < where && !t[k].is(',') && !isJoinWord(t[k]))
                k = skipGroup(t, match, k);
            ref.onEnd = k;
            if (ref.onEnd == ref.onBegin)
                incompleta();
        } else if (!refs.empty() && ref.joinKind != "," && ref.joinKind != "CROSS") {
            // The server refuses a join without its condition.
            incompleta();
        }
        refs.push_back(ref);
    }
    const auto self = std::find_if(refs.begin(), refs.end(),
                                   [&](const TableRef &r) { return r.alias == target || r.name == target; });
    if (self == refs.end())
        return t; // the target is not among the joined tables: SQLite's UPDATE FROM reads the same
    for (const auto &r : refs)
        if (r.joinKind != "" && r.joinKind != "," && r.joinKind != "INNER")
            unsupported("UPDATE ... FROM with an outer join");

    // Every join becomes a plain table list, every ON condition a term of WHERE:
    // the same rows for inner joins, and SQLite's UPDATE FROM needs no ON.
    Tokens out;
    out.push_back(t[0]);
    if (self->name.empty())
        unsupported("UPDATE of a derived table");
    out.insert(out.end(), t.begin() + long(self->begin), t.begin() + long(self->nameEnd));
    if (self->aliasAt) {
        // "UPDATE A ... FROM T A": the table under its alias.
        out.push_back(word("AS"));
        out.push_back(t[self->aliasAt]);
    }
    out.insert(out.end(), t.begin() + 2, t.begin() + long(from));
    bool first = true;
    Tokens conditions;
    for (const auto &r : refs) {
        if (r.onEnd > r.onBegin) {
            conditions.push_back(conditions.empty() ? word("WHERE") : word("AND"));
            conditions.push_back(symbol("("));
            conditions.insert(conditions.end(), t.begin() + long(r.onBegin), t.begin() + long(r.onEnd));
            conditions.push_back(symbol(")"));
        }
        if (&r == &*self)
            continue;
        out.push_back(first ? word("FROM") : symbol(","));
        first = false;
        out.insert(out.end(), t.begin() + long(r.begin), t.begin() + long(r.end));
    }
    out.insert(out.end(), conditions.begin(), conditions.end());
    if (where < t.size()) {
        out.push_back(conditions.empty() ? word("WHERE") : word("AND"));
        out.push_back(symbol("("));
        out.insert(out.end(), t.begin() + long(where) + 1, t.end());
        out.push_back(symbol(")"));
    }
    return out;
}

} // namespace

std::vector<int> matchParens(const Tokens &t)
{
    std::vector<int> match(t.size(), -1);
    std::vector<int> stack;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].is('(')) {
            stack.push_back(int(i));
            // The translator and SQLite's parser descend once per level.
            if (stack.size() > MaxNesting)
                throw SqlError(native::NestedTooDeeply, 0, "Some part of your SQL statement is nested too deeply.");
        } else if (t[i].is(')')) {
            if (stack.empty())
                throw SqlError(native::Syntax, 0, "Incorrect syntax near ')'.");
            match[i] = stack.back();
            match[std::size_t(stack.back())] = int(i);
            stack.pop_back();
        }
    }
    if (!stack.empty())
        throw SqlError(native::Syntax, 0, "Incorrect syntax: unclosed parenthesis.");
    return match;
}

namespace {

// CREATE [UNIQUE] [NONCLUSTERED | CLUSTERED] INDEX n ON t (keys) INCLUDE (cols):
// SQLite has neither the kind nor included columns; the included columns
// follow the keys, which covers the same reads.
Tokens rewriteCreateIndex(const Tokens &t)
{
    std::size_t index = 1;
    while (index < t.size() && index < 4 && !t[index].isWord("INDEX"))
        ++index;
    if (index >= t.size() || !t[index].isWord("INDEX"))
        return t;
    const std::vector<int> match = matchParens(t);
    Tokens out;
    out.reserve(t.size());
    std::size_t keysClose = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i < index && (t[i].isWord("NONCLUSTERED") || t[i].isWord("CLUSTERED")))
            continue;
        if (t[i].is('(') && !keysClose && i > index)
            keysClose = std::size_t(match[i]);
        if (keysClose && i == keysClose) {
            std::size_t after = i + 1;
            if (after < t.size() && t[after].isWord("INCLUDE") && after + 1 < t.size() && t[after + 1].is('(')) {
                const std::size_t close = std::size_t(match[after + 1]);
                out.push_back(symbol(","));
                out.insert(out.end(), t.begin() + long(after + 2), t.begin() + long(close));
                out.push_back(t[i]);
                i = close;
                continue;
            }
        }
        out.push_back(t[i]);
    }
    return out;
}

} // namespace

Tokens rewriteStatement(const Tokens &statement, std::vector<std::string> &attach)
{
    Tokens t = structuralPass(simplePass(statement, attach));
    if (!t.empty() && t[0].isWord("UPDATE"))
        t = rewriteUpdateFrom(t);
    if (!t.empty() && t[0].isWord("CREATE"))
        t = rewriteCreateIndex(t);
    return t;
}

} // namespace tsql
