#include "platform/report/field_use.h"

#include "platform/report/formula/field_ref.h"
#include "platform/runtime/strings.h"

#include <string_view>

namespace report {
namespace {

// Every expression text the definition holds; texts that are no expression
// (a footer's label) only add fields that need not be read.
std::vector<const std::string *> expressionTexts(const Definition &d)
{
    std::vector<const std::string *> out;
    for (const AliasField &a : d.fields)
        out.push_back(&a.expression);
    for (const FormulaField &f : d.formulas)
        out.push_back(&f.expression);
    for (const Group &g : d.groups)
        for (const std::string *s : {&g.key, &g.header, &g.footer, &g.when, &g.balance, &g.ignoreWithin})
            out.push_back(s);
    for (const Column &c : d.columns)
        out.push_back(&c.value);
    out.push_back(&d.suppress);
    out.push_back(&d.exclude);
    for (const std::string &o : d.order)
        out.push_back(&o);
    if (d.broughtForward) {
        out.push_back(&d.broughtForward->date);
        out.push_back(&d.broughtForward->closing);
        out.push_back(&d.broughtForward->opening);
        out.push_back(&d.broughtForward->endOfDay);
    }
    for (const Summary &s : d.summaries) {
        out.push_back(&s.key);
        out.push_back(&s.when);
        for (const Column &c : s.columns)
            out.push_back(&c.value);
    }
    for (const Subreport &s : d.subreports) {
        out.push_back(&s.when);
        for (const JoinPair &link : s.links)
            out.push_back(&link.first);
    }
    return out;
}

// Marks the fields that `text` names. A reference is what the formula
// lexer takes for one: from a "{" to the next "}", "TABLE.FIELD" split at
// the first dot, blanks around either part ignored. A "{" inside a quoted
// text only makes the scan start again at the next "{", so no reference is
// ever missed; at worst a field is read that nothing shows.
void mark(std::string_view text, const std::vector<DataField> &fields, std::vector<bool> &named)
{
    std::size_t open = text.find('{');
    while (open != std::string_view::npos) {
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos)
            return;
        const std::size_t inner = text.find('{', open + 1);
        if (inner < close) {
            open = inner;
            continue;
        }
        const std::string_view ref = text.substr(open + 1, close - open - 1);
        const std::size_t dot = ref.find('.');
        if (dot != std::string_view::npos) {
            const std::string table = rt::Trim(ref.substr(0, dot));
            const std::string field = rt::Trim(ref.substr(dot + 1));
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (formula::sameName(fields[i].table, table) && formula::sameName(fields[i].field, field))
                    named[i] = true;
        }
        open = text.find('{', close + 1);
    }
}

} // namespace

std::vector<bool> fieldsNamed(const Definition &definition, const std::vector<DataField> &fields,
                              const std::vector<std::string> &texts)
{
    std::vector<bool> named(fields.size(), false);
    for (const std::string *text : expressionTexts(definition))
        mark(*text, fields, named);
    for (const std::string &text : texts)
        mark(text, fields, named);
    return named;
}

} // namespace report
