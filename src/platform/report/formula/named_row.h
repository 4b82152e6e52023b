// A row addressed by name: the simplest Columns and Row at once, for callers
// that evaluate a formula a few times (formula texts with no data source,
// checks) and for tests. A report's data path binds to its own columns instead.
#pragma once

#include "platform/report/formula/evaluator.h"
#include "platform/runtime/variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace report::formula {

class NamedRow : public Columns, public Row
{
public:
    // `tableDotField` as "MA_CUENTAS.TIPOVISTA"; names match ignoring case.
    NamedRow &set(std::string_view tableDotField, rt::Variant value);
    NamedRow &setFormula(std::string_view name, rt::Variant value);

    int fieldIndex(const FieldRef &field) const override;
    int formulaIndex(std::string_view name) const override;
    const rt::Variant &field(int index) const override { return fields_[std::size_t(index)].value; }
    const rt::Variant &formula(int index) const override { return formulas_[std::size_t(index)].value; }

private:
    struct Entry
    {
        std::string key; // folded
        rt::Variant value;
    };
    static NamedRow &put(std::vector<Entry> &entries, std::string key, rt::Variant value, NamedRow &self);
    std::vector<Entry> fields_;
    std::vector<Entry> formulas_;
};

// Parse (cached), bind and evaluate in one call.
rt::Variant evaluate(std::string_view text, const NamedRow &row);
bool selects(std::string_view text, const NamedRow &row);

} // namespace report::formula
