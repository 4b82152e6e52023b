#include "platform/tsql/expression_writer.h"

#include "platform/tsql/sql_error.h"
#include "platform/tsql/statement_rewriter.h"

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
    static const std::array<std::string_view, 64> words = {
        "SELECT",     "FROM",    "WHERE",   "AND",    "OR",         "NOT",      "AS",     "ON",
        "JOIN",       "INNER",   "LEFT",    "RIGHT",  "OUTER",      "CROSS",    "FULL",   "GROUP",
        "ORDER",      "BY",      "HAVING",  "UNION",  "ALL",        "DISTINCT", "INSERT", "INTO",
        "VALUES",     "UPDATE",  "SET",     "DELETE", "IS",         "IN",       "LIKE",   "GLOB",
        "BETWEEN",    "WHEN",    "THEN",    "ELSE",   "END",        "ASC",      "DESC",   "LIMIT",
        "OFFSET",     "ESCAPE",  "COLLATE", "EXCEPT", "INTERSECT",  "CREATE",   "TABLE",  "VIEW",
        "INDEX",      "DROP",    "ALTER",   "ADD",    "CONSTRAINT", "PRIMARY",  "KEY",    "FOREIGN",
        "REFERENCES", "DEFAULT", "CHECK",   "UNIQUE", "IF",         "TEMP",     "USING",  "WITH"};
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
    bool comparison = false;
};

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

    std::string level(std::size_t b, std::size_t e) const
    {
        std::vector<Piece> pieces;
        for (std::size_t i = b; i < e;) {
            if (startsOperand(i))
                pieces.push_back(chain(i, e));
            else {
                Piece raw;
                raw.text = t_[i].text;
                raw.comparison = isComparison(t_[i]);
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
                if (pieces[num].number && !pieces[other].plainOperand)
                    pieces[other].text = "CAST(" + pieces[other].text + " AS NUMERIC)";
        }
        std::string out;
        for (const auto &p : pieces) {
            if (!out.empty() && p.text != ",")
                out += ' ';
            out += p.text;
        }
        return out;
    }

private:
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
    std::string primary(std::size_t &i, std::size_t e, bool &plain, bool &number) const
    {
        const Token &t = t_[i];
        plain = false;
        number = false;
        if (t.is('(')) {
            const std::size_t close = std::size_t(match_[i]);
            std::string s = "(" + level(i + 1, close) + ")";
            i = close + 1;
            return s;
        }
        if (t.isWord("CASE") && caseEnd_[i] > int(i)) {
            const std::size_t end = std::size_t(caseEnd_[i]);
            std::string s = "CASE " + level(i + 1, end) + " END";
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
                s += "(" + level(i + 1, close) + ")";
                i = close + 1;
                return s;
            }
            plain = true;
            return s;
        }
        plain = t.kind == Token::Number || t.kind == Token::Param;
        number = t.kind == Token::Number;
        ++i;
        return t.text;
    }

    Piece chain(std::size_t &i, std::size_t e) const
    {
        std::vector<std::string> operands, ops;
        bool plain = false, number = false;
        for (;;) {
            std::string prefix;
            while (i < e && (t_[i].is('-') || t_[i].is('+') || t_[i].is('~'))) {
                if (!prefix.empty())
                    prefix += ' ';
                prefix += t_[i].text;
                ++i;
            }
            if (i >= e || !startsOperand(i)) {
                operands.push_back(prefix);
                break;
            }
            std::string text = primary(i, e, plain, number);
            if (!prefix.empty()) {
                number = number && prefix == "-";
                plain = plain && number;
                if (text[0] == '-')
                    prefix += ' ';
                text = prefix + text;
            }
            operands.push_back(std::move(text));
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
        p.text = combine(operands, ops);
        return p;
    }

    // Left to right, "*" "/" "%" binding tighter; "+" becomes tsql_add().
    static std::string combine(const std::vector<std::string> &operands, const std::vector<std::string> &ops)
    {
        bool hasPlus = false;
        for (const auto &op : ops)
            hasPlus = hasPlus || op == "+";
        std::string acc = operands[0];
        if (!hasPlus) {
            for (std::size_t k = 0; k < ops.size(); ++k)
                acc += " " + ops[k] + " " + operands[k + 1];
            return acc;
        }
        std::size_t k = 0;
        auto term = [&](std::string first) {
            while (k < ops.size() && bindsTight(ops[k])) {
                first += " " + ops[k] + " " + operands[k + 1];
                ++k;
            }
            return first;
        };
        acc = term(acc);
        while (k < ops.size()) {
            const std::string op = ops[k++];
            const std::string rhs = term(operands[k]); // operands[k] follows ops[k - 1]
            acc = op == "+" ? "tsql_add(" + acc + ", " + rhs + ")" : acc + " " + op + " " + rhs;
        }
        return acc;
    }

    const Tokens &t_;
    std::vector<int> match_;
    std::vector<int> caseEnd_;
};

} // namespace

std::string writeSql(const Tokens &t)
{
    return Writer(t).level(0, t.size());
}

} // namespace tsql
