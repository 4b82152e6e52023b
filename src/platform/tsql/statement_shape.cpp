#include "platform/tsql/statement_shape.h"

#include "platform/tsql/date_text.h"
#include "platform/tsql/sql_error.h"
#include "platform/tsql/tokenizer.h"

#include <cctype>
#include <unordered_map>

namespace tsql {

namespace {

// Well past any statement the program writes; a text with more literals (a
// long IN list) is rarely sent twice alike, and each one is a parameter.
constexpr std::size_t MaxLiterals = 256;

// An ordinary literal's placeholder holds a character no SQL text holds, so
// that it can be told from anything the text or the translator writes. A
// literal the translator reads as a date gets a date of its own instead (year
// 3000 + its number, not written anywhere else in the text): the translator
// must make of it what it makes of a date.
std::string placeholder(std::size_t k, bool date)
{
    if (date)
        return "'" + std::to_string(3000 + k) + "0101'";
    return "'\x01" + std::to_string(k) + "\x02'";
}

bool leadsWithSelect(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    constexpr std::string_view word = "SELECT";
    if (text.size() - i <= word.size())
        return false;
    for (std::size_t j = 0; j < word.size(); ++j)
        if (std::toupper(static_cast<unsigned char>(text[i + j])) != word[j])
            return false;
    const char next = text[i + word.size()];
    return !std::isalnum(static_cast<unsigned char>(next)) && next != '_';
}

} // namespace

std::optional<Shape> shapeOf(std::string_view text)
{
    if (!leadsWithSelect(text) || text.find('\'') == std::string_view::npos ||
        text.find('\x01') != std::string_view::npos || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    Tokens tokens;
    try {
        tokens = tokenize(text);
    } catch (const SqlError &) {
        return std::nullopt; // the translation reports it
    }
    Shape shape;
    shape.key.reserve(text.size());
    std::size_t at = 0;
    for (const Token &t : tokens) {
        if (t.kind == Token::Param)
            return std::nullopt; // the caller's parameters bind in their own order
        if (t.kind != Token::String)
            continue;
        if (shape.literals.size() == MaxLiterals)
            return std::nullopt;
        const bool date = isDateLiteral(t.text);
        const std::string mark = placeholder(shape.literals.size(), date);
        if (date && text.find(mark) != std::string_view::npos)
            return std::nullopt;
        shape.key.append(text.substr(at, t.offset - at));
        shape.key += mark;
        at = t.offset + t.text.size();
        shape.literals.push_back(t.text);
    }
    if (shape.literals.empty())
        return std::nullopt;
    shape.key.append(text.substr(at));
    return shape;
}

std::optional<ShapedSelect> translateShape(const Shape &shape, const Plan &concrete)
{
    auto lone = [](const Plan &p) {
        return p.steps.size() == 1 && p.steps[0].kind == Step::Sql && p.steps[0].paramCount == 0 &&
               leadsWithSelect(p.steps[0].sql);
    };
    if (!lone(concrete))
        return std::nullopt;
    Plan plan;
    Tokens tokens;
    try {
        plan = buildPlan(shape.key);
        if (!lone(plan) || plan.attach != concrete.attach)
            return std::nullopt;
        tokens = tokenize(plan.steps[0].sql);
    } catch (const SqlError &) {
        return std::nullopt;
    }
    std::unordered_map<std::string, std::size_t> marks;
    for (std::size_t k = 0; k < shape.literals.size(); ++k)
        marks.emplace(placeholder(k, isDateLiteral(shape.literals[k])), k);

    // The shape with its parameters, and the same with the literals put back:
    // a placeholder left anywhere but as a literal of its own (in a name the
    // translator made of an item, say) makes the two texts differ.
    const std::string &sql = plan.steps[0].sql;
    ShapedSelect out;
    std::string rendered;
    std::size_t at = 0;
    for (const Token &t : tokens) {
        if (t.kind != Token::String)
            continue;
        const auto found = marks.find(t.text);
        if (found == marks.end())
            continue;
        const std::string_view before(sql.data() + at, t.offset - at);
        out.sql.append(before);
        out.sql += "?" + std::to_string(found->second + 1);
        rendered.append(before);
        rendered += shape.literals[found->second];
        at = t.offset + t.text.size();
    }
    out.sql.append(sql, at);
    rendered.append(sql, at);
    if (rendered != concrete.steps[0].sql)
        return std::nullopt;
    out.attach = plan.attach;
    return out;
}

} // namespace tsql
