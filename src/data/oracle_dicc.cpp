// The rules run one after the other, each on the text the one before left,
// and each reads that text afresh with the tokenizer: a rule only ever edits
// whole tokens outside string literals, except the date rule, which edits
// nothing but literals. Where a rule keeps the old text rewriting, its
// output is the old output, blanks included (callers and logs compare them).
#include "data/oracle_dicc.h"

#include "data/oracle_tokens.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

#include <cctype>
#include <optional>

namespace data {

namespace {

using oracle::Edit;
using oracle::tokenEnd;
using tsql::Token;
using tsql::Tokens;

bool isDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Every occurrence of the adjacent tokens of `pattern` replaced by `with`.
std::string replaceSequence(const std::string &sql, std::initializer_list<std::string_view> pattern,
                            std::string_view with)
{
    const Tokens t = oracle::tokens(sql);
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!oracle::adjacentSequence(t, i, pattern))
            continue;
        const std::size_t last = i + pattern.size() - 1;
        edits.push_back({t[i].offset, tokenEnd(t[last]), std::string(with)});
        i = last;
    }
    return oracle::applyEdits(sql, edits);
}

// The table hint that nearly every read carries: Oracle refuses it.
std::string sinNolock(const std::string &sql)
{
    const Tokens t = oracle::tokens(sql);
    std::vector<Edit> edits;
    for (std::size_t i = 0; i + 3 < t.size(); ++i) {
        if (t[i].isWord("WITH") && t[i + 1].is('(') && t[i + 2].isWord("NOLOCK") && t[i + 3].is(')')) {
            edits.push_back({t[i].offset, tokenEnd(t[i + 3]), {}});
            i += 3;
        }
    }
    return oracle::applyEdits(sql, edits);
}

// ---- TOP n ----------------------------------------------------------------

struct Top
{
    std::size_t select = 0; // the SELECT word
    std::size_t top = 0;    // the TOP word
    std::size_t limit = 0;  // last token of the row limit
    std::string n;
};

std::optional<Top> topAt(const Tokens &t, std::size_t i)
{
    if (!t[i].isWord("SELECT"))
        return std::nullopt;
    std::size_t j = i + 1;
    if (j < t.size() && (t[j].isWord("DISTINCT") || t[j].isWord("ALL")))
        ++j;
    if (j >= t.size() || !t[j].isWord("TOP"))
        return std::nullopt;
    std::size_t k = j + 1;
    std::string n;
    if (k < t.size() && t[k].kind == Token::Number && isDigits(t[k].text)) {
        n = t[k].text;
    } else if (k + 2 < t.size() && t[k].is('(') && t[k + 1].kind == Token::Number && isDigits(t[k + 1].text) &&
               t[k + 2].is(')')) {
        n = t[k + 1].text;
        k += 2;
    } else {
        return std::nullopt; // TOP @n and the like have no row number to put in the text
    }
    // A share of the rows or ties kept have no ROWNUM counterpart.
    if (k + 1 < t.size() && (t[k + 1].isWord("PERCENT") || t[k + 1].isWord("WITH")))
        return std::nullopt;
    return Top{i, j, k, n};
}

// What the query of one TOP holds at its own parenthesis level.
struct QueryShape
{
    std::size_t end = 0; // first token after the query
    std::optional<std::size_t> where;
    bool orInWhere = false;
    bool ordered = false; // ORDER BY or GROUP BY
    bool setOperation = false;
};

QueryShape shapeOf(const Tokens &t, const std::vector<int> &level, const Top &q)
{
    QueryShape s;
    const int d = level[q.select];
    std::size_t i = q.limit + 1;
    for (; i < t.size(); ++i) {
        if (t[i].is(')') && level[i] < d)
            break;
        if (level[i] != d)
            continue;
        if (t[i].is(';'))
            break;
        if (t[i].isWord("WHERE") && !s.where)
            s.where = i;
        else if (t[i].isWord("OR") && s.where)
            s.orInWhere = true;
        else if ((t[i].isWord("ORDER") || t[i].isWord("GROUP")) && i + 1 < t.size() && t[i + 1].isWord("BY"))
            s.ordered = true;
        else if (t[i].isWord("UNION") || t[i].isWord("EXCEPT") || t[i].isWord("INTERSECT"))
            s.setOperation = true;
    }
    s.end = i;
    return s;
}

// The rewritten query of one TOP. Without ORDER BY and GROUP BY the row
// limit joins the query's own condition, as it always did; with them ROWNUM
// would count rows before they are sorted or grouped, so the query is wrapped
// and the limit taken from its result.
std::string conRownum(const std::string &sql, const Tokens &t, const Top &q, const QueryShape &s)
{
    const std::size_t endOff = s.end < t.size() ? t[s.end].offset : sql.size();
    const std::size_t afterLimit = tokenEnd(t[q.limit]);
    std::vector<Edit> edits;
    if (s.ordered) {
        std::string inner = sql.substr(t[q.select].offset, t[q.top].offset - t[q.select].offset);
        std::string_view tail(sql.data() + afterLimit, endOff - afterLimit);
        while (!tail.empty() && oracle::isBlank(tail.front()))
            tail.remove_prefix(1);
        inner += tail;
        std::size_t keep = inner.size();
        while (keep > 0 && oracle::isBlank(inner[keep - 1]))
            --keep;
        const std::string trailing = inner.substr(keep);
        inner.resize(keep);
        edits.push_back(
            {t[q.select].offset, endOff, "SELECT * FROM (" + inner + ") WHERE ROWNUM <= " + q.n + trailing});
        return oracle::applyEdits(sql, edits);
    }
    std::size_t bodyFrom = afterLimit;
    if (bodyFrom < endOff && sql[bodyFrom] == ' ')
        ++bodyFrom;
    std::size_t bodyTo = endOff;
    while (bodyTo > bodyFrom && sql[bodyTo - 1] == ' ')
        --bodyTo;
    std::string body;
    if (s.where && s.orInWhere) {
        // AND binds tighter than OR: the limit must cover the whole condition.
        const std::size_t condFrom = tokenEnd(t[*s.where]);
        body = sql.substr(bodyFrom, condFrom - bodyFrom) + " (" +
               std::string(trimBlanks(std::string_view(sql).substr(condFrom, bodyTo - condFrom))) + ")";
    } else {
        body = sql.substr(bodyFrom, bodyTo - bodyFrom);
    }
    const std::string limite = (s.where ? " AND ROWNUM <= " : " WHERE ROWNUM <= ") + q.n;
    edits.push_back({t[q.top].offset, endOff, " " + body + " " + limite + "  "});
    return oracle::applyEdits(sql, edits);
}

std::string topARownum(std::string sql)
{
    // A TOP left as it is (one that has no ROWNUM form) stays ahead of the
    // ones still to do, so the first `saltados` candidates are skipped.
    std::size_t saltados = 0;
    for (;;) {
        const Tokens t = oracle::tokens(sql);
        const std::vector<int> level = oracle::levels(t);
        std::size_t candidato = 0;
        std::optional<Top> q;
        for (std::size_t i = 0; i < t.size() && !q; ++i) {
            std::optional<Top> c = topAt(t, i);
            if (c && candidato++ == saltados)
                q = c;
        }
        if (!q)
            return sql;
        const QueryShape s = shapeOf(t, level, *q);
        if (s.setOperation) {
            ++saltados;
            continue;
        }
        sql = conRownum(sql, t, *q, s);
    }
}

// ---- the other rules ------------------------------------------------------

// " LEN(" with up to four blanks before the parenthesis.
std::string lenALength(const std::string &sql)
{
    const Tokens t = oracle::tokens(sql);
    std::vector<Edit> edits;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!t[i].isWord("LEN") || !t[i + 1].is('(') || t[i].offset == 0 || sql[t[i].offset - 1] != ' ')
            continue;
        const std::size_t gapFrom = tokenEnd(t[i]);
        const std::size_t gap = t[i + 1].offset - gapFrom;
        if (gap > 4 || sql.compare(gapFrom, gap, std::string(gap, ' ')) != 0)
            continue;
        edits.push_back({t[i].offset, tokenEnd(t[i + 1]), "LENGTH("});
        ++i;
    }
    return oracle::applyEdits(sql, edits);
}

std::string corchetes(const std::string &sql)
{
    const Tokens t = oracle::tokens(sql);
    std::vector<Edit> edits;
    for (const Token &tok : t) {
        if (tok.kind != Token::Quoted || tok.text.front() != '[')
            continue;
        std::string name = "\"";
        for (std::size_t i = 1; i + 1 < tok.text.size(); ++i) {
            const char c = tok.text[i];
            if (c == ']' && tok.text[i + 1] == ']')
                ++i; // "]]" is one "]" of the name
            name += c;
            if (c == '"')
                name += '"';
        }
        name += '"';
        edits.push_back({tok.offset, tokenEnd(tok), name});
    }
    return oracle::applyEdits(sql, edits);
}

// A literal is a date only when it holds a whole date with a four-digit year
// (d/m/yyyy or yyyy-m-d, one separator throughout): codes such as '1/2' or
// '20240514' are read as dates by the permissive reading and must not be.
std::optional<std::string> fechaOracle(std::string_view inner)
{
    std::vector<std::string_view> parts;
    char sep = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= inner.size(); ++i) {
        if (i < inner.size() && std::isdigit(static_cast<unsigned char>(inner[i])))
            continue;
        if (i < inner.size()) {
            const char c = inner[i];
            if ((c != '/' && c != '-' && c != '.') || (sep && c != sep))
                return std::nullopt;
            sep = c;
        }
        parts.push_back(inner.substr(from, i - from));
        from = i + 1;
    }
    if (parts.size() != 3)
        return std::nullopt;
    auto small = [](std::string_view p) { return p.size() == 1 || p.size() == 2; };
    const bool yearLast = small(parts[0]) && small(parts[1]) && parts[2].size() == 4;
    const bool yearFirst = parts[0].size() == 4 && small(parts[1]) && small(parts[2]);
    if (!yearLast && !yearFirst)
        return std::nullopt;
    rt::DateTime date;
    if (!rt::parseDateText(inner, date))
        return std::nullopt;
    const rt::DateParts p = date.parts();
    if (std::to_string(p.year) != (yearLast ? parts[2] : parts[0]))
        return std::nullopt;
    const std::string s = rt::regional().dateSeparator();
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return two(p.day) + s + two(p.month) + s + std::to_string(p.year);
}

std::string fechas(const std::string &sql)
{
    const Tokens t = oracle::tokens(sql);
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::String)
            continue;
        // Already the argument of a TO_DATE: wrapping it again would only be undone.
        if (i >= 2 && t[i - 1].is('(') && t[i - 2].isWord("TO_DATE"))
            continue;
        const std::string_view inner = std::string_view(t[i].text).substr(1, t[i].text.size() - 2);
        const std::optional<std::string> fecha = fechaOracle(inner);
        if (!fecha)
            continue;
        edits.push_back({oracle::tokenStart(sql, t, i), tokenEnd(t[i]), "TO_DATE('" + *fecha + "','DD/MM/YYYY')"});
    }
    return oracle::applyEdits(sql, edits);
}

// CHARINDEX(find, within[, start]) is INSTR(within, find[, start]).
std::string charindexAInstr(std::string sql)
{
    for (;;) {
        const Tokens t = oracle::tokens(sql);
        std::size_t i = 0;
        while (i + 1 < t.size() && !(t[i].isWord("CHARINDEX") && t[i + 1].is('(')))
            ++i;
        if (i + 1 >= t.size())
            return sql;
        const std::size_t close = oracle::closing(t, i + 1);
        if (close == t.size())
            return oracle::applyEdits(sql, {{t[i].offset, tokenEnd(t[i]), "InStr"}});
        std::vector<std::string> args;
        std::size_t from = tokenEnd(t[i + 1]);
        int depth = 0;
        for (std::size_t k = i + 2; k <= close; ++k) {
            if (t[k].is('('))
                ++depth;
            else if (t[k].is(')') && k < close)
                --depth;
            if (k == close || (depth == 0 && t[k].is(','))) {
                args.emplace_back(oracle::trimSpace(std::string_view(sql).substr(from, t[k].offset - from)));
                from = tokenEnd(t[k]);
            }
        }
        if (args.size() < 2) {
            sql = oracle::applyEdits(sql, {{t[i].offset, tokenEnd(t[i]), "InStr"}});
            continue;
        }
        std::swap(args[0], args[1]);
        std::string call = "InStr(";
        for (std::size_t a = 0; a < args.size(); ++a)
            call += (a ? "," : "") + args[a];
        call += ")";
        sql = oracle::applyEdits(sql, {{t[i].offset, tokenEnd(t[close]), call}});
    }
}

// "= ''" after the first WHERE: Oracle stores the empty text as NULL, so the
// comparison can only be written as IS NULL. Only a bare "=": ">= ''" and
// the like stay, as does an assignment in the SET part before the WHERE.
std::string vaciosANull(const std::string &sql)
{
    const Tokens t = oracle::tokens(sql);
    std::size_t w = 0;
    while (w < t.size() && !t[w].isWord("WHERE"))
        ++w;
    std::vector<Edit> edits;
    for (std::size_t i = w + 1; i + 1 < t.size(); ++i) {
        if (!t[i].is('=') || t[i + 1].kind != Token::String || t[i + 1].text != "''")
            continue;
        const std::size_t gap = t[i + 1].offset - tokenEnd(t[i]);
        if (gap > 1 || (gap == 1 && sql[tokenEnd(t[i])] != ' '))
            continue;
        edits.push_back({t[i].offset, tokenEnd(t[i + 1]), " IS NULL "});
        ++i;
    }
    return oracle::applyEdits(sql, edits);
}

// Style 103 as the format argument of a TO_CHAR that a CONVERT became.
std::string estilo103(const std::string &sql)
{
    const Tokens t = oracle::tokens(sql);
    std::vector<std::size_t> open;
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].is('(')) {
            open.push_back(i);
            continue;
        }
        if (t[i].is(')')) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (t[i].kind != Token::Number || t[i].text != "103" || open.empty())
            continue;
        const std::size_t o = open.back();
        if (o > 0 && oracle::adjacentSequence(t, o - 1, {"TO_CHAR", "("}))
            edits.push_back({t[i].offset, tokenEnd(t[i]), "'DD/MM/YYYY'"});
    }
    return oracle::applyEdits(sql, edits);
}

} // namespace

std::string ORACLE_Dicc(const std::string &valor, const std::string &connString)
{
    if (!oracle::esConexionOracle(connString))
        return valor;
    const Dll_Funciones funciones;
    if (funciones.CuentaPalabras(valor) < 2)
        return rt::UCase(valor) == "LEN" ? std::string("LENGTH") : valor;

    std::string sql = sinNolock(valor);
    sql = topARownum(std::move(sql));
    sql = lenALength(sql);
    sql = corchetes(sql);
    sql = fechas(sql);
    sql = charindexAInstr(std::move(sql));
    sql = replaceSequence(sql, {"CONVERT", "(", "NVARCHAR", ","}, "TO_CHAR(");
    sql = replaceSequence(sql, {"CONVERT", "(", "INT", ","}, "TO_NUMBER(");
    sql = vaciosANull(sql);
    sql = estilo103(sql);
    sql = replaceSequence(sql, {"SUBSTRING", "("}, "SUBSTR(");
    sql = replaceSequence(sql, {"ISNULL", "("}, "NVL(");
    return sql;
}

} // namespace data
