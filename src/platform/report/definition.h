// A report definition: the "<name>.rpt" file the program names, in the
// engine's own JSON format (docs/report-definitions.md). Loading checks the
// shape only; formula texts inside it are parsed when a run binds them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace report {

enum class ColumnType { Text, Number, Integer, Date, Boolean };

struct SourceColumn
{
    std::string name;
    ColumnType type = ColumnType::Text;
};

// "A.F" = "B.G" pairs of a join, each side an alias and a column.
using JoinPair = std::pair<std::string, std::string>;

struct SourceTable
{
    enum class Join { None, Inner, Left };
    std::string name;  // the table or view in the database
    std::string alias; // the name formulas use; the table's name when not given
    Join join = Join::None;
    std::vector<JoinPair> on;
    std::vector<SourceColumn> columns;
    // A left join that finds at most one row for each row of the tables
    // before it (a key of the table, the grouping of a view). Such a table
    // adds no rows, so a run that reads none of its columns leaves it out
    // of the query.
    bool lookup = false;
};

struct ProcedureSource
{
    std::string name;
    std::vector<std::string> parameters; // "@CUENTAD" ..., in argument order
    std::string alias;                   // the name formulas give its result
    std::vector<SourceColumn> columns;
};

struct Source
{
    bool isProcedure = false;
    ProcedureSource procedure;
    // Without a procedure: the first table and the ones joined to it. With
    // one: tables joined to the procedure's result.
    std::vector<SourceTable> tables;
};

// A field the source does not have, defined as an expression over it.
struct AliasField
{
    std::string table;
    std::string field;
    std::string expression;
};

struct FormulaField
{
    std::string name;
    std::string expression; // the default, in the formula language
};

struct Group
{
    std::string key;    // expression the rows are grouped and sorted by
    std::string header; // expression shown at the start of a group; the key when blank
    std::string footer; // label of the group's totals; "Total " and the header when blank
    std::string when;   // the group is left out when this is false (blank: always)
    bool pageBreak = false;
    bool descending = false;
    // The innermost group printed as one line per group: its totals, labelled
    // with its header, without a header line or detail lines.
    bool collapsed = false;
    // A group that goes on over a page break shows its header again at the
    // top of the new page, marked "(continuación)".
    bool repeatHeader = false;
    // A group whose balance (the sum of `balance` over its rows) lies within
    // `ignoreWithin` either side of zero is no part of the report: no header,
    // lines, totals or subreports (blank: every group is kept).
    std::string balance;
    std::string ignoreWithin;
    // With `collapsed`: the group's line is a detail line, the columns
    // without a total showing the group's first row and the others its
    // totals, so that rows split by a key the page does not show (a view's
    // row per seller) read as the one line they were before the split.
    bool asDetail = false;
};

enum class Align { Left, Right, Center };
enum class Aggregate { None, Sum, Count, Min, Max };

struct Column
{
    std::string heading;
    std::string value; // expression
    double width = 25; // millimetres
    Align align = Align::Left;
    std::string format; // the runtime's Format pattern; blank: by the value's kind
    Aggregate total = Aggregate::None;
    enum class Running { None, Report, Group } running = Running::None;
    // The column's texts name a document (a voucher's number): printed whole,
    // the column as wide as its widest text, as the figures' columns are.
    bool whole = false;
};

struct Summary
{
    std::string title;
    std::string key;
    std::vector<Column> columns;
    std::string when;
};

struct Subreport
{
    enum class Placement { ReportHeader, ReportFooter, GroupFooter };
    std::string name; // as the program addresses it ("RP_RM")
    std::string file; // its own definition, beside this one
    Placement placement = Placement::ReportFooter;
    int group = 0;               // the group level of a GroupFooter placement
    std::vector<JoinPair> links; // main field, subreport field
    std::string when;
};

// A statement's balance brought forward: each section of the innermost group
// opens with a line (`label`) holding, in every column with a running group
// sum, what the section's earlier rows add up to; the running sums start
// from it. The earlier rows are either those the selection leaves out only by
// its lower bound on `date` (fetched again with "before that day" in its
// place) or, when `closing` is given, the closing balance (read on the
// section's first row) less the section's own rows. Rows for which
// `endOfDay` holds stand at the end of their day: a period that ends on their
// day ends before them, and the next one brings them forward.
struct BroughtForward
{
    std::string date;     // a field reference, "{TABLE.FIELD}"
    std::string closing;  // expression; blank: from the earlier rows
    std::string opening;  // expression read on the section's rows; before `closing`
    std::string endOfDay; // expression; blank: no row stands after its day's period
    std::string label = "Saldo anterior";
};

struct PageSetup
{
    bool landscape = false;
    int linesPerPage = 0; // 0: what fits the paper
    double fontSize = 8;
};

struct Definition
{
    std::string path;  // where it was read from
    std::string title; // shown when {@NOMBREREP} is blank
    Source source;
    std::vector<AliasField> fields;
    std::vector<FormulaField> formulas;
    std::vector<Group> groups;
    std::vector<Column> columns;
    std::string suppress;
    std::string exclude; // rows for which it holds are no part of the report: not listed, not counted
    // Ascending sort keys after the group keys and the request's record order:
    // the order of lines within their group when the request gives none.
    std::vector<std::string> order;
    std::optional<BroughtForward> broughtForward;
    std::vector<Summary> summaries;
    std::vector<Subreport> subreports;
    PageSetup page;
};

// The file of `path` in its folder, found without regard to letter case;
// error DefinitionNotFound when there is none.
std::string findDefinitionFile(const std::string &path);
// Reads and checks a definition; errors DefinitionNotFound, DefinitionInvalid.
Definition loadDefinition(const std::string &path);
Definition parseDefinition(const std::string &json, const std::string &path);

} // namespace report
