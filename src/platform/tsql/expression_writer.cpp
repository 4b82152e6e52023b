#include "platform/tsql/expression_writer.h"

#include "platform/tsql/date_order.h"
#include "platform/tsql/date_text.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/sql_error.h"
#include "platform/tsql/statement_rewriter.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace tsql {

namespace {

// Words that are SQL keywords, never operands of an expression.
bool isKeyword(const Token &t)
{
    if (t.kind != Token::Word)
        return false;
    static const std::array<std::string_view, 65> words = {
        "SELECT", "FROM",     "WHERE",      "AND",      "OR",     "NOT",     "AS",      "ON",         "JOIN",
        "INNER",  "LEFT",     "RIGHT",      "OUTER",    "CROSS",  "FULL",    "GROUP",   "ORDER",      "BY",
        "HAVING", "UNION",    "ALL",        "DISTINCT", "INSERT", "INTO",    "VALUES",  "UPDATE",     "SET",
        "DELETE", "IS",       "IN",         "LIKE",     "GLOB",   "BETWEEN", "WHEN",    "THEN",       "ELSE",
        "END",    "ASC",      "DESC",       "LIMIT",    "OFFSET", "ESCAPE",  "COLLATE", "EXCEPT",     "INTERSECT",
        "CREATE", "TABLE",    "VIEW",       "INDEX",    "DROP",   "ALTER",   "ADD",     "CONSTRAINT", "PRIMARY",
        "KEY",    "FOREIGN",  "REFERENCES", "DEFAULT",  "CHECK",  "UNIQUE",  "IF",      "TEMP",       "USING",
        "WITH",   "PARTITION"};
    for (std::string_view w : words)
        if (t.isWord(w))
            return true;
    return false;
}

bool isBinaryOperator(const Token &t)
{
    if (t.kind != Token::Symbol)
        return false;
    return t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/" || t.text == "%" || t.text == "||" ||
           t.text == "&" || t.text == "|" || t.text == "^";
}

bool isComparison(const Token &t)
{
    if (t.kind != Token::Symbol)
        return false;
    return t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "<" || t.text == ">" || t.text == "<=" ||
           t.text == ">=" || t.text == "!<" || t.text == "!>";
}

bool bindsTight(const std::string &op)
{
    return op == "*" || op == "/" || op == "%" || op == "||";
}

struct Piece
{
    std::string text;
    bool chain = false;
    bool plainOperand = false; // a bare column, a number, a parameter or NULL
    bool number = false;
    bool column = false; // a bare (possibly qualified) column name
    bool single = false; // one operand without operators or signs
    bool comparison = false;
    std::string hint;               // a lone operand's declared type's source (see Operand)
    const Token *keyword = nullptr; // the word of a raw piece between operands
    bool isWord(std::string_view upper) const { return keyword && keyword->isWord(upper); }
};

// The server compares every text under the database's collation, whatever
// computes it; SQLite only gives a column's collation to a bare column. A
// computed operand is marked so; a bare column keeps its own collation, and
// with it the use of its index (a numeric column's index is BINARY and would
// be lost to an explicit collation).
void collate(Piece &p)
{
    if (p.column || p.text == "*")
        return;
    p.text = (p.single ? p.text : "(" + p.text + ")") + " COLLATE TSQL";
    p.single = true;
}

// An implicit alias: a bare name or a literal (a call such as OVER (...) is not one).
bool isAlias(const Piece &p)
{
    return p.column || (p.single && !p.text.empty() && p.text[0] == '\'');
}

// The name of a select item without an alias: its text, as SQLite names
// such a column, but never longer than a name anyone reads. An item that
// holds a subquery holds that subquery's own named items; taking its whole
// text as the name again at every level (with its quotes doubled) made the
// translation grow threefold per level of nesting.
std::string columnName(const std::string &text)
{
    constexpr std::size_t Longest = 128;
    if (text.size() <= Longest)
        return text;
    std::size_t cut = Longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

bool endsClause(const Piece &p)
{
    for (std::string_view w : {"FROM", "INTO", "WHERE", "HAVING", "UNION", "EXCEPT", "INTERSECT", "LIMIT", "OFFSET",
                               "GROUP", "ORDER", "WINDOW"})
        if (p.isWord(w))
            return true;
    return false;
}

class Writer
{
public:
    explicit Writer(const Tokens &t) : t_(t), match_(matchParens(t)), caseEnd_(t.size(), -1)
    {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i].isWord("CASE")) {
                open.push_back(i);
                if (open.size() > MaxNesting)
                    throw SqlError(native::NestedTooDeeply, 0, "Some part of your SQL statement is nested too deeply.");
            } else if (t[i].isWord("END") && !open.empty()) {
                caseEnd_[open.back()] = int(i);
                open.pop_back();
            }
        }
    }

    std::string level(std::size_t b, std::size_t e) const { return joined(pieces(b, e)); }

    std::vector<Piece> pieces(std::size_t b, std::size_t e) const
    {
        std::vector<Piece> pieces;
        for (std::size_t i = b; i < e;) {
            if (startsOperand(i))
                pieces.push_back(chain(i, e));
            else {
                Piece raw;
                raw.text = t_[i].text;
                raw.comparison = isComparison(t_[i]);
                raw.keyword = &t_[i];
                pieces.push_back(std::move(raw));
                ++i;
            }
        }
        // The server compares a text with a number as numbers; a bare column
        // keeps SQLite's affinity rules (and its index), anything computed is cast.
        for (std::size_t k = 1; k + 1 < pieces.size(); ++k) {
            if (!pieces[k].comparison || !pieces[k - 1].chain || !pieces[k + 1].chain)
                continue;
            for (auto [num, other] : {std::pair{k + 1, k - 1}, std::pair{k - 1, k + 1}})
                if (pieces[num].number && !pieces[other].plainOperand) {
                    pieces[other].text = "CAST(" + pieces[other].text + " AS NUMERIC)";
                    pieces[other].single = true;
                }
        }
        dateLiterals(pieces);
        collateComparisons(pieces);
        collateLists(pieces);
        return pieces;
    }

    static std::string joined(const std::vector<Piece> &pieces)
    {
        std::string out;
        for (const auto &p : pieces) {
            if (!out.empty() && p.text != ",")
                out += ' ';
            out += p.text;
        }
        return out;
    }

private:
    static bool isDateForm(const Piece &p) { return p.single && isDateLiteral(p.text); }

    // The comparison as its two sides swap: 'x' < C is C > 'x'.
    static std::string swapped(const std::string &op)
    {
        if (op == "<")
            return ">";
        if (op == ">")
            return "<";
        if (op == "<=" || op == "!>")
            return ">=";
        if (op == ">=" || op == "!<")
            return "<=";
        return op;
    }

    // "c = x" of an UPDATE's SET list: its "=" gives, it does not compare.
    static bool isAssignment(const std::vector<Piece> &pieces, std::size_t k)
    {
        if (pieces[k].text != "=")
            return false;
        for (std::size_t i = k - 1; i-- > 0;) {
            const Piece &p = pieces[i];
            if (!p.chain && p.text != "," && p.text != "=")
                return p.isWord("SET");
        }
        return false;
    }

    // A date literal compared with a bare column, on either side or as a
    // bound of BETWEEN: the comparison becomes one piece.
    static void dateLiterals(std::vector<Piece> &pieces)
    {
        auto replace = [&](std::size_t from, std::size_t to, std::string text) {
            Piece merged;
            merged.text = std::move(text);
            merged.single = true;
            pieces[from] = std::move(merged);
            pieces.erase(pieces.begin() + std::ptrdiff_t(from + 1), pieces.begin() + std::ptrdiff_t(to));
        };
        for (std::size_t k = 1; k + 1 < pieces.size(); ++k) {
            if (pieces[k].comparison && isAssignment(pieces, k)) {
                // The column takes the date in the stored ISO form.
                if (pieces[k - 1].column && isDateForm(pieces[k + 1]))
                    pieces[k + 1].text =
                        "tsql_date_text(" + pieces[k + 1].text + ", " + quoted(pieces[k - 1].text, '\'') + ")";
                continue;
            }
            if (pieces[k].comparison) {
                if (pieces[k - 1].column && isDateForm(pieces[k + 1]))
                    replace(k - 1, k + 2, writeDateComparison(pieces[k - 1].text, pieces[k].text, pieces[k + 1].text));
                else if (pieces[k + 1].column && isDateForm(pieces[k - 1]))
                    replace(k - 1, k + 2,
                            writeDateComparison(pieces[k + 1].text, swapped(pieces[k].text), pieces[k - 1].text));
                else
                    continue;
                --k; // the next piece now stands at k
                continue;
            }
            // column [NOT] BETWEEN low AND high
            if (!pieces[k].isWord("BETWEEN") || k + 3 >= pieces.size() || !pieces[k + 2].isWord("AND"))
                continue;
            const bool negated = pieces[k - 1].isWord("NOT") && k > 1;
            const std::size_t left = negated ? k - 2 : k - 1;
            const Piece &low = pieces[k + 1], &high = pieces[k + 3];
            if (!pieces[left].column || !low.chain || !high.chain || (!isDateForm(low) && !isDateForm(high)))
                continue;
            const std::string &column = pieces[left].text;
            auto side = [&](const Piece &bound, const char *op) {
                return isDateForm(bound) ? writeDateComparison(column, op, bound.text)
                                         : column + " " + op + " " + bound.text;
            };
            const std::string both = "(" + side(low, ">=") + " AND " + side(high, "<=") + ")";
            replace(left, k + 4, negated ? "NOT " + both : both);
            k = left; // the next piece now stands at left + 1
        }
    }

    // "a op b" with neither side a bare column, and the left operand of
    // IN and BETWEEN, compare under the collation.
    static void collateComparisons(std::vector<Piece> &pieces)
    {
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            if (pieces[k].comparison && k + 1 < pieces.size() && pieces[k - 1].chain && pieces[k + 1].chain) {
                if (!pieces[k - 1].column && !pieces[k + 1].column)
                    collate(pieces[k - 1]);
                continue;
            }
            if (!pieces[k].isWord("IN") && !pieces[k].isWord("BETWEEN"))
                continue;
            std::size_t left = k - 1;
            if (pieces[left].isWord("NOT") && left > 0)
                --left;
            if (pieces[left].chain)
                collate(pieces[left]);
        }
    }

    // The items of SELECT, GROUP BY and ORDER BY at this level: a computed
    // item carries the collation, so that DISTINCT, UNION, GROUP BY, ORDER BY
    // and comparisons with the result follow it as the server's do.
    static void collateLists(std::vector<Piece> &pieces)
    {
        enum class List { None, Select, Group, Order } list = List::None;
        std::size_t itemStart = 0;
        auto endItem = [&](std::size_t end) {
            if (list == List::None || itemStart >= end || !pieces[itemStart].chain)
                return;
            Piece &item = pieces[itemStart];
            const std::size_t n = end - itemStart;
            switch (list) {
            case List::Select:
                // expr | expr alias | expr AS alias
                if (n == 1 && !item.column && item.text != "*") {
                    // Without an alias the item keeps the name SQLite gave it.
                    const std::string name = quoted(columnName(item.text), '"');
                    collate(item);
                    item.text += " AS " + name;
                } else if ((n == 2 && isAlias(pieces[itemStart + 1])) ||
                           (n == 3 && pieces[itemStart + 1].isWord("AS"))) {
                    collate(item);
                }
                break;
            case List::Group:
                if (n == 1)
                    collate(item);
                break;
            case List::Order:
                // An ordinal names a select item, which carries its own collation;
                // a date column sorts by its instants (date_order.h).
                if ((n == 1 || (n == 2 && (pieces[end - 1].isWord("ASC") || pieces[end - 1].isWord("DESC")))) &&
                    !item.number) {
                    if (item.column)
                        item.text = writeDateOrder(item.text);
                    else
                        collate(item);
                }
                break;
            case List::None:
                break;
            }
        };
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece &p = pieces[k];
            if (p.chain)
                continue;
            if (p.isWord("SELECT")) {
                endItem(k);
                list = List::Select;
                itemStart = k + 1;
                while (itemStart < pieces.size() &&
                       (pieces[itemStart].isWord("DISTINCT") || pieces[itemStart].isWord("ALL")))
                    ++itemStart;
                k = itemStart - 1;
            } else if ((p.isWord("GROUP") || p.isWord("ORDER") || p.isWord("PARTITION")) && k + 1 < pieces.size() &&
                       pieces[k + 1].isWord("BY")) {
                endItem(k);
                // A window's partitions group as GROUP BY does.
                list = p.isWord("ORDER") ? List::Order : List::Group;
                itemStart = k + 2;
                ++k;
            } else if (endsClause(p)) {
                endItem(k);
                list = List::None;
            } else if (p.text == "," && list != List::None) {
                endItem(k);
                itemStart = k + 1;
            }
        }
        endItem(pieces.size());
    }

    bool startsOperand(std::size_t i) const
    {
        const Token &t = t_[i];
        switch (t.kind) {
        case Token::String:
        case Token::Number:
        case Token::Param:
        case Token::Quoted:
        case Token::Variable:
            return true;
        case Token::Word:
            return !isKeyword(t) || t.isWord("CASE");
        case Token::Symbol:
            return t.is('(') || t.is('*') || t.is('-') || t.is('+') || t.is('~');
        }
        return false;
    }

    // One operand: a literal, a (dotted) name, a call, a group or a CASE.
    // Returns its text; `plain` tells a bare name, number, parameter or NULL.
    std::string primary(std::size_t &i, std::size_t e, bool &plain, bool &number, bool &column, std::string &hint) const
    {
        const Token &t = t_[i];
        hint.clear();
        plain = false;
        number = false;
        column = false;
        if (t.is('(')) {
            const std::size_t close = std::size_t(match_[i]);
            std::string s = "(" + level(i + 1, close) + ")";
            i = close + 1;
            return s;
        }
        if (t.isWord("CASE") && caseEnd_[i] > int(i)) {
            const std::size_t end = std::size_t(caseEnd_[i]);
            auto inner = pieces(i + 1, end);
            // CASE x WHEN a ...: x = a compares under the collation.
            if (!inner.empty() && inner[0].chain)
                collate(inner[0]);
            std::string s = "CASE " + joined(inner) + " END";
            i = end + 1;
            return s;
        }
        if (t.kind == Token::Word || t.kind == Token::Quoted) {
            std::string s = t.text;
            ++i;
            while (i + 1 < e && t_[i].is('.') &&
                   (t_[i + 1].kind == Token::Word || t_[i + 1].kind == Token::Quoted || t_[i + 1].is('*'))) {
                s += '.';
                s += t_[i + 1].text;
                i += 2;
            }
            if (i < e && t_[i].is('(')) {
                const std::size_t close = std::size_t(match_[i]);
                auto args = pieces(i + 1, close);
                const bool builtIn = s.find('.') == s.npos;
                // LEN of a decimal literal counts it as written: LEN(12.50) is 5.
                if (args.size() == 1 && args[0].number && builtIn && t.isWord("LEN") &&
                    !decimalLiteralHint(args[0].text).empty())
                    args[0].text = quoted(args[0].text, '\'');
                // MIN and MAX of a computed text pick by the collation.
                if (args.size() == 1 && args[0].chain && (t.isWord("MIN") || t.isWord("MAX")) && builtIn)
                    collate(args[0]);
                // So does DISTINCT in any aggregate: COUNT(DISTINCT LTRIM(K)) counts 'a' and 'A ' once.
                if (args.size() == 2 && args[0].isWord("DISTINCT") && args[1].chain)
                    collate(args[1]);
                // SUM and AVG of a bare column are told the column, whose declared
                // type sets the sum's range and the average's kind (sum.cpp).
                if (args.size() == 1 && !args[0].hint.empty() && builtIn && (t.isWord("SUM") || t.isWord("AVG")))
                    args[0].text += ", " + quoted(args[0].hint, '\'');
                // ISNULL(column, x) has the column's type: an operator is told the
                // column, and a text in its place is cut to the column's length.
                if (args.size() == 3 && args[0].column && args[1].text == "," && builtIn && t.isWord("IFNULL")) {
                    hint = args[0].text;
                    if (args[2].single && args[2].text.size() > 1 && args[2].text[0] == '\'')
                        args[2].text = "tsql_isnull_text(" + args[2].text + ", " + quoted(hint, '\'') + ")";
                }
                s += "(" + joined(args) + ")";
                i = close + 1;
                return s;
            }
            plain = true;
            column = !t.isWord("NULL");
            return s;
        }
        plain = t.kind == Token::Number || t.kind == Token::Param;
        number = t.kind == Token::Number;
        ++i;
        return t.text;
    }

    struct Operand
    {
        std::string text;
        std::string hint; // where its type is declared: a bare column's name, a decimal literal's "#p,s"
    };

    Piece chain(std::size_t &i, std::size_t e) const
    {
        std::vector<Operand> operands;
        std::vector<std::string> ops;
        bool plain = false, number = false, column = false, prefixed = false;
        for (;;) {
            std::string prefix;
            while (i < e && (t_[i].is('-') || t_[i].is('+') || t_[i].is('~'))) {
                if (!prefix.empty())
                    prefix += ' ';
                prefix += t_[i].text;
                ++i;
            }
            if (i >= e || !startsOperand(i)) {
                operands.push_back({prefix, {}});
                break;
            }
            std::string hint;
            std::string text = primary(i, e, plain, number, column, hint);
            if (hint.empty())
                hint = column ? text : number ? decimalLiteralHint(text) : std::string();
            if (!prefix.empty()) {
                prefixed = true;
                number = number && prefix == "-";
                plain = plain && number;
                if (text[0] == '-')
                    prefix += ' ';
                text = prefix + text;
                if (prefix.find('~') != std::string::npos)
                    hint.clear();
            }
            operands.push_back({std::move(text), std::move(hint)});
            if (i < e && isBinaryOperator(t_[i])) {
                ops.push_back(t_[i].text);
                ++i;
                continue;
            }
            break;
        }
        Piece p;
        p.chain = true;
        p.plainOperand = operands.size() == 1 && plain;
        p.number = operands.size() == 1 && number;
        p.column = operands.size() == 1 && column && !prefixed;
        p.single = operands.size() == 1 && !prefixed;
        if (operands.size() == 1)
            p.hint = operands[0].hint;
        p.text = combine(operands, ops);
        return p;
    }

    // fn(a, b), with both hints when either operand has one.
    static std::string call(const char *fn, const Operand &a, const Operand &b)
    {
        std::string s = std::string(fn) + "(" + a.text + ", " + b.text;
        if (!a.hint.empty() || !b.hint.empty())
            s += ", " + quoted(a.hint, '\'') + ", " + quoted(b.hint, '\'');
        return s + ")";
    }

    // Left to right, "*" "/" "%" binding tighter; every arithmetic operator
    // becomes a function that types its operands as the server does:
    // tsql_mul, tsql_div, tsql_mod (arithmetic.cpp), tsql_add and tsql_sub
    // (plus.cpp, which also know texts and dates).
    static std::string combine(const std::vector<Operand> &operands, const std::vector<std::string> &ops)
    {
        std::size_t k = 0;
        auto term = [&](Operand first) {
            while (k < ops.size() && bindsTight(ops[k])) {
                const std::string &op = ops[k];
                const Operand &rhs = operands[k + 1];
                if (op == "*")
                    first = {call("tsql_mul", first, rhs), {}};
                else if (op == "/")
                    first = {call("tsql_div", first, rhs), {}};
                else if (op == "%")
                    first = {call("tsql_mod", first, rhs), {}};
                else
                    first = {first.text + " " + op + " " + rhs.text, {}};
                ++k;
            }
            return first;
        };
        Operand acc = term(operands[0]);
        while (k < ops.size()) {
            const std::string op = ops[k++];
            const Operand rhs = term(operands[k]); // operands[k] follows ops[k - 1]
            if (op == "+")
                acc = {call("tsql_add", acc, rhs), {}};
            else if (op == "-")
                acc = {call("tsql_sub", acc, rhs), {}};
            else
                acc = {acc.text + " " + op + " " + rhs.text, {}};
        }
        return acc.text;
    }

    const Tokens &t_;
    std::vector<int> match_;
    std::vector<int> caseEnd_;
};

} // namespace

std::string writeDateComparison(const std::string &column, std::string op, const std::string &literal)
{
    if (op == "!=")
        op = "<>";
    else if (op == "!<")
        op = ">=";
    else if (op == "!>")
        op = "<=";
    const std::string name = quoted(column, '\'');
    auto bound = [&](DateBound b) {
        return "tsql_date_bound(" + literal + ", " + name + ", " + std::to_string(int(b)) + ")";
    };
    // The rows of the literal's own day, and only those, are read as dates.
    // The other rows are told apart by one comparison, the likelier side
    // first (rows before the day for "<", after it for ">"), on the bare
    // value: the column's numeric affinity would read the bound as a number
    // at every row, which doubled the cost of the test.
    auto onItsDay = [&](const std::string &order) {
        const std::string before = "+" + column + " < " + bound(DateBound::DayFrom);
        const std::string after = "+" + column + " > " + bound(DateBound::DayThrough);
        const bool afterFirst = order[0] == '>';
        return "(" + (afterFirst ? after + " OR " + before : before + " OR " + after) + " OR tsql_date_order(" +
               column + ", " + literal + ") " + order + " 0)";
    };
    if (op == "=" || op == "<>") {
        const std::string same = column + " >= " + bound(DateBound::From) + " AND " + column +
                                 " <= " + bound(DateBound::Through) + " AND " + onItsDay("=");
        return op == "=" ? "(" + same + ")" : "NOT (" + same + ")";
    }
    const DateBound b = op == ">" ? DateBound::Below : op == ">=" ? DateBound::From : DateBound::Through;
    return "(" + column + " " + op + " " + bound(b) + " AND " + onItsDay(op) + ")";
}

std::string writeSql(const Tokens &t)
{
    return Writer(t).level(0, t.size());
}

} // namespace tsql
