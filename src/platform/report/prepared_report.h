// A report made ready for laying out: its definition, its formulas resolved
// from the control's slots and bound, its rows fetched, selected and sorted.
// Every expression of the definition is bound here once; laying out then
// evaluates per row without a name lookup.
#pragma once

#include "platform/report/dataset.h"
#include "platform/report/definition.h"
#include "platform/report/formula/evaluator.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace report {

class DataConnector;
struct Logon;

// Ascending order of two values as reports sort them: Null first, then the
// formula language's ordering (texts in the server's collation).
int compareValues(const rt::Variant &a, const rt::Variant &b);

// The selection of the rows before the period: the selection's terms joined
// by AND, with each lower bound on `dateField` ("{T.F} >= x", "{T.F} = x",
// "{T.F} > x") turned into "before x" and each upper bound dropped. Nothing
// when no term bounds the field from below.
std::optional<std::string> selectionBefore(const std::string &selection, const std::string &dateField);

// The selection of the period's own rows when rows for which `endOfDay`
// holds stand at the end of their day: each upper bound on `dateField`
// ("{T.F} <= x", "{T.F} = x") among the terms of its AND chain also leaves
// out those rows of day x, so that a period ending on their day ends before
// them. The selection as it is without such a bound or expression.
std::string selectionThrough(const std::string &selection, const std::string &dateField, const std::string &endOfDay);

struct PrepareInput
{
    std::string selection;
    const Logon *logon = nullptr;
    const std::map<int, std::string> *formulaSlots = nullptr; // none: the definition's defaults
    const std::map<int, std::string> *orderSlots = nullptr;
    const std::map<int, std::string> *procedureSlots = nullptr;
    // Fields the caller reads by name besides those the definition's
    // expressions and the texts above name ("{TABLE.FIELD}").
    std::vector<std::string> alsoRead;
};

class PreparedReport : private formula::Columns, private formula::Row
{
public:
    PreparedReport(Definition definition, const PrepareInput &input, DataConnector &connector);
    ~PreparedReport() override;

    const Definition &definition() const { return definition_; }
    const Dataset &data() const { return data_; }
    // Field `field` of row `row`, alias fields included.
    rt::Variant value(std::size_t row, int field) const;
    // Selected rows in report order.
    const std::vector<std::size_t> &rows() const { return order_; }
    // The groups whose `when` holds, outermost first (indexes into definition().groups).
    const std::vector<int> &activeGroups() const { return activeGroups_; }

    // Binds an expression of the definition (blank: always Empty).
    std::shared_ptr<formula::BoundExpression> bind(const std::string &text, const std::string &where) const;
    rt::Variant evaluate(const formula::BoundExpression &e, std::size_t row) const;
    bool selects(const formula::BoundExpression &e, std::size_t row) const;
    // Outside any row: every field reads Null.
    rt::Variant evaluateConstant(const formula::BoundExpression &e) const;
    bool holds(const std::string &condition, const std::string &where) const;
    // A formula's value outside any row; Empty when the report has no such formula.
    rt::Variant formulaValue(const std::string &name) const;

private:
    struct FormulaEntry
    {
        std::string name;
        std::optional<rt::Variant> constant;
        std::unique_ptr<formula::BoundExpression> bound;
    };

    int fieldIndex(const formula::FieldRef &field) const override;
    int formulaIndex(std::string_view name) const override;
    const rt::Variant &field(int index) const override;
    const rt::Variant &formula(int index) const override;

    void resolveFormulas(const std::map<int, std::string> *slots);
    // Takes out of `selected` the rows of every group the definition ignores
    // by its balance.
    void leaveOutIgnoredGroups(std::vector<std::size_t> &selected) const;
    // The row the formulas read: one held as values (the null row, a row
    // while its alias fields are computed), or a stored row, read field by
    // field as the formulas ask.
    void at(const std::vector<rt::Variant> &row) const;
    void atRow(std::size_t row) const;

    Definition definition_;
    Dataset data_;
    std::vector<std::size_t> order_;
    std::vector<int> activeGroups_;
    std::vector<FormulaEntry> formulas_;
    std::vector<rt::Variant> nullRow_;

    RowStore aliasRows_; // the alias fields of every row, computed once
    std::size_t sourceWidth_ = 0;

    static constexpr std::size_t NoRow = std::size_t(-1);
    mutable const std::vector<rt::Variant> *current_ = nullptr;
    mutable std::size_t currentRow_ = NoRow;
    mutable std::vector<rt::Variant> rowValues_;     // the stored row's fields read so far
    mutable std::vector<char> rowRead_;              // which of them
    mutable std::vector<const char *> rowPositions_; // where its fields start, source then alias
    mutable std::vector<const char *> aliasPositions_;
    mutable std::vector<rt::Variant> cache_;
    mutable std::vector<char> state_; // 0 not yet, 1 being computed, 2 done
};

} // namespace report
