/*
 * Parses the side texts a report receives into plain structures, and each parser returns nothing
 * for a blank text. Shape faults throw formulaError with the FormulaText, RecordOrder or
 * ProcedureParameter number at the byte where the shape breaks. A formula text's right side is
 * either kept as the raw text between apostrophes or handed to Expression::parse. A record order
 * reuses tokenize to read its single field reference.
 */
#include "platform/report/formula/formula_text.h"

#include "platform/errors/error.h"
#include "platform/report/formula/errors.h"
#include "platform/report/formula/expression.h"
#include "platform/report/formula/lexer.h"

namespace report::formula {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<FormulaAssignment> parseFormulaText(std::string_view text)
{
    if (trimBlanks(text).empty())
        return std::nullopt;
    // The first '=' splits the name from the expression, so a later '=' stays a comparison: "x = a
    // = b" names x with the expression "a = b".
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        throw formulaError(errnum::FormulaText, "Se esperaba \"=\" después del nombre de la fórmula", text,
                           text.size());
    FormulaAssignment a;
    a.name = trimBlanks(text.substr(0, eq));
    if (a.name.empty())
        throw formulaError(errnum::FormulaText, "Se esperaba el nombre de una fórmula", text, 0);
    const std::string_view expr = trimBlanks(text.substr(eq + 1));
    if (expr.empty())
        return a; // a setting left blank: the report keeps its own default
    // Titles, company names and parameter lines arrive between apostrophes
    // without their inner apostrophes doubled ("empresa = 'O'Brien SA'"):
    // the text is what stands between the first and the last one, as written.
    if (expr.size() >= 2 && expr.front() == '\'' && expr.back() == '\'') {
        a.kind = FormulaAssignment::Kind::Text;
        a.text = expr.substr(1, expr.size() - 2);
        return a;
    }
    a.kind = FormulaAssignment::Kind::Expression;
    a.text = expr;
    a.expression = Expression::parse(expr);
    return a;
}

std::optional<SortField> parseRecordOrder(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    if (t.empty())
        return std::nullopt;
    // Messages use offsets into the untrimmed text, so the count of leading blanks becomes
    // `start`.
    const std::size_t start = std::size_t(t.data() - text.data());
    if (t.front() != '+' && t.front() != '-')
        throw formulaError(errnum::RecordOrder, "El orden de registros debe empezar con \"+\" o \"-\"", text, start);
    // run always appends a final token at the end of the text. Exactly two tokens therefore means
    // one field reference with nothing after the sign and the field.
    const std::vector<Token> tokens = tokenize(t.substr(1));
    if (tokens.size() != 2 || tokens[0].kind != Token::Kind::Field)
        throw formulaError(errnum::RecordOrder, "Se esperaba un campo {tabla.campo}", text, start + 1);
    return SortField{FieldRef{tokens[0].text, tokens[0].field}, t.front() == '-'};
}

std::optional<ProcedureParameter> parseProcedureParameter(std::string_view text)
{
    if (trimBlanks(text).empty())
        return std::nullopt;
    const std::size_t first = text.find(';');
    // The first and last ';' bound the value, so the value may itself hold ';': "@A;x;y;TRUE"
    // gives the value "x;y".
    const std::size_t last = text.rfind(';');
    if (first == std::string_view::npos || first == last)
        throw formulaError(errnum::ProcedureParameter, "Se esperaba \"@NOMBRE;valor;TRUE\"", text, text.size());
    ProcedureParameter p;
    p.name = trimBlanks(text.substr(0, first));
    if (p.name.empty())
        throw formulaError(errnum::ProcedureParameter, "Se esperaba el nombre del parámetro", text, 0);
    // The value is kept untrimmed, with its blanks.
    p.value = text.substr(first + 1, last - first - 1);
    const std::string_view flag = trimBlanks(text.substr(last + 1));
    if (sameName(flag, "TRUE"))
        p.flag = true;
    else if (!sameName(flag, "FALSE"))
        throw formulaError(errnum::ProcedureParameter, "Se esperaba TRUE o FALSE", text, last + 1);
    return p;
}

} // namespace report::formula
