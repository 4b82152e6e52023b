#include "platform/report/prepared_report.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/constants.h"
#include "platform/adodb/errors.h"
#include "platform/errors/error.h"
#include "platform/report/data_connector.h"
#include "platform/report/engine_errors.h"
#include "platform/report/field_use.h"
#include "platform/report/formula/expression.h"
#include "platform/report/formula/formula_text.h"
#include "platform/report/formula/lexer.h"
#include "platform/report/formula/node.h"
#include "platform/report/formula/rules.h"
#include "platform/report/formula/sql_filter.h"
#include "platform/report/formula/value.h"
#include "platform/report/run_progress.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace report {
namespace {

using formula::sameName;

// Formulas the page header shows: every report has them, blank unless the
// program or the definition gives them a value.
constexpr const char *HeaderFormulas[] = {"empresa", "NOMBREREP", "Parametros"};

// The terms of a selection's top-level AND chain, as texts; one term (the
// whole text) when an OR stands at the top, since AND binds tighter.
std::vector<std::string> topLevelTerms(const std::string &text)
{
    std::vector<formula::Token> tokens = formula::tokenize(text);
    std::vector<std::size_t> cuts;
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const formula::Token &t = tokens[i];
        if (t.kind == formula::Token::Kind::LParen)
            ++depth;
        else if (t.kind == formula::Token::Kind::RParen)
            --depth;
        else if (depth == 0 && t.kind == formula::Token::Kind::Name) {
            if (sameName(t.text, "OR"))
                return {text};
            if (sameName(t.text, "AND"))
                cuts.push_back(i);
        }
    }
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        std::size_t at = tokens[cut].offset;
        out.push_back(text.substr(from, at - from));
        from = at + 3;
    }
    out.push_back(text.substr(from));
    return out;
}

bool isWholeGroup(const std::vector<formula::Token> &tokens)
{
    if (tokens.size() < 3 || tokens.front().kind != formula::Token::Kind::LParen)
        return false;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) { // the last token is End
        if (tokens[i].kind == formula::Token::Kind::LParen)
            ++depth;
        else if (tokens[i].kind == formula::Token::Kind::RParen && --depth == 0)
            return i + 2 == tokens.size();
    }
    return false;
}

// No AND or OR outside parentheses: the term is one comparison.
bool isOneComparison(const std::vector<formula::Token> &tokens)
{
    int depth = 0;
    for (const formula::Token &t : tokens) {
        if (t.kind == formula::Token::Kind::LParen)
            ++depth;
        else if (t.kind == formula::Token::Kind::RParen)
            --depth;
        else if (depth == 0 && t.kind == formula::Token::Kind::Name &&
                 (sameName(t.text, "AND") || sameName(t.text, "OR")))
            return false;
    }
    return true;
}

// The AND chain's terms, parenthesised chains opened up.
void flatTerms(const std::string &text, std::vector<std::string> &out)
{
    for (std::string term : topLevelTerms(text)) {
        term = rt::Trim(term);
        std::vector<formula::Token> tokens = formula::tokenize(term);
        if (isWholeGroup(tokens)) {
            const std::size_t open = tokens.front().offset, close = tokens[tokens.size() - 2].offset;
            const std::string inner = term.substr(open + 1, close - open - 1);
            if (topLevelTerms(inner).size() > 1) {
                flatTerms(inner, out);
                continue;
            }
        }
        if (!term.empty())
            out.push_back(term);
    }
}

// A comparison of the date field with a bound: "{T.F} <op> bound".
struct DateBound
{
    formula::Token::Kind op;
    std::string field, bound;
};

// The term as a bound on `dateField` (its tokens), when it is one.
std::optional<DateBound> dateBound(const std::string &term, const std::vector<formula::Token> &date)
{
    using K = formula::Token::Kind;
    if (date.empty() || date.front().kind != K::Field)
        return std::nullopt;
    const std::vector<formula::Token> t = formula::tokenize(term);
    if (t.size() > 3 && t[0].kind == K::Field && sameName(t[0].text, date.front().text) &&
        sameName(t[0].field, date.front().field) && isOneComparison(t))
        return DateBound{t[1].kind, rt::Trim(term.substr(t[0].offset, t[1].offset - t[0].offset)),
                         term.substr(t[2].offset)};
    return std::nullopt;
}

} // namespace

std::optional<std::string> selectionBefore(const std::string &selection, const std::string &dateField)
{
    using K = formula::Token::Kind;
    const std::vector<formula::Token> date = formula::tokenize(dateField);
    if (date.empty() || date.front().kind != K::Field)
        return std::nullopt;
    std::vector<std::string> terms;
    flatTerms(selection, terms);
    std::string out;
    bool bounded = false;
    for (const std::string &term : terms) {
        std::string piece = term;
        if (const std::optional<DateBound> b = dateBound(term, date)) {
            if (b->op == K::Ge || b->op == K::Eq) {
                piece = b->field + " < " + b->bound;
                bounded = true;
            } else if (b->op == K::Gt) {
                piece = b->field + " <= " + b->bound;
                bounded = true;
            } else if (b->op == K::Le || b->op == K::Lt) {
                continue;
            }
        }
        out += (out.empty() ? "" : " AND ") + piece;
    }
    if (!bounded)
        return std::nullopt;
    return out;
}

std::string selectionThrough(const std::string &selection, const std::string &dateField, const std::string &endOfDay)
{
    using K = formula::Token::Kind;
    if (rt::Trim(endOfDay).empty())
        return selection;
    const std::vector<formula::Token> date = formula::tokenize(dateField);
    std::vector<std::string> terms;
    flatTerms(selection, terms);
    // A bound found among the terms stands in the selection's top-level AND
    // chain (an OR at the top makes the whole text one term), so one more
    // term joined by AND narrows the whole selection.
    std::string out = selection;
    for (const std::string &term : terms)
        if (const std::optional<DateBound> b = dateBound(term, date); b && (b->op == K::Le || b->op == K::Eq))
            out += " AND NOT ((" + endOfDay + ") AND " + b->field + " >= " + b->bound + ")";
    return out;
}

namespace {

// The translatable terms of the selection, ANDed: a superset of the rows the
// evaluator selects, which it then narrows to the exact set.
std::optional<formula::SqlFilter> sqlPrefilter(const Definition &d, const std::string &selection)
{
    if (d.source.isProcedure || rt::Trim(selection).empty())
        return std::nullopt;
    auto columns = sqlColumnsOf(d);
    formula::SqlFilter all;
    for (const std::string &term : topLevelTerms(selection)) {
        std::optional<formula::SqlFilter> f;
        try {
            f = formula::toSqlWhere(*formula::Expression::parse(term), *columns);
        } catch (const rt::Error &) {
            continue; // a piece that stands only within the whole; the evaluator has it
        }
        if (!f || f->where.empty())
            continue;
        all.where += (all.where.empty() ? "(" : " AND (") + f->where + ")";
        all.values.insert(all.values.end(), f->values.begin(), f->values.end());
    }
    if (all.where.empty())
        return std::nullopt;
    return all;
}

// Gives each value of `column` its rank (equal values sharing one) as
// column `key` of `ranks`, provided the values come in ascending order;
// false, with nothing settled, when they do not.
bool rankInOrder(const std::vector<std::pair<rt::Variant, std::size_t>> &column, std::vector<std::uint32_t> &ranks,
                 std::size_t width, std::size_t key)
{
    std::uint32_t rank = 0;
    for (std::size_t j = 0; j < column.size(); ++j) {
        if (j > 0) {
            const int c = compareValues(column[j - 1].first, column[j].first);
            if (c > 0)
                return false;
            rank += c != 0;
        }
        ranks[column[j].second * width + key] = rank;
    }
    return true;
}

// Whether `rows` stand in the order of `width` keys (a key's value of a row
// from `keyValue`, descending keys from `descending`), equal rows in any
// order. Only the keys up to the first that differs are looked at.
template <class KeyValue, class Descending>
bool inOrder(const std::vector<std::size_t> &rows, std::size_t width, const KeyValue &keyValue,
             const Descending &descending)
{
    struct Row
    {
        std::size_t row = 0;
        std::vector<rt::Variant> keys;
    };
    const auto key = [&](Row &r, std::size_t i) -> const rt::Variant & {
        while (r.keys.size() <= i)
            r.keys.push_back(keyValue(r.keys.size(), r.row));
        return r.keys[i];
    };
    Row previous, current;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        current.row = rows[at];
        current.keys.clear();
        if (at > 0)
            for (std::size_t i = 0; i < width; ++i) {
                const int c = compareValues(key(previous, i), key(current, i));
                if (c != 0) {
                    if ((c > 0) != descending(i))
                        return false;
                    break;
                }
            }
        std::swap(previous, current);
    }
    return true;
}

// The field an expression is, when it is nothing but one.
std::optional<formula::FieldRef> plainField(const formula::BoundExpression &e)
{
    const formula::Node *n = e.expression().root();
    if (!n || n->op != formula::Op::Field)
        return std::nullopt;
    return e.expression().fields()[std::size_t(n->slot)];
}

// The program's texts that may name fields.
std::vector<std::string> namedTexts(const PrepareInput &input)
{
    std::vector<std::string> out{input.selection};
    for (const auto *slots : {input.formulaSlots, input.orderSlots})
        if (slots)
            for (const auto &[slot, text] : *slots)
                out.push_back(text);
    out.insert(out.end(), input.alsoRead.begin(), input.alsoRead.end());
    return out;
}

} // namespace

int compareValues(const rt::Variant &a, const rt::Variant &b)
{
    bool an = a.isNull() || a.isEmpty(), bn = b.isNull() || b.isEmpty();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto o = formula::order(formula::Value::fromVariant(a), formula::Value::fromVariant(b));
    if (o)
        return *o;
    // Kinds the language cannot order against each other: by their text.
    return rt::StrComp(a.toString(), b.toString(), rt::CompareMode::Text);
}

PreparedReport::PreparedReport(Definition definition, const PrepareInput &input, DataConnector &connector)
    : definition_(std::move(definition))
{
    const Definition &d = definition_;
    std::vector<DataField> fields = fieldsOf(d);

    // Names first, so that formulas may refer to each other when bound.
    for (const FormulaField &f : d.formulas)
        formulas_.push_back({f.name, std::nullopt, nullptr});
    for (const char *name : HeaderFormulas)
        if (formulaIndex(name) < 0)
            formulas_.push_back({name, rt::Variant(std::string()), nullptr});
    cache_.resize(formulas_.size());
    state_.assign(formulas_.size(), 0);

    // The fields are known before any row arrives: bind and check everything
    // the program handed in before touching the database.
    data_.fields = fields;
    data_.read = fieldsNamed(d, fields, namedTexts(input));
    nullRow_.assign(fields.size(), rt::Variant::null());
    resolveFormulas(input.formulaSlots);
    auto selection = bind(input.selection, "the selection formula");
    auto exclude = rt::Trim(d.exclude).empty() ? nullptr : bind(d.exclude, "the exclusion");

    std::vector<std::unique_ptr<formula::BoundExpression>> aliases;
    for (const AliasField &a : d.fields)
        aliases.push_back(std::make_unique<formula::BoundExpression>(formula::Expression::parse(a.expression),
                                                                     static_cast<const formula::Columns &>(*this)));

    for (std::size_t g = 0; g < d.groups.size(); ++g)
        if (holds(d.groups[g].when, "the condition of group " + std::to_string(g + 1)))
            activeGroups_.push_back(int(g));

    struct SortKey
    {
        std::shared_ptr<formula::BoundExpression> expression;
        int field = -1;
        bool descending = false;
    };
    std::vector<SortKey> keys;
    for (int g : activeGroups_)
        keys.push_back({bind(d.groups[std::size_t(g)].key, "a group key"), -1, d.groups[std::size_t(g)].descending});
    if (input.orderSlots)
        for (const auto &[slot, text] : *input.orderSlots) {
            auto sort = formula::parseRecordOrder(text);
            if (!sort)
                continue;
            int at = data_.indexOf(sort->field);
            if (at < 0)
                continue; // left by another report
            keys.push_back({nullptr, at, sort->descending});
        }
    for (const std::string &o : d.order)
        keys.push_back({bind(o, "the definition's order"), -1, false});

    // Procedure arguments by the procedure's parameter names; a missing slot passes "".
    std::vector<std::string> arguments;
    if (d.source.isProcedure) {
        std::map<std::string, std::string> byName;
        if (input.procedureSlots)
            for (const auto &[slot, text] : *input.procedureSlots)
                if (auto p = formula::parseProcedureParameter(text))
                    byName[rt::UCase(p->name)] = p->value;
        for (const std::string &name : d.source.procedure.parameters)
            arguments.push_back(byName.count(rt::UCase(name)) ? byName[rt::UCase(name)] : std::string());
    }

    if (!input.logon)
        throw engineError(errnum::NoConnection, "El reporte no tiene conexión con una base de datos");
    adodb::Connection connection = connector.connect(*input.logon);
    std::optional<formula::SqlFilter> where = sqlPrefilter(d, input.selection);
    FetchRequest request;
    request.where = where ? &*where : nullptr;
    request.read = data_.read;
    // The leading ascending keys that are plain fields, for the query to sort by.
    for (const SortKey &k : keys) {
        std::optional<formula::FieldRef> f;
        if (k.expression)
            f = plainField(*k.expression);
        else if (k.field >= 0 && !data_.fields[std::size_t(k.field)].computed)
            f = formula::FieldRef{data_.fields[std::size_t(k.field)].table, data_.fields[std::size_t(k.field)].field};
        if (!f || k.descending)
            break;
        request.orderBy.push_back(*f);
    }
    // A kept connection whose database went away (a file restored by copy and
    // rename, a server restarted) is opened again once, as the data layer
    // reconnects its own; any other failure, or a second loss, is the report's.
    for (int intento = 0;; ++intento) {
        try {
            data_ = fetchRows(d, connection, arguments, request);
            break;
        } catch (const rt::Error &e) {
            const adodb::Errors &errors = connection.errors();
            const bool lost = !errors.empty() && errors.item(0).nativeError() == adodb::native::LostConnection;
            if (!lost || intento > 0)
                throw rt::Error(e.number(), withoutSecret(e.description(), input.logon->password), e.source());
        }
        connector.forget(*input.logon);
        try {
            connection.close();
        } catch (const rt::Error &) {
            // Already unusable: nothing to release but the handle.
        }
        connection = connector.connect(*input.logon);
    }

    // Alias fields, then the selection.
    std::vector<std::size_t> selected;
    std::size_t aliasFirst = fields.size() - d.fields.size();
    sourceWidth_ = aliasFirst;
    aliasRows_ = RowStore(aliases.size());
    std::vector<rt::Variant> computed(aliases.size(), rt::Variant::null());
    for (std::size_t r = 0; r < data_.rows.size(); ++r) {
        if ((r & 1023) == 0)
            runProgress(RunStage::Sorting, r, data_.rows.size());
        currentRow_ = NoRow;
        if (!aliases.empty()) {
            // Each alias sees the row's own fields and the aliases before
            // it; the later ones are still Null (the row's aliases are not
            // stored yet). One that nothing names stays Null.
            atRow(r);
            for (std::size_t a = 0; a < aliases.size(); ++a) {
                if (!data_.read.empty() && !data_.read[aliasFirst + a])
                    continue;
                std::fill(state_.begin(), state_.end(), 0);
                computed[a] = aliases[a]->evaluate(*this);
                rowValues_[aliasFirst + a] = computed[a];
                rowRead_[aliasFirst + a] = 1;
            }
            aliasRows_.append(computed);
            currentRow_ = NoRow;
        }
        atRow(r);
        if (selection->selects(*this) && !(exclude && exclude->selects(*this)))
            selected.push_back(r);
    }
    current_ = nullptr;
    currentRow_ = NoRow;
    leaveOutIgnoredGroups(selected);

    const std::size_t width = keys.size();
    const auto keyValue = [&](std::size_t key, std::size_t row) {
        return keys[key].expression ? evaluate(*keys[key].expression, row) : value(row, keys[key].field);
    };
    // The query sorts by the leading plain keys: when the rows came in the
    // report's order, one look at each neighbour settles it.
    if (!inOrder(selected, width, keyValue, [&](std::size_t key) { return keys[key].descending; })) {
        // Each sort key is ranked on its own, equal values sharing a rank;
        // the sort then compares small integers. Holding every row's key
        // values together took more memory than the packed rows themselves.
        std::vector<std::uint32_t> ranks(selected.size() * width);
        {
            std::vector<std::pair<rt::Variant, std::size_t>> column; // value, place in `selected`
            for (std::size_t i = 0; i < width; ++i) {
                column.clear();
                column.reserve(selected.size());
                for (std::size_t at = 0; at < selected.size(); ++at) {
                    if ((at & 1023) == 0)
                        runProgress(RunStage::Sorting);
                    column.emplace_back(keyValue(i, selected[at]), at);
                }
                // A key the rows already come ordered by (the first, when a
                // later one is an expression) is ranked in one pass.
                if (!rankInOrder(column, ranks, width, i)) {
                    std::stable_sort(column.begin(), column.end(),
                                     [](const auto &x, const auto &y) { return compareValues(x.first, y.first) < 0; });
                    rankInOrder(column, ranks, width, i);
                }
            }
        }
        std::vector<std::size_t> places(selected.size());
        for (std::size_t at = 0; at < places.size(); ++at)
            places[at] = at;
        // A million rows take a million comparisons many times over: the
        // notice hears from the sort now and then, not at each one.
        std::size_t comparisons = 0;
        std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) {
            if ((++comparisons & 0xFFFF) == 0)
                runProgress(RunStage::Sorting);
            for (std::size_t i = 0; i < width; ++i) {
                const std::uint32_t x = ranks[a * width + i], y = ranks[b * width + i];
                if (x != y)
                    return keys[i].descending ? x > y : x < y;
            }
            return false;
        });
        for (std::size_t &at : places)
            at = selected[at];
        selected = std::move(places);
    }
    order_ = std::move(selected);
}

PreparedReport::~PreparedReport() = default;

void PreparedReport::leaveOutIgnoredGroups(std::vector<std::size_t> &selected) const
{
    std::vector<std::shared_ptr<formula::BoundExpression>> keys;
    for (int g : activeGroups_) {
        const Group &group = definition_.groups[std::size_t(g)];
        keys.push_back(bind(group.key, "a group key"));
        if (rt::Trim(group.ignoreWithin).empty())
            continue;
        // A group is its key and the keys of the groups around it.
        const auto lessKeys = [](const std::vector<rt::Variant> &a, const std::vector<rt::Variant> &b) {
            for (std::size_t i = 0; i < a.size(); ++i)
                if (const int c = compareValues(a[i], b[i]); c != 0)
                    return c < 0;
            return false;
        };
        const auto balance = bind(group.balance, "a group's balance");
        const rt::Variant range = evaluateConstant(*bind(group.ignoreWithin, "a group's range"));
        if (range.isNull() || range.isEmpty())
            continue;
        const rt::Currency limit = range.toCurrency();
        std::map<std::vector<rt::Variant>, rt::Currency, decltype(lessKeys)> sums(lessKeys);
        std::vector<std::vector<rt::Variant>> groupOf(selected.size());
        for (std::size_t at = 0; at < selected.size(); ++at) {
            for (const auto &k : keys)
                groupOf[at].push_back(evaluate(*k, selected[at]));
            rt::Currency &sum = sums[groupOf[at]];
            const rt::Variant v = evaluate(*balance, selected[at]);
            if (!v.isNull() && !v.isEmpty())
                sum += v.toCurrency();
        }
        std::vector<std::size_t> kept;
        for (std::size_t at = 0; at < selected.size(); ++at) {
            const rt::Currency sum = sums[groupOf[at]];
            if ((sum < rt::Currency() ? -sum : sum) > limit)
                kept.push_back(selected[at]);
        }
        selected = std::move(kept);
    }
    current_ = nullptr;
    currentRow_ = NoRow;
}

void PreparedReport::resolveFormulas(const std::map<int, std::string> *slots)
{
    // The highest slot naming a formula wins; slots that name no formula of
    // this report, or fields it lacks, were left by another report.
    std::vector<std::optional<formula::FormulaAssignment>> chosen(formulas_.size());
    if (slots)
        for (const auto &[slot, text] : *slots) {
            if (rt::Trim(text).empty())
                continue;
            auto eq = text.find('=');
            if (eq == std::string::npos)
                formula::parseFormulaText(text); // raises the malformed-text error
            int index = formulaIndex(rt::Trim(std::string_view(text).substr(0, eq)));
            if (index < 0)
                continue;
            auto assignment = formula::parseFormulaText(text);
            if (!assignment)
                continue;
            bool stale = false;
            if (assignment->expression) {
                for (const formula::FieldRef &f : assignment->expression->fields())
                    stale = stale || data_.indexOf(f) < 0;
                for (const std::string &name : assignment->expression->formulas())
                    stale = stale || formulaIndex(name) < 0;
            }
            if (!stale)
                chosen[std::size_t(index)] = std::move(assignment);
        }

    for (std::size_t i = 0; i < formulas_.size(); ++i) {
        FormulaEntry &f = formulas_[i];
        const auto &c = chosen[i];
        if (c && c->kind == formula::FormulaAssignment::Kind::Text) {
            f.constant = rt::Variant(c->text);
            continue;
        }
        std::shared_ptr<const formula::Expression> e;
        if (c && c->kind == formula::FormulaAssignment::Kind::Expression)
            e = c->expression;
        else {
            auto def = std::find_if(definition_.formulas.begin(), definition_.formulas.end(),
                                    [&](const FormulaField &ff) { return sameName(ff.name, f.name); });
            if (def == definition_.formulas.end() || rt::Trim(def->expression).empty()) {
                if (!f.constant)
                    f.constant = rt::Variant(std::string());
                continue;
            }
            e = formula::Expression::parse(def->expression);
        }
        f.constant.reset();
        f.bound = std::make_unique<formula::BoundExpression>(e, static_cast<const formula::Columns &>(*this));
    }
}

std::shared_ptr<formula::BoundExpression> PreparedReport::bind(const std::string &text, const std::string &where) const
{
    try {
        return std::make_shared<formula::BoundExpression>(formula::Expression::parse(text),
                                                          static_cast<const formula::Columns &>(*this));
    } catch (const rt::Error &e) {
        throw rt::Error(e.number(), e.description() + " (" + where + ")", e.source());
    }
}

void PreparedReport::at(const std::vector<rt::Variant> &row) const
{
    if (current_ == &row)
        return;
    current_ = &row;
    currentRow_ = NoRow;
    std::fill(state_.begin(), state_.end(), 0);
}

void PreparedReport::atRow(std::size_t row) const
{
    if (!current_ && currentRow_ == row)
        return;
    current_ = nullptr;
    currentRow_ = row;
    std::fill(state_.begin(), state_.end(), 0);
    rowValues_.resize(data_.fields.size());
    rowRead_.assign(data_.fields.size(), 0);
    data_.rows.positions(row, rowPositions_);
    if (aliasRows_.width() > 0 && row < aliasRows_.size()) {
        aliasRows_.positions(row, aliasPositions_);
        rowPositions_.insert(rowPositions_.end(), aliasPositions_.begin(), aliasPositions_.end());
    }
}

rt::Variant PreparedReport::value(std::size_t row, int field) const
{
    const auto f = std::size_t(field);
    return f < sourceWidth_ ? data_.rows.value(row, f) : aliasRows_.value(row, f - sourceWidth_);
}

rt::Variant PreparedReport::evaluate(const formula::BoundExpression &e, std::size_t row) const
{
    atRow(row);
    return e.evaluate(*this);
}

bool PreparedReport::selects(const formula::BoundExpression &e, std::size_t row) const
{
    atRow(row);
    return e.selects(*this);
}

rt::Variant PreparedReport::evaluateConstant(const formula::BoundExpression &e) const
{
    current_ = nullptr;
    at(nullRow_);
    rt::Variant v = e.evaluate(*this);
    current_ = nullptr;
    return v;
}

bool PreparedReport::holds(const std::string &condition, const std::string &where) const
{
    if (rt::Trim(condition).empty())
        return true;
    auto e = bind(condition, where);
    current_ = nullptr;
    at(nullRow_);
    bool result = e->selects(*this);
    current_ = nullptr;
    return result;
}

rt::Variant PreparedReport::formulaValue(const std::string &name) const
{
    int index = formulaIndex(name);
    if (index < 0)
        return {};
    current_ = nullptr;
    at(nullRow_);
    rt::Variant v = formula(index);
    current_ = nullptr;
    return v;
}

int PreparedReport::fieldIndex(const formula::FieldRef &field) const
{
    const int index = data_.indexOf(field);
    // Every text a run binds names its fields where fieldsNamed looks; one
    // that did not would read Null where the database has a value.
    if (index >= 0 && !data_.read.empty() && !data_.read[std::size_t(index)])
        throw engineError(errnum::DefinitionInvalid, "El reporte \"" + definition_.path + "\" no leyó el campo {" +
                                                         field.table + "." + field.field + "}");
    return index;
}

int PreparedReport::formulaIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < formulas_.size(); ++i)
        if (sameName(formulas_[i].name, name))
            return int(i);
    return -1;
}

const rt::Variant &PreparedReport::field(int index) const
{
    const auto i = std::size_t(index);
    if (current_)
        return (*current_)[i];
    if (currentRow_ == NoRow)
        return nullRow_[i];
    if (!rowRead_[i]) {
        if (i >= rowPositions_.size())
            return nullRow_[i];
        rowValues_[i] = RowStore::valueAt(rowPositions_[i]);
        rowRead_[i] = 1;
    }
    return rowValues_[i];
}

const rt::Variant &PreparedReport::formula(int index) const
{
    const FormulaEntry &f = formulas_[std::size_t(index)];
    if (f.constant)
        return *f.constant;
    char &state = state_[std::size_t(index)];
    if (state == 2)
        return cache_[std::size_t(index)];
    if (state == 1)
        throw engineError(errnum::FormulaCycle, "La fórmula {@" + f.name + "} necesita su propio valor");
    state = 1;
    try {
        cache_[std::size_t(index)] = f.bound->evaluate(*this);
    } catch (...) {
        state = 0;
        throw;
    }
    state = 2;
    return cache_[std::size_t(index)];
}

} // namespace report
