// Laying a prepared report out: group headers, detail lines, group and grand
// totals, summaries and subreports as one stream of body lines, cut into
// pages as they come, with the page header and the column headings repeated
// on each. Each page goes to the spool as soon as it is full, its texts
// measured on the way for the column widths; "Página n de m" is filled in
// when a page is read back, once the count is known.
#include "platform/report/report_runner.h"

#include "platform/errors/error.h"
#include "platform/report/data_connector.h"
#include "platform/report/display_text.h"
#include "platform/report/engine_errors.h"
#include "platform/report/formula/field_ref.h"
#include "platform/report/page_fit.h"
#include "platform/report/page_spool.h"
#include "platform/report/prepared_report.h"
#include "platform/report/report_flow.h"
#include "platform/report/run_progress.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace report {
namespace {

using formula::BoundExpression;

constexpr int PageHeaderRows = 4;

struct BodyLine
{
    Line line;
    bool breakBefore = false;
    bool repeat = false; // a group header shown again on each page its group goes on to
};

// One total of one column over a group or the report. Amounts stay exact
// (Currency) unless a double took part.
class Aggregator
{
public:
    explicit Aggregator(Aggregate kind = Aggregate::None) : kind_(kind) {}

    void add(const rt::Variant &v)
    {
        if (kind_ == Aggregate::None || v.isNull() || v.isEmpty())
            return;
        ++count_;
        if (kind_ == Aggregate::Sum) {
            if (v.type() == rt::VarType::Double || v.type() == rt::VarType::Single) {
                real_ += v.toDouble();
                anyReal_ = true;
            } else if (v.isNumericType() || v.isNumeric()) {
                exact_ = exact_ + v.toCurrency();
            }
            return;
        }
        if (kind_ == Aggregate::Min || kind_ == Aggregate::Max) {
            if (!has_ || (kind_ == Aggregate::Min ? compareValues(v, best_) < 0 : compareValues(v, best_) > 0))
                best_ = v;
            has_ = true;
        }
    }

    rt::Variant value() const
    {
        switch (kind_) {
        case Aggregate::Sum:
            return anyReal_ ? rt::Variant(real_ + exact_.toDouble()) : rt::Variant(exact_);
        case Aggregate::Count:
            return std::int32_t(count_);
        case Aggregate::Min:
        case Aggregate::Max:
            return has_ ? best_ : rt::Variant::null();
        default:
            return {};
        }
    }

private:
    Aggregate kind_;
    rt::Currency exact_;
    double real_ = 0;
    bool anyReal_ = false;
    long count_ = 0;
    bool has_ = false;
    rt::Variant best_;
};

struct BoundTable
{
    std::vector<Column> columns;
    std::vector<std::shared_ptr<BoundExpression>> values;
    int layout = 0;
    bool anyTotal = false;
};

struct LinkedSubreport
{
    const Subreport *spec = nullptr;
    std::unique_ptr<PreparedReport> report;
    BoundTable table;
    std::vector<int> mainFields; // link fields of the main report
    std::unordered_map<std::string, std::vector<std::size_t>> byKey;
};

PrepareInput prepareInput(const RunSettings &settings, const std::string &selection)
{
    PrepareInput in;
    in.selection = selection;
    in.logon = &settings.main.logon;
    in.formulaSlots = &settings.formulas;
    in.orderSlots = &settings.order;
    in.procedureSlots = &settings.procedureParameters;
    return in;
}

// Cuts the body lines into pages as they come and hands each full page to
// the spool: only the page being filled is held.
class Paginator
{
public:
    Paginator(RenderedDocument &doc, PageSpool &spool, ColumnFit *fit) : doc_(doc), spool_(spool), fit_(fit) {}

    void add(BodyLine b)
    {
        if (!started_) {
            newPage();
            started_ = true;
        }
        const int bodyRows = std::max(1, doc_.linesPerPage - PageHeaderRows - 1);
        if ((b.breakBefore && used_ > 0) || used_ >= bodyRows) {
            const bool continues = !b.breakBefore;
            // Headings never stay alone at a page's foot: a group's header,
            // a subreport's or summary's title and headings go over with the
            // line they head, as if the page had ended before them.
            std::vector<Line> carried;
            if (continues && captionsFrom_ > bodyFrom_) {
                const auto from = page_.lines.begin() + std::ptrdiff_t(captionsFrom_);
                carried.assign(std::make_move_iterator(from), std::make_move_iterator(page_.lines.end()));
                page_.lines.erase(from, page_.lines.end());
            }
            newPage();
            const Line &first = carried.empty() ? b.line : carried.front();
            if (continues && first.kind != LineKind::GroupHeader)
                for (const Line *h : open_.kept())
                    if (used_ + 1 < bodyRows) {
                        Line again = *h;
                        again.texts.at(0) += " (continuación)";
                        page_.lines.push_back(std::move(again));
                        ++used_;
                    }
            bodyFrom_ = captionsFrom_ = page_.lines.size();
            for (Line &l : carried) {
                page_.lines.push_back(std::move(l));
                ++used_;
            }
        }
        open_.place(b.line, b.repeat);
        if (!isCaption(b.line.kind))
            captionsFrom_ = page_.lines.size() + 1;
        page_.lines.push_back(std::move(b.line));
        ++used_;
    }

    // Hands over the last page (a report without lines still has one).
    void finish()
    {
        if (!started_)
            newPage();
        flush();
    }

private:
    static bool isCaption(LineKind k)
    {
        return k == LineKind::GroupHeader || k == LineKind::Title || k == LineKind::Headings;
    }

    void flush()
    {
        if (page_.lines.empty())
            return;
        if (fit_)
            for (const Line &line : page_.lines)
                fit_->measure(line);
        spool_.append(page_);
        page_.lines.clear();
    }

    void newPage()
    {
        flush();
        used_ = 0;
        Line header;
        header.kind = LineKind::PageHeader;
        page_.lines.push_back(std::move(header));
        Line headings;
        headings.kind = LineKind::Headings;
        for (const ColumnLayout &c : doc_.layouts[0].columns)
            headings.texts.push_back(c.heading);
        page_.lines.push_back(std::move(headings));
        bodyFrom_ = captionsFrom_ = page_.lines.size();
    }

    RenderedDocument &doc_;
    PageSpool &spool_;
    ColumnFit *fit_;
    Page page_;
    bool started_ = false;
    int used_ = 0;
    // Where the page's own lines start (after its header, its headings and
    // the headers shown again), and where the headings they end with start
    // (the end of the page when they end with another line).
    std::size_t bodyFrom_ = 0, captionsFrom_ = 0;
    // The main table's groups still open; the headers of those that repeat
    // are shown again when their group goes on over a page break.
    OpenGroups open_;
};

class Renderer
{
public:
    Renderer(RenderedDocument &doc, const RunSettings &settings, DataConnector &connector, Paginator &pages)
        : doc_(doc), settings_(settings), connector_(connector), pages_(pages)
    {
    }

    void renderMain(const PreparedReport &main)
    {
        BoundTable table = bindTable(main, main.definition().columns, "a column");
        prepareSubreports(main);
        prepareBroughtForward(main, table);
        leaveOutEmptySections(main, table);

        for (LinkedSubreport &s : subs_)
            if (s.spec->placement == Subreport::Placement::ReportHeader)
                renderSubreport(s, nullptr, 0, 0);
        renderTable(main, main.rows(), table, 0, true);
        for (LinkedSubreport &s : subs_)
            if (s.spec->placement == Subreport::Placement::ReportFooter)
                renderSubreport(s, nullptr, 0, 0);
        for (std::size_t i = 0; i < main.definition().summaries.size(); ++i)
            renderSummary(main, main.definition().summaries[i], i);
    }

    int addLayout(const std::vector<Column> &columns)
    {
        Layout l;
        for (const Column &c : columns) {
            ColumnLayout cl;
            cl.heading = c.heading;
            cl.width = c.width;
            cl.align = c.align == Align::Right    ? ColumnLayout::Align::Right
                       : c.align == Align::Center ? ColumnLayout::Align::Center
                                                  : ColumnLayout::Align::Left;
            cl.whole = c.whole;
            l.columns.push_back(cl);
        }
        doc_.layouts.push_back(std::move(l));
        return int(doc_.layouts.size()) - 1;
    }

private:
    BoundTable bindTable(const PreparedReport &r, const std::vector<Column> &columns, const std::string &what)
    {
        BoundTable t;
        t.columns = columns;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            t.values.push_back(r.bind(columns[i].value, what + " \"" + columns[i].heading + "\""));
            t.anyTotal = t.anyTotal || columns[i].total != Aggregate::None;
        }
        t.layout = addLayout(columns);
        return t;
    }

    void emit(LineKind kind, int layout, int level, std::vector<std::string> texts, std::vector<rt::Variant> values,
              bool breakBefore = false, bool repeat = false)
    {
        BodyLine b;
        b.line.kind = kind;
        b.line.layout = layout;
        b.line.level = level;
        b.line.texts = std::move(texts);
        b.line.values = std::move(values);
        b.breakBefore = breakBefore;
        b.repeat = repeat;
        pages_.add(std::move(b));
    }

    void emitHeadings(const BoundTable &t)
    {
        std::vector<std::string> texts;
        for (const Column &c : t.columns)
            texts.push_back(c.heading);
        emit(LineKind::Headings, t.layout, 0, std::move(texts), {});
    }

    // A group's totals carry its key's text as the label's value where the
    // label shows it ("Total 110301001 ..."): the account code or voucher
    // number that the page prints whole, though the name after it may be cut.
    void emitTotals(LineKind kind, const BoundTable &t, const std::vector<Aggregator> &aggs, const std::string &label,
                    int level, const rt::Variant &key = {})
    {
        std::vector<std::string> texts(t.columns.size());
        std::vector<rt::Variant> values(t.columns.size());
        bool labelled = false;
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            if (t.columns[c].total == Aggregate::None) {
                if (!labelled) {
                    texts[c] = label;
                    labelled = true;
                    if (std::string shown = rt::Trim(display(key, {}));
                        !shown.empty() && label.find(shown) != std::string::npos)
                        values[c] = rt::Variant(std::move(shown));
                }
                continue;
            }
            values[c] = aggs[c].value();
            texts[c] = display(values[c], t.columns[c].total == Aggregate::Count ? std::string() : t.columns[c].format);
        }
        emit(kind, t.layout, level, std::move(texts), std::move(values));
    }

    // A collapsed group's line as a detail line (`asDetail`): the group's
    // first row in the columns without a total, its totals in the others.
    void emitGroupAsDetail(const PreparedReport &r, const BoundTable &t, const std::vector<Aggregator> &aggs,
                           std::size_t row, int level)
    {
        std::vector<std::string> texts(t.columns.size());
        std::vector<rt::Variant> values(t.columns.size());
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            const Aggregate total = t.columns[c].total;
            values[c] = total == Aggregate::None ? r.evaluate(*t.values[c], row) : aggs[c].value();
            texts[c] = display(values[c], total == Aggregate::Count ? std::string() : t.columns[c].format);
        }
        emit(LineKind::Detail, t.layout, level, std::move(texts), std::move(values));
    }

    static std::vector<Aggregator> freshTotals(const BoundTable &t)
    {
        std::vector<Aggregator> out;
        for (const Column &c : t.columns)
            out.emplace_back(c.total);
        return out;
    }

    // Rows of one table with its groups, totals and (for the main report)
    // the subreports placed in group footers.
    void renderTable(const PreparedReport &r, const std::vector<std::size_t> &rows, const BoundTable &t, int baseLevel,
                     bool isMain)
    {
        const Definition &d = r.definition();
        const std::vector<int> &groups = r.activeGroups();
        std::vector<std::shared_ptr<BoundExpression>> keys, headers, footers;
        for (int g : groups) {
            const Group &gr = d.groups[std::size_t(g)];
            keys.push_back(r.bind(gr.key, "a group key"));
            headers.push_back(rt::Trim(gr.header).empty() ? nullptr : r.bind(gr.header, "a group header"));
            footers.push_back(rt::Trim(gr.footer).empty() ? nullptr : r.bind(gr.footer, "a group footer"));
        }
        auto suppress = rt::Trim(d.suppress).empty() ? nullptr : r.bind(d.suppress, "the detail suppression");
        const bool collapsed = !groups.empty() && d.groups[std::size_t(groups.back())].collapsed;
        const bool asDetail = collapsed && d.groups[std::size_t(groups.back())].asDetail;

        const std::size_t levels = groups.size();
        std::vector<std::vector<Aggregator>> totals(levels + 1, freshTotals(t));
        std::vector<rt::Variant> running(t.columns.size()), runningGroup(t.columns.size());
        std::vector<rt::Variant> current(levels);
        std::vector<std::string> headerText(levels), footerText(levels);
        std::vector<std::size_t> firstRow(levels);
        bool any = false;
        bool firstBreak = true;

        // A section that only brings a balance forward (its account moved
        // nothing in the period) is opened from a row before the period.
        std::vector<char> broughtOnly(levels, 0);
        auto close = [&](std::size_t from) {
            for (std::size_t g = levels; g-- > from;) {
                if (asDetail && g + 1 == levels && !broughtOnly[g])
                    emitGroupAsDetail(r, t, totals[g], firstRow[g], baseLevel + int(g));
                else
                    emitTotals(LineKind::GroupFooter, t, totals[g], footerText[g], baseLevel + int(g), current[g]);
                totals[g] = freshTotals(t);
                if (isMain && !broughtOnly[g])
                    for (LinkedSubreport &s : subs_)
                        if (s.spec->placement == Subreport::Placement::GroupFooter && s.spec->group == groups[g])
                            renderSubreport(s, &r, firstRow[g], baseLevel + int(g) + 1);
            }
        };
        // Opens the levels from `changed` in, the innermost with its balance
        // brought forward; `texts(g)` gives a level's header and footer.
        auto open = [&](std::size_t changed, const std::vector<rt::Variant> &keyNow, std::size_t row, bool onlyForward,
                        const std::function<std::pair<std::string, std::string>(std::size_t)> &texts) {
            for (std::size_t g = changed; g < levels; ++g) {
                current[g] = keyNow[g];
                firstRow[g] = row;
                broughtOnly[g] = onlyForward;
                std::tie(headerText[g], footerText[g]) = texts(g);
                bool pageBreak = d.groups[std::size_t(groups[g])].pageBreak && isMain;
                if (!(collapsed && g + 1 == levels)) {
                    emit(LineKind::GroupHeader, t.layout, baseLevel + int(g), {headerText[g]}, {keyNow[g]},
                         pageBreak && !firstBreak, isMain && d.groups[std::size_t(groups[g])].repeatHeader);
                }
                if (pageBreak)
                    firstBreak = false;
                if (g + 1 == levels) {
                    std::fill(runningGroup.begin(), runningGroup.end(), rt::Variant());
                    if (isMain && forward_) {
                        runningGroup = opening(t, keyNow);
                        std::vector<std::string> line(t.columns.size());
                        for (std::size_t c = 0; c < t.columns.size(); ++c)
                            line[c] = display(runningGroup[c], t.columns[c].format);
                        if (!line.empty())
                            line[0] = forward_->label;
                        emit(LineKind::BroughtForward, t.layout, baseLevel + int(levels), std::move(line),
                             runningGroup);
                    }
                }
            }
        };
        auto changedLevel = [&](const std::vector<rt::Variant> &keyNow) {
            for (std::size_t g = 0; g < levels; ++g)
                if (!any || compareValues(keyNow[g], current[g]) != 0)
                    return g;
            return levels;
        };
        // The sections that only bring a balance forward and sort before
        // `keyNow` (all that are left, without one).
        std::size_t nextForward = 0;
        auto openForwardOnly = [&](const std::vector<rt::Variant> *keyNow) {
            if (!isMain)
                return;
            for (; nextForward < forwardOnly_.size(); ++nextForward) {
                const ForwardOnly &f = forwardOnly_[nextForward];
                if (keyNow && compareKeys(f.keys, *keyNow) >= 0)
                    break;
                const std::size_t changed = changedLevel(f.keys);
                if (any && changed < levels)
                    close(changed);
                open(changed, f.keys, f.row, true, [&](std::size_t g) { return f.texts[g]; });
                any = true;
            }
        };

        for (std::size_t done = 0; done < rows.size(); ++done) {
            const std::size_t row = rows[done];
            if (isMain && (done & 255) == 0)
                runProgress(RunStage::Pages, done, rows.size());
            std::vector<rt::Variant> keyNow(levels);
            for (std::size_t g = 0; g < levels; ++g)
                keyNow[g] = r.evaluate(*keys[g], row);
            if (isMain && forward_ && levels > 0 && !leftOut_.empty() && leftOut_.count(sectionOfRow(keyNow)))
                continue;
            openForwardOnly(&keyNow);
            const std::size_t changed = changedLevel(keyNow);
            if (any && changed < levels)
                close(changed);
            // An outer group opened for a balance brought forward alone now has rows of its own.
            for (std::size_t g = 0; g < changed && g < levels; ++g)
                if (broughtOnly[g]) {
                    broughtOnly[g] = 0;
                    firstRow[g] = row;
                }
            open(changed, keyNow, row, false, [&](std::size_t g) {
                std::string header = display(headers[g] ? r.evaluate(*headers[g], row) : keyNow[g], {});
                std::string footer = footers[g]                     ? display(r.evaluate(*footers[g], row), {})
                                     : collapsed && g + 1 == levels ? header
                                                                    : "Total " + header;
                return std::make_pair(std::move(header), std::move(footer));
            });
            if (levels > 0 && changed == levels && !any)
                std::fill(runningGroup.begin(), runningGroup.end(), rt::Variant());
            any = true;

            std::vector<rt::Variant> values(t.columns.size());
            std::vector<std::string> texts(t.columns.size());
            for (std::size_t c = 0; c < t.columns.size(); ++c) {
                rt::Variant v = r.evaluate(*t.values[c], row);
                // An amount the column sums reads 0,00 on its line as in its
                // total, not blank on the line and 0,00 below it.
                if (t.columns[c].total == Aggregate::Sum && (v.isNull() || v.isEmpty()))
                    v = rt::Currency();
                for (auto &level : totals)
                    level[c].add(v);
                if (t.columns[c].running != Column::Running::None) {
                    rt::Variant &acc = t.columns[c].running == Column::Running::Group ? runningGroup[c] : running[c];
                    Aggregator sum(Aggregate::Sum);
                    sum.add(acc);
                    sum.add(v);
                    acc = sum.value();
                    v = acc;
                }
                texts[c] = display(v, t.columns[c].format);
                values[c] = std::move(v);
            }
            if (collapsed || (suppress && r.selects(*suppress, row)))
                continue;
            emit(LineKind::Detail, t.layout, baseLevel + int(levels), std::move(texts), std::move(values));
        }
        openForwardOnly(nullptr);
        if (any)
            close(0);
        if (t.anyTotal)
            emitTotals(LineKind::ReportFooter, t, totals[levels], isMain ? "Total general" : "Total", baseLevel);
    }

    // Per section of the innermost group (by its key): the sums of the
    // running-group columns over the earlier rows, or the closing balance
    // and the sums of the section's own rows.
    void prepareBroughtForward(const PreparedReport &main, const BoundTable &t)
    {
        const Definition &d = main.definition();
        if (!d.broughtForward || main.activeGroups().empty())
            return;
        forward_ = &*d.broughtForward;
        // A section is the innermost group within its outer ones: keyed by every level.
        auto sectionKey = [&](const PreparedReport &r) {
            std::vector<std::shared_ptr<BoundExpression>> keys;
            for (int g : r.activeGroups())
                keys.push_back(r.bind(d.groups[std::size_t(g)].key, "a group key"));
            return [&r, keys](std::size_t row) {
                std::string k;
                for (const auto &e : keys)
                    k += matchKey(r.evaluate(*e, row)) + "|";
                return k;
            };
        };
        auto sums = [&](const PreparedReport &r, const std::vector<std::size_t> &rows) {
            std::unordered_map<std::string, std::vector<Aggregator>> out;
            auto key = sectionKey(r);
            std::vector<std::shared_ptr<BoundExpression>> values;
            for (const Column &c : t.columns)
                values.push_back(c.running == Column::Running::Group ? r.bind(c.value, "a column") : nullptr);
            for (std::size_t row : rows) {
                auto [it, fresh] = out.try_emplace(key(row));
                if (fresh)
                    it->second.assign(t.columns.size(), Aggregator(Aggregate::Sum));
                for (std::size_t c = 0; c < values.size(); ++c)
                    if (values[c])
                        it->second[c].add(r.evaluate(*values[c], row));
            }
            return out;
        };
        // The opening balance as the data hold it: read on the first of the
        // section's rows that carries one (the work table writes it on every
        // row of the account, its balance row included).
        if (!rt::Trim(forward_->opening).empty()) {
            auto key = sectionKey(main);
            auto opening = main.bind(forward_->opening, "the opening balance");
            for (std::size_t row : main.rows()) {
                rt::Variant v = main.evaluate(*opening, row);
                if (!v.isNull() && !v.isEmpty())
                    opening_.try_emplace(key(row), std::move(v));
            }
            return;
        }
        if (!rt::Trim(forward_->closing).empty()) {
            sectionSums_ = sums(main, main.rows());
            auto key = sectionKey(main);
            auto closing = main.bind(forward_->closing, "the closing balance");
            // Read on each section's first row.
            for (std::size_t row : main.rows())
                if (auto [it, fresh] = closing_.try_emplace(key(row)); fresh)
                    it->second = main.evaluate(*closing, row);
            return;
        }
        std::optional<std::string> before = selectionBefore(settings_.main.selection, forward_->date);
        if (!before)
            return; // the period starts with the ledger: nothing is brought forward
        PreparedReport earlier(d, prepareInput(settings_, *before), connector_);
        earlierSums_ = sums(earlier, earlier.rows());

        // A balance brought forward where nothing moved in the period still
        // makes a section: a page without it would read as if nothing were
        // owed. Its heading is read on one of its rows before the period.
        std::unordered_set<std::string> inPeriod;
        auto mainKey = sectionKey(main);
        for (std::size_t row : main.rows())
            inPeriod.insert(mainKey(row));
        std::vector<std::shared_ptr<BoundExpression>> keys, headers, footers;
        for (int g : earlier.activeGroups()) {
            const Group &gr = d.groups[std::size_t(g)];
            keys.push_back(earlier.bind(gr.key, "a group key"));
            headers.push_back(rt::Trim(gr.header).empty() ? nullptr : earlier.bind(gr.header, "a group header"));
            footers.push_back(rt::Trim(gr.footer).empty() ? nullptr : earlier.bind(gr.footer, "a group footer"));
        }
        const bool collapsed = d.groups[std::size_t(earlier.activeGroups().back())].collapsed;
        auto earlierKey = sectionKey(earlier);
        std::unordered_set<std::string> seen;
        for (std::size_t row : earlier.rows()) {
            const std::string k = earlierKey(row);
            if (inPeriod.count(k) || !seen.insert(k).second || !owes(t, k))
                continue;
            ForwardOnly f;
            for (std::size_t g = 0; g < keys.size(); ++g) {
                f.keys.push_back(earlier.evaluate(*keys[g], row));
                std::string header = display(headers[g] ? earlier.evaluate(*headers[g], row) : f.keys[g], {});
                std::string footer = footers[g] ? display(earlier.evaluate(*footers[g], row), {})
                                     : collapsed && g + 1 == keys.size() ? header
                                                                         : "Total " + header;
                f.texts.emplace_back(std::move(header), std::move(footer));
            }
            forwardOnly_.push_back(std::move(f));
        }
        std::stable_sort(forwardOnly_.begin(), forwardOnly_.end(),
                         [](const ForwardOnly &a, const ForwardOnly &b) { return compareKeys(a.keys, b.keys) < 0; });
    }

    // Sections whose every line is hidden and that bring nothing forward
    // are left out, as an account that neither moved nor owes anything.
    void leaveOutEmptySections(const PreparedReport &main, const BoundTable &t)
    {
        const Definition &d = main.definition();
        if (!forward_)
            return;
        auto suppress = rt::Trim(d.suppress).empty() ? nullptr : main.bind(d.suppress, "the detail suppression");
        std::vector<std::shared_ptr<BoundExpression>> keys;
        for (int g : main.activeGroups())
            keys.push_back(main.bind(d.groups[std::size_t(g)].key, "a group key"));
        std::unordered_map<std::string, bool> shown;
        for (std::size_t row : main.rows()) {
            std::vector<rt::Variant> k;
            for (const auto &e : keys)
                k.push_back(main.evaluate(*e, row));
            bool &any = shown[sectionOfRow(k)];
            any = any || !suppress || !main.selects(*suppress, row);
        }
        for (const auto &[k, any] : shown)
            if (!any && !owes(t, k))
                leftOut_.insert(k);
    }

    // Whether the section brings a balance other than zero forward.
    bool owes(const BoundTable &t, const std::string &section) const
    {
        for (const rt::Variant &v : openingAt(t, section))
            if (!v.isEmpty() && !v.isNull() && v.toCurrency() != rt::Currency())
                return true;
        return false;
    }

    static std::string sectionOf(const std::vector<rt::Variant> &keys)
    {
        std::string k;
        for (const rt::Variant &v : keys)
            k += matchKey(v) + "|";
        return k;
    }

    // The same for rows in the report's order, where a section's rows come
    // one after the other: the last keys' section is kept while the keys are
    // the same texts byte for byte (any other kind of key is worked out).
    const std::string &sectionOfRow(const std::vector<rt::Variant> &keys)
    {
        const auto sameText = [](const rt::Variant &a, const rt::Variant &b) {
            return a.isString() && b.isString() && a.str() == b.str();
        };
        if (keys.size() != lastKeys_.size() || !std::equal(keys.begin(), keys.end(), lastKeys_.begin(), sameText)) {
            lastSection_ = sectionOf(keys);
            lastKeys_ = keys;
        }
        return lastSection_;
    }

    static int compareKeys(const std::vector<rt::Variant> &a, const std::vector<rt::Variant> &b)
    {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (int c = compareValues(a[i], b[i]); c != 0)
                return c;
        return 0;
    }

    // The opening balance of the section whose group keys are `keys`, per
    // column (Empty where the column has no running group sum).
    std::vector<rt::Variant> opening(const BoundTable &t, const std::vector<rt::Variant> &keys) const
    {
        return openingAt(t, sectionOf(keys));
    }

    std::vector<rt::Variant> openingAt(const BoundTable &t, const std::string &k) const
    {
        std::vector<rt::Variant> out(t.columns.size());
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            if (t.columns[c].running != Column::Running::Group)
                continue;
            rt::Currency v;
            if (!rt::Trim(forward_->opening).empty()) {
                if (auto o = opening_.find(k); o != opening_.end())
                    v = o->second.toCurrency();
            } else if (!rt::Trim(forward_->closing).empty()) {
                auto cl = closing_.find(k);
                auto sm = sectionSums_.find(k);
                if (cl != closing_.end() && !cl->second.isNull() && !cl->second.isEmpty())
                    v = cl->second.toCurrency();
                if (sm != sectionSums_.end())
                    v = v - sm->second[c].value().toCurrency();
            } else if (auto e = earlierSums_.find(k); e != earlierSums_.end()) {
                v = e->second[c].value().toCurrency();
            }
            out[c] = v;
        }
        return out;
    }

    void prepareSubreports(const PreparedReport &main)
    {
        namespace fs = std::filesystem;
        const Definition &d = main.definition();
        std::string folder = fs::path(d.path).parent_path().string();
        for (const Subreport &spec : d.subreports) {
            if (!main.holds(spec.when, "the condition of subreport " + spec.name))
                continue;
            LinkedSubreport s;
            s.spec = &spec;
            const TargetSettings *own = nullptr;
            auto it = settings_.subreports.find(rt::UCase(spec.name));
            if (it != settings_.subreports.end())
                own = &it->second;
            PrepareInput in;
            in.selection = own ? own->selection : std::string();
            in.logon = own && !own->logon.empty() ? &own->logon : &settings_.main.logon;
            in.procedureSlots = &settings_.procedureParameters;
            for (const JoinPair &link : spec.links)
                in.alsoRead.push_back("{" + link.second + "}");
            Definition sd = loadDefinition((fs::path(folder) / platform_local(spec.file)).string());
            s.report = std::make_unique<PreparedReport>(std::move(sd), in, connector_);
            s.table = bindTable(*s.report, s.report->definition().columns, "a column of subreport " + spec.name);
            if (spec.placement == Subreport::Placement::GroupFooter) {
                std::vector<int> subFields;
                for (const JoinPair &link : spec.links) {
                    int m = main.data().indexOf(fieldRef(link.first));
                    int f = s.report->data().indexOf(fieldRef(link.second));
                    if (m < 0 || f < 0)
                        throw engineError(errnum::DefinitionInvalid, "El subreporte " + spec.name +
                                                                         " está vinculado por un campo que no tiene: " +
                                                                         (m < 0 ? link.first : link.second));
                    s.mainFields.push_back(m);
                    subFields.push_back(f);
                }
                for (std::size_t row : s.report->rows()) {
                    std::string k;
                    for (int f : subFields)
                        k += matchKey(s.report->value(row, f)) + "|";
                    s.byKey[k].push_back(row);
                }
            }
            subs_.push_back(std::move(s));
        }
    }

    static std::string platform_local(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    static formula::FieldRef fieldRef(std::string name)
    {
        name = rt::Trim(name);
        if (!name.empty() && name.front() == '{')
            name.erase(0, 1);
        if (!name.empty() && name.back() == '}')
            name.pop_back();
        auto dot = name.find('.');
        if (dot == std::string::npos)
            return {name, {}};
        return {rt::Trim(name.substr(0, dot)), rt::Trim(name.substr(dot + 1))};
    }

    // `main` and its row `mainRow` pick the rows linked to them; none: every row.
    void renderSubreport(LinkedSubreport &s, const PreparedReport *main, std::size_t mainRow, int level)
    {
        const std::vector<std::size_t> *rows = &s.report->rows();
        if (main) {
            std::string k;
            for (int m : s.mainFields)
                k += matchKey(main->value(mainRow, m)) + "|";
            auto it = s.byKey.find(k);
            if (it == s.byKey.end())
                return;
            rows = &it->second;
        }
        if (rows->empty())
            return;
        std::string title = s.report->definition().title.empty() ? s.spec->name : s.report->definition().title;
        emit(LineKind::Title, s.table.layout, level, {title}, {});
        emitHeadings(s.table);
        renderTable(*s.report, *rows, s.table, level, false);
    }

    void renderSummary(const PreparedReport &r, const Summary &sum, std::size_t index)
    {
        std::string where = "summary " + std::to_string(index + 1);
        if (!r.holds(sum.when, "the condition of " + where))
            return;
        BoundTable t = bindTable(r, sum.columns, "a column of " + where);
        auto key = r.bind(sum.key, "the key of " + where);
        std::vector<std::pair<rt::Variant, std::size_t>> keyed;
        for (std::size_t row : r.rows())
            keyed.emplace_back(r.evaluate(*key, row), row);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return compareValues(a.first, b.first) < 0; });
        emit(LineKind::Title, t.layout, 0, {sum.title}, {});
        emitHeadings(t);
        std::vector<Aggregator> grand = freshTotals(t);
        for (std::size_t i = 0; i < keyed.size();) {
            std::size_t j = i;
            std::vector<Aggregator> aggs = freshTotals(t);
            std::vector<rt::Variant> first(t.columns.size());
            for (; j < keyed.size() && compareValues(keyed[j].first, keyed[i].first) == 0; ++j)
                for (std::size_t c = 0; c < t.columns.size(); ++c) {
                    rt::Variant v = r.evaluate(*t.values[c], keyed[j].second);
                    if (j == i)
                        first[c] = v;
                    aggs[c].add(v);
                    grand[c].add(v);
                }
            std::vector<std::string> texts(t.columns.size());
            std::vector<rt::Variant> values(t.columns.size());
            for (std::size_t c = 0; c < t.columns.size(); ++c) {
                values[c] = t.columns[c].total == Aggregate::None ? first[c] : aggs[c].value();
                texts[c] =
                    display(values[c], t.columns[c].total == Aggregate::Count ? std::string() : t.columns[c].format);
            }
            emit(LineKind::SummaryRow, t.layout, 0, std::move(texts), std::move(values));
            i = j;
        }
        if (t.anyTotal)
            emitTotals(LineKind::SummaryTotal, t, grand, "Total", 0);
    }

    RenderedDocument &doc_;
    const RunSettings &settings_;
    DataConnector &connector_;
    Paginator &pages_;
    std::vector<LinkedSubreport> subs_;
    const BroughtForward *forward_ = nullptr;
    std::unordered_map<std::string, std::vector<Aggregator>> earlierSums_, sectionSums_;
    std::unordered_map<std::string, rt::Variant> closing_, opening_;
    struct ForwardOnly
    {
        std::vector<rt::Variant> keys;                          // per group level
        std::vector<std::pair<std::string, std::string>> texts; // header and footer per level
        std::size_t row = 0;
    };
    std::vector<ForwardOnly> forwardOnly_; // sorted by their keys
    std::unordered_set<std::string> leftOut_;
    std::vector<rt::Variant> lastKeys_; // sectionOfRow()'s last keys and their section
    std::string lastSection_;
};

int defaultLinesPerPage(const PageSetup &page)
{
    double usable = page.landscape ? 190.0 : 277.0; // A4 less 10 mm margins, in mm
    double row = page.fontSize * 1.5 * 25.4 / 72.0; // a line and a half, in mm
    return std::max(10, int(std::floor(usable / row)));
}

std::string textOf(const rt::Variant &v)
{
    return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v);
}

} // namespace

RenderedDocument runReport(const RunSettings &settings, DataConnector &connector)
{
    runProgress(RunStage::Started);
    Definition definition = loadDefinition(settings.reportFile);
    const std::string selection = definition.broughtForward
                                      ? selectionThrough(settings.main.selection, definition.broughtForward->date,
                                                         definition.broughtForward->endOfDay)
                                      : settings.main.selection;
    PreparedReport main(std::move(definition), prepareInput(settings, selection), connector);

    RenderedDocument doc;
    const Definition &d = main.definition();
    doc.reportName = std::filesystem::path(d.path).filename().string();
    doc.company = textOf(main.formulaValue("empresa"));
    doc.title = rt::Trim(textOf(main.formulaValue("NOMBREREP")));
    if (doc.title.empty())
        doc.title = d.title;
    doc.filter = textOf(main.formulaValue("Parametros"));
    doc.printDate =
        settings.printDate.empty() ? rt::formatDate(rt::DateTime::today(), "dd/mm/yyyy") : settings.printDate;
    doc.landscape = d.page.landscape;
    doc.fontSize = d.page.fontSize;
    doc.linesPerPage = d.page.linesPerPage > 0 ? d.page.linesPerPage : defaultLinesPerPage(d.page);

    // Fonts can only be measured with the window system's application
    // object, which the program always has; a run without it keeps the
    // definition's widths and the painter draws too-wide values smaller.
    std::optional<ColumnFit> fit;
    if (canMeasureText())
        fit.emplace(doc.fontSize);
    auto spool = std::make_shared<PageSpool>();
    Paginator pages(doc, *spool, fit ? &*fit : nullptr);
    Renderer renderer(doc, settings, connector, pages);
    renderer.renderMain(main);
    pages.finish();
    doc.spool = std::move(spool);
    if (fit)
        fit->apply(doc);
    return doc;
}

} // namespace report
