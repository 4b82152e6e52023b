// Splits a SQL Server batch into statements (by ";", GO, and the words that
// begin a statement, as the server's parser does), reads IF/ELSE, BEGIN/END,
// transactions, EXEC and SET, and translates every data statement.
#include "platform/tsql/expression_writer.h"
#include "platform/tsql/plan.h"
#include "platform/tsql/sql_error.h"
#include "platform/tsql/statement_rewriter.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace tsql {

namespace {

[[noreturn]] void untranslatable(const std::string &what)
{
    throw SqlError(native::Syntax, 0, "The SQLite dialect cannot translate " + what + ".");
}

std::string upperWord(std::string w)
{
    for (auto &c : w)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return w;
}

bool isAnyWord(const Token &t, std::initializer_list<std::string_view> words)
{
    for (auto w : words)
        if (t.isWord(w))
            return true;
    return false;
}

bool alwaysStartsStatement(const Token &t)
{
    return isAnyWord(t, {"INSERT", "UPDATE", "DELETE", "BEGIN", "COMMIT", "ROLLBACK", "IF", "EXEC", "EXECUTE", "CREATE",
                         "DROP", "ALTER", "TRUNCATE", "DECLARE", "PRINT", "RETURN", "WHILE"});
}

bool isBatchSeparator(const Token &t)
{
    return t.is(';') || (t.lineStart && t.isWord("GO"));
}

class Builder
{
public:
    Builder(const Tokens &t, Plan &plan) : t_(t), plan_(plan) {}

    void block(std::size_t &pos, std::vector<Step> &steps, bool insideBeginEnd)
    {
        while (pos < t_.size()) {
            if (isBatchSeparator(t_[pos])) {
                ++pos;
                continue;
            }
            if (t_[pos].isWord("END")) {
                if (insideBeginEnd)
                    return;
                untranslatable("END without BEGIN");
            }
            if (t_[pos].isWord("ELSE"))
                untranslatable("ELSE without IF");
            statement(pos, steps);
        }
        if (insideBeginEnd)
            untranslatable("BEGIN without END");
    }

private:
    void statement(std::size_t &pos, std::vector<Step> &steps)
    {
        const Token &first = t_[pos];
        if (first.isWord("IF"))
            return ifStatement(pos, steps);
        if (first.isWord("BEGIN")) {
            if (pos + 1 < t_.size() && isAnyWord(t_[pos + 1], {"TRAN", "TRANSACTION"}))
                return transaction(pos, Step::Begin, steps);
            ++pos;
            block(pos, steps, true);
            ++pos; // END
            return;
        }
        if (first.isWord("COMMIT"))
            return transaction(pos, Step::Commit, steps);
        if (first.isWord("ROLLBACK"))
            return transaction(pos, Step::Rollback, steps);
        const std::size_t end = statementEnd(pos);
        const bool firstOfBatch = pos == 0;
        Tokens tokens(t_.begin() + long(pos), t_.begin() + long(end));
        pos = end;
        steps.push_back(simpleStatement(tokens, firstOfBatch));
    }

    void transaction(std::size_t &pos, Step::Kind kind, std::vector<Step> &steps)
    {
        ++pos;
        if (pos < t_.size() && isAnyWord(t_[pos], {"TRAN", "TRANSACTION", "WORK"}))
            ++pos;
        // An optional transaction name on the same line.
        if (pos < t_.size() && !t_[pos].lineStart && (t_[pos].kind == Token::Word || t_[pos].kind == Token::Quoted) &&
            !alwaysStartsStatement(t_[pos]) && !isAnyWord(t_[pos], {"SELECT", "SET", "ELSE", "END"}))
            ++pos;
        Step s;
        s.kind = kind;
        steps.push_back(std::move(s));
    }

    void ifStatement(std::size_t &pos, std::vector<Step> &steps)
    {
        const std::size_t condBegin = pos + 1;
        std::size_t k = condBegin;
        const auto match = parenMatch();
        while (k < t_.size() && !startsStatementInCondition(t_[k]))
            k = t_[k].is('(') ? std::size_t(match[k]) + 1 : k + 1;
        if (k == condBegin || k >= t_.size())
            untranslatable("IF without a condition and a statement");
        Tokens cond(t_.begin() + long(condBegin), t_.begin() + long(k));
        cond.insert(cond.begin(), {makeWord("SELECT"), makeWord("CASE"), makeWord("WHEN")});
        cond.insert(cond.end(), {makeWord("THEN"), number("1"), makeWord("ELSE"), number("0"), makeWord("END")});
        Step s;
        s.kind = Step::If;
        s.sql = translate(cond, s.paramCount);
        pos = k;
        branch(pos, s.thenSteps);
        while (pos < t_.size() && t_[pos].is(';'))
            ++pos;
        if (pos < t_.size() && t_[pos].isWord("ELSE")) {
            ++pos;
            branch(pos, s.elseSteps);
        }
        steps.push_back(std::move(s));
    }

    void branch(std::size_t &pos, std::vector<Step> &steps)
    {
        if (pos >= t_.size())
            untranslatable("IF or ELSE without a statement");
        statement(pos, steps);
    }

    bool startsStatementInCondition(const Token &t) const
    {
        return alwaysStartsStatement(t) || isAnyWord(t, {"SELECT", "SET"});
    }

    // Where the statement starting at `begin` ends.
    std::size_t statementEnd(std::size_t begin) const
    {
        const Token &first = t_[begin];
        const bool definesBody = first.isWord("CREATE") && begin + 1 < t_.size() &&
                                 isAnyWord(t_[begin + 1], {"VIEW", "TRIGGER", "PROC", "PROCEDURE", "FUNCTION"});
        const bool isInsert = first.isWord("INSERT");
        const bool isUpdate = first.isWord("UPDATE");
        int depth = 0, cases = 0;
        bool insertHasSource = false;
        for (std::size_t k = begin + 1; k < t_.size(); ++k) {
            const Token &t = t_[k];
            if (t.is('(')) {
                ++depth;
                continue;
            }
            if (t.is(')')) {
                --depth;
                continue;
            }
            if (depth > 0)
                continue;
            if (isBatchSeparator(t))
                return k;
            if (t.isWord("CASE")) {
                ++cases;
                continue;
            }
            if (t.isWord("END")) {
                if (cases == 0)
                    return k;
                --cases;
                continue;
            }
            if (cases > 0 || definesBody)
                continue;
            if (t.isWord("ELSE"))
                return k;
            const Token &prev = t_[k - 1];
            if (alwaysStartsStatement(t)) {
                // ON DELETE / ON UPDATE of a foreign key in a table definition
                if (prev.isWord("ON") && isAnyWord(first, {"CREATE", "ALTER"}) && isAnyWord(t, {"DELETE", "UPDATE"}))
                    continue;
                return k;
            }
            if (t.isWord("SELECT")) {
                if (isAnyWord(prev, {"UNION", "ALL", "EXCEPT", "INTERSECT"}) || first.isWord("CREATE"))
                    continue;
                if (isInsert && !insertHasSource) {
                    insertHasSource = true;
                    continue;
                }
                return k;
            }
            if (t.isWord("VALUES") && isInsert)
                insertHasSource = true;
            if (t.isWord("SET") && !isUpdate)
                return k;
        }
        return t_.size();
    }

    Step simpleStatement(Tokens &tokens, bool firstOfBatch)
    {
        const Token &first = tokens[0];
        Step s;
        if (first.isWord("SET"))
            return setStatement(tokens);
        if (first.isWord("PRINT"))
            return s;
        if (first.isWord("EXEC") || first.isWord("EXECUTE"))
            return exec(tokens, 1);
        if (isAnyWord(first, {"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "TRUNCATE"})) {
            s.kind = Step::Sql;
            s.sql = translate(tokens, s.paramCount);
            return s;
        }
        // Statements of the server's procedural language that the dialect does
        // not carry; without this a DECLARE would be taken for a procedure's name.
        if (isAnyWord(first, {"DECLARE", "WHILE", "RETURN", "GOTO", "WAITFOR", "OPEN", "FETCH", "CLOSE", "DEALLOCATE",
                              "MERGE", "BREAK", "CONTINUE", "RAISERROR", "THROW", "USE"}))
            unsupported("the statement " + upperWord(first.text));
        // The first statement of a batch may call a procedure without EXEC.
        if (firstOfBatch && (first.kind == Token::Word || first.kind == Token::Quoted))
            return exec(tokens, 0);
        untranslatable("the statement beginning with \"" + first.text + "\"");
    }

    Step setStatement(const Tokens &tokens)
    {
        // Session options with no meaning on SQLite (SET IDENTITY_INSERT: SQLite
        // takes explicit values for its row ids anyway).
        if (tokens.size() >= 2 &&
            isAnyWord(tokens[1],
                      {"NOCOUNT", "IDENTITY_INSERT", "DATEFORMAT", "ANSI_NULLS", "ANSI_WARNINGS", "ANSI_PADDING",
                       "QUOTED_IDENTIFIER", "XACT_ABORT", "LANGUAGE", "LOCK_TIMEOUT", "TRANSACTION", "ARITHABORT",
                       "CONCAT_NULL_YIELDS_NULL", "DEADLOCK_PRIORITY", "DATEFIRST", "ROWCOUNT"}))
            return Step{};
        untranslatable("SET " + (tokens.size() > 1 ? tokens[1].text : std::string()));
    }

    Step exec(const Tokens &tokens, std::size_t at)
    {
        Step s;
        s.kind = Step::Exec;
        if (at >= tokens.size() || tokens[at].is('('))
            unsupported("EXEC of a dynamic statement");
        // The procedure's name, possibly dotted ("dbo.X", "[dbo].[X]").
        std::size_t k = at;
        for (;;) {
            if (k >= tokens.size() || (tokens[k].kind != Token::Word && tokens[k].kind != Token::Quoted))
                untranslatable("EXEC without a procedure name");
            s.procedure +=
                tokens[k].kind == Token::Quoted ? tokens[k].text.substr(1, tokens[k].text.size() - 2) : tokens[k].text;
            ++k;
            if (k < tokens.size() && tokens[k].is('.')) {
                s.procedure += '.';
                ++k;
                continue;
            }
            break;
        }
        while (k < tokens.size()) {
            // "@name = value": arguments are taken in order.
            if (tokens[k].kind == Token::Variable && k + 1 < tokens.size() && tokens[k + 1].is('='))
                k += 2;
            if (k >= tokens.size())
                untranslatable("EXEC with a missing argument");
            ExecArg arg;
            bool negative = false;
            if (tokens[k].is('-') && k + 1 < tokens.size() && tokens[k + 1].kind == Token::Number) {
                negative = true;
                ++k;
            }
            const Token &t = tokens[k];
            if (t.kind == Token::String) {
                arg.value = unquoted(t.text);
            } else if (t.kind == Token::Number) {
                if (t.text.find_first_of(".eE") != std::string::npos)
                    arg.value = (negative ? -1.0 : 1.0) * std::strtod(t.text.c_str(), nullptr);
                else
                    arg.value = (negative ? -1LL : 1LL) * std::strtoll(t.text.c_str(), nullptr, 10);
            } else if (t.kind == Token::Param) {
                arg.isParam = true;
                ++s.paramCount;
            } else if (t.isWord("NULL")) {
                arg.value = std::monostate{};
            } else if (t.kind == Token::Word) {
                arg.value = t.text; // a bare word is a text argument on the server
            } else if (t.kind == Token::Quoted) {
                // "..." and [...] as an argument are texts too, taken as written inside.
                const char close = t.text.back();
                std::string inner;
                for (std::size_t i = 1; i + 1 < t.text.size(); ++i) {
                    inner += t.text[i];
                    if (t.text[i] == close)
                        ++i;
                }
                arg.value = inner;
            } else {
                untranslatable("the EXEC argument \"" + t.text + "\"");
            }
            s.args.push_back(std::move(arg));
            ++k;
            if (k < tokens.size() && isAnyWord(tokens[k], {"OUTPUT", "OUT"}))
                untranslatable("EXEC with an OUTPUT argument");
            if (k < tokens.size()) {
                if (!tokens[k].is(','))
                    untranslatable("the EXEC argument list near \"" + tokens[k].text + "\"");
                ++k;
            }
        }
        return s;
    }

    std::string translate(const Tokens &tokens, int &paramCount)
    {
        const Tokens rewritten = rewriteStatement(tokens, plan_.attach);
        paramCount = 0;
        for (const auto &t : rewritten)
            paramCount += t.kind == Token::Param;
        return writeSql(rewritten);
    }

    std::vector<int> parenMatch() const { return matchParens(t_); }

    static Token makeWord(const char *text)
    {
        Token t;
        t.kind = Token::Word;
        t.text = text;
        return t;
    }
    static Token number(const char *text)
    {
        Token t;
        t.kind = Token::Number;
        t.text = text;
        return t;
    }

    const Tokens &t_;
    Plan &plan_;
};

} // namespace

Plan buildPlan(const std::string &text)
{
    const Tokens tokens = tokenize(text);
    matchParens(tokens); // unbalanced text fails before anything runs
    Plan plan;
    std::size_t pos = 0;
    Builder(tokens, plan).block(pos, plan.steps, false);
    return plan;
}

} // namespace tsql
