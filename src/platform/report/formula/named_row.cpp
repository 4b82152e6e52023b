/*
 * Keeps one row's field and formula values in two small lists keyed by folded names, and answers
 * the binder's name-to-index lookups with linear scans. Entries are only appended or overwritten,
 * never removed, so an index from fieldIndex or formulaIndex stays valid for field() and formula()
 * while the row lives.
 */
#include "platform/report/formula/named_row.h"

namespace report::formula {

// Setting an existing key replaces its value in place, so the key keeps its index. Returning self
// lets calls chain: row.set(...).set(...).
NamedRow &NamedRow::put(std::vector<Entry> &entries, std::string key, rt::Variant value, NamedRow &self)
{
    for (Entry &e : entries) {
        if (e.key == key) {
            e.value = std::move(value);
            return self;
        }
    }
    entries.push_back({std::move(key), std::move(value)});
    return self;
}

NamedRow &NamedRow::set(std::string_view tableDotField, rt::Variant value)
{
    return put(fields_, foldName(tableDotField), std::move(value), *this);
}

NamedRow &NamedRow::setFormula(std::string_view name, rt::Variant value)
{
    return put(formulas_, foldName(name), std::move(value), *this);
}

int NamedRow::fieldIndex(const FieldRef &field) const
{
    // The reference is joined as table.field and folded like set()'s key, so {T.F} finds what
    // set("T.F") stored.
    const std::string key = foldName(field.table + "." + field.field);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].key == key)
            return int(i);
    }
    return -1;
}

int NamedRow::formulaIndex(std::string_view name) const
{
    const std::string key = foldName(name);
    for (std::size_t i = 0; i < formulas_.size(); ++i) {
        if (formulas_[i].key == key)
            return int(i);
    }
    return -1;
}

rt::Variant evaluate(std::string_view text, const NamedRow &row)
{
    return BoundExpression(Expression::parse(text), row).evaluate(row);
}

bool selects(std::string_view text, const NamedRow &row)
{
    return BoundExpression(Expression::parse(text), row).selects(row);
}

} // namespace report::formula
