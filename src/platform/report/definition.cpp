// Reading "<name>.rpt" definitions. The reader is strict about shape (an
// unknown member is an error, so a misspelt "pagebreak" does not silently
// do nothing) and lenient about nothing else: formulas are checked when a
// run binds them against the source.
#include "platform/report/definition.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/form_copy.h"
#include "platform/runtime/strings.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <initializer_list>
#include <optional>

namespace report {
namespace {

// Every check in this file ends here. The thrown DefinitionInvalid error names the file, so a load
// stops at the first fault and yields no partial definition. Being [[noreturn]], it lets callers
// carry on after the test without a return of their own.
[[noreturn]] void invalid(const std::string &path, const std::string &what)
{
    throw engineError(errnum::DefinitionInvalid, "Definición de reporte no válida \"" + path + "\": " + what);
}

// Holds only the path that goes into error messages. Each method reads one member or part and
// throws through invalid() on a shape fault. The `where` argument names the enclosing part, so a
// message can say which table or column is wrong.
struct Reader
{
    std::string path;

    // Refuses any key of the object that is not listed in `names`. The match is exact and
    // case-sensitive, and each key is compared against the whole list.
    void allow(const QJsonObject &o, std::initializer_list<const char *> names, const std::string &where) const
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char *n : names)
                known = known || it.key() == QLatin1String(n);
            if (!known)
                invalid(path, "unknown member \"" + it.key().toStdString() + "\" in " + where);
        }
    }
    // An absent member and a JSON null both count as missing. They give "" unless the member is
    // required. Any other non-text value, such as 5 or true, is refused rather than converted.
    std::string text(const QJsonObject &o, const char *name, const std::string &where, bool required = false) const
    {
        QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined() || v.isNull()) {
            if (required)
                invalid(path, std::string("\"") + name + "\" missing in " + where);
            return {};
        }
        if (!v.isString())
            invalid(path, std::string("\"") + name + "\" in " + where + " must be a text");
        return v.toString().toStdString();
    }
    // Only an absent member takes the fallback. Here a null is refused, unlike in text(), so
    // "title": null gives "" while "width": null is an error.
    double number(const QJsonObject &o, const char *name, double fallback, const std::string &where) const
    {
        QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            invalid(path, std::string("\"") + name + "\" in " + where + " must be a number");
        return v.toDouble();
    }
    // A count or an index: a number past what any page can hold is refused
    // before it is made an int, where it would not fit.
    int count(const QJsonObject &o, const char *name, int fallback, const std::string &where) const
    {
        // The test is written negated, so a value that compares false both ways is refused as
        // well. int() truncates toward zero: 2.7 gives 2, -0.5 gives 0, and 1e6 itself is refused.
        const double n = number(o, name, fallback, where);
        if (!(n > -1e6 && n < 1e6))
            invalid(path, std::string("\"") + name + "\" in " + where + " is out of range");
        return int(n);
    }
    // An absent flag is false. Only JSON true or false is accepted; 0 and 1 are refused.
    bool flag(const QJsonObject &o, const char *name, const std::string &where) const
    {
        QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            invalid(path, std::string("\"") + name + "\" in " + where + " must be true or false");
        return v.toBool();
    }
    // An absent list reads as empty, so loops over it simply do nothing. A null or an object in
    // its place is refused.
    QJsonArray array(const QJsonObject &o, const char *name, const std::string &where) const
    {
        QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            invalid(path, std::string("\"") + name + "\" in " + where + " must be a list");
        return v.toArray();
    }
    QJsonObject object(const QJsonValue &v, const std::string &where) const
    {
        if (!v.isObject())
            invalid(path, where + " must be an object");
        return v.toObject();
    }

    // "columns" is required wherever this is called: a missing member or a list in its place
    // fails. Type words match in any letter case, so "Number" is accepted, while the names are
    // kept as written. A non-text type becomes "" and fails. An empty object yields no columns and
    // is accepted. The columns come out in QJsonObject's key order, which is sorted, not the order
    // of the file.
    std::vector<SourceColumn> columns(const QJsonObject &o, const std::string &where) const
    {
        std::vector<SourceColumn> out;
        QJsonValue v = o.value(QLatin1String("columns"));
        if (!v.isObject())
            invalid(path, "\"columns\" of " + where + " must name each column and its type");
        QJsonObject cols = v.toObject();
        for (auto it = cols.begin(); it != cols.end(); ++it) {
            SourceColumn c;
            c.name = it.key().toStdString();
            QString t = it.value().toString().toLower();
            if (t == "text")
                c.type = ColumnType::Text;
            else if (t == "number")
                c.type = ColumnType::Number;
            else if (t == "integer")
                c.type = ColumnType::Integer;
            else if (t == "date")
                c.type = ColumnType::Date;
            else if (t == "boolean")
                c.type = ColumnType::Boolean;
            else
                invalid(path, "column \"" + c.name + "\" of " + where +
                                  " has no type text, number, integer, date or boolean");
            // The type is checked before the name, so a column with both faults reports its type.
            checkName(c.name, where);
            out.push_back(std::move(c));
        }
        return out;
    }

    // Names go into SQL between brackets: they may not close the bracket.
    void checkName(const std::string &name, const std::string &where) const
    {
        // Besides the brackets, quotes, backticks and ';' are refused, and so is an empty name.
        // For example "a]b" fails here.
        if (name.empty() || name.find_first_of("[]\"'`;") != std::string::npos)
            invalid(path, "name \"" + name + "\" in " + where + " is not a plain name");
    }

    // Each element must be a list of exactly two texts. A non-list element reads as an empty list
    // and fails the size test. The TABLE.FIELD form inside the texts is not checked here.
    std::vector<JoinPair> pairs(const QJsonArray &a, const std::string &where) const
    {
        std::vector<JoinPair> out;
        for (const QJsonValue &v : a) {
            QJsonArray p = v.toArray();
            if (p.size() != 2 || !p[0].isString() || !p[1].isString())
                invalid(path, where + " must be pairs of \"TABLE.FIELD\" names");
            out.emplace_back(p[0].toString().toStdString(), p[1].toString().toStdString());
        }
        return out;
    }

    // `first` is true only for the leading table of a source without a procedure. It is the one
    // table allowed to have no join.
    SourceTable table(const QJsonObject &o, bool first) const
    {
        allow(o, {"name", "alias", "join", "on", "columns", "lookup"}, "a source table");
        SourceTable t;
        t.name = text(o, "name", "a source table", true);
        checkName(t.name, "a source table");
        // An alias that is given must pass checkName too, since it goes into SQL just as the name
        // does.
        t.alias = text(o, "alias", "table " + t.name);
        if (t.alias.empty())
            t.alias = t.name;
        checkName(t.alias, "table " + t.name);
        std::string join = text(o, "join", "table " + t.alias);
        if (join == "inner")
            t.join = SourceTable::Join::Inner;
        else if (join == "left")
            t.join = SourceTable::Join::Left;
        else if (!join.empty())
            invalid(path, "join of table " + t.alias + " must be \"inner\" or \"left\"");
        // With a procedure, even the first listed table joins to the procedure's result, so it
        // needs a join like the rest.
        if (!first && t.join == SourceTable::Join::None)
            invalid(path, "table " + t.alias + " needs \"join\" and \"on\"");
        t.on = pairs(array(o, "on", "table " + t.alias), "\"on\" of table " + t.alias);
        if (t.join != SourceTable::Join::None && t.on.empty())
            invalid(path, "table " + t.alias + " is joined on nothing");
        t.columns = columns(o, "table " + t.alias);
        t.lookup = flag(o, "lookup", "table " + t.alias);
        // A lookup table can be dropped from the query when none of its fields is read. Only a
        // left join can be dropped that way without changing which rows come back.
        if (t.lookup && t.join != SourceTable::Join::Left)
            invalid(path, "only a \"left\" join can be a lookup (table " + t.alias + ")");
        return t;
    }

    Column column(const QJsonObject &o, const std::string &where) const
    {
        allow(o, {"heading", "value", "width", "align", "format", "total", "running", "whole"}, where);
        Column c;
        c.heading = text(o, "heading", where);
        c.value = text(o, "value", where, true);
        // The default width applies only when "width" is absent.
        c.width = number(o, "width", 25, where);
        // Pages are laid out by dividing by the widths: a column must take room.
        if (!(c.width > 0))
            invalid(path, "width in " + where + " must be above 0");
        std::string align = text(o, "align", where);
        if (align == "right")
            c.align = Align::Right;
        else if (align == "center")
            c.align = Align::Center;
        else if (!align.empty() && align != "left")
            invalid(path, "align in " + where + " must be left, right or center");
        c.format = text(o, "format", where);
        std::string total = text(o, "total", where);
        // A blank total leaves Aggregate::None, meaning the column has no total.
        if (total == "sum")
            c.total = Aggregate::Sum;
        else if (total == "count")
            c.total = Aggregate::Count;
        else if (total == "min")
            c.total = Aggregate::Min;
        else if (total == "max")
            c.total = Aggregate::Max;
        else if (!total.empty())
            invalid(path, "total in " + where + " must be sum, count, min or max");
        std::string running = text(o, "running", where);
        if (running == "report")
            c.running = Column::Running::Report;
        else if (running == "group")
            c.running = Column::Running::Group;
        else if (!running.empty())
            invalid(path, "running in " + where + " must be report or group");
        c.whole = flag(o, "whole", where);
        return c;
    }

    // Every element must be an object. The same `where` text labels both the object check and the
    // column's own messages.
    std::vector<Column> columnList(const QJsonArray &a, const std::string &where) const
    {
        std::vector<Column> out;
        for (const QJsonValue &v : a)
            out.push_back(column(object(v, "a column of " + where), "a column of " + where));
        return out;
    }

    Definition definition(const QJsonObject &root) const
    {
        // "format" and "version" are accepted here but not read by this reader.
        allow(root,
              {"format", "version", "title", "source", "fields", "formulas", "groups", "columns", "suppress", "exclude",
               "order", "broughtForward", "summaries", "subreports", "page"},
              "the definition");
        Definition d;
        d.path = path;
        d.title = text(root, "title", "the definition");
        d.suppress = text(root, "suppress", "the definition");
        d.exclude = text(root, "exclude", "the definition");
        // Each entry must be text that is not blank after trimming, so "  " is refused.
        for (const QJsonValue &v : array(root, "order", "the definition")) {
            if (!v.isString() || v.toString().trimmed().isEmpty())
                invalid(path, "\"order\" in the definition must list expressions");
            d.order.push_back(v.toString().toStdString());
        }
        // Tested with contains(), so a "broughtForward": null is present and fails the object
        // check rather than being skipped.
        if (root.contains("broughtForward")) {
            QJsonObject b = object(root.value("broughtForward"), "\"broughtForward\"");
            allow(b, {"date", "closing", "opening", "endOfDay", "label"}, "\"broughtForward\"");
            BroughtForward f;
            f.date = text(b, "date", "\"broughtForward\"", true);
            f.closing = text(b, "closing", "\"broughtForward\"");
            f.opening = text(b, "opening", "\"broughtForward\"");
            f.endOfDay = text(b, "endOfDay", "\"broughtForward\"");
            // The default label stays unless the member is present. A present null gives a blank
            // label, because text() reads null as "".
            if (b.contains("label"))
                f.label = text(b, "label", "\"broughtForward\"");
            d.broughtForward = f;
        }

        // "source" is required: when it is absent, object() sees an undefined value and refuses
        // it.
        QJsonObject src = object(root.value("source"), "\"source\"");
        allow(src, {"tables", "procedure"}, "\"source\"");
        // A procedure and tables may both be given. The tables then join to the procedure's
        // result, and none of them counts as first.
        if (src.contains("procedure")) {
            QJsonObject p = object(src.value("procedure"), "\"procedure\"");
            allow(p, {"name", "parameters", "alias", "columns"}, "\"procedure\"");
            d.source.isProcedure = true;
            d.source.procedure.name = text(p, "name", "\"procedure\"", true);
            checkName(d.source.procedure.name, "\"procedure\"");
            for (const QJsonValue &v : array(p, "parameters", "\"procedure\""))
                d.source.procedure.parameters.push_back(v.toString().toStdString());
            d.source.procedure.alias = text(p, "alias", "\"procedure\"");
            if (d.source.procedure.alias.empty())
                d.source.procedure.alias = d.source.procedure.name;
            checkName(d.source.procedure.alias, "\"procedure\"");
            d.source.procedure.columns = columns(p, "the procedure");
        }
        QJsonArray tables = array(src, "tables", "\"source\"");
        for (int i = 0; i < tables.size(); ++i)
            d.source.tables.push_back(table(object(tables[i], "a source table"), i == 0 && !d.source.isProcedure));
        // A procedure alone is a full source; tables alone need at least one.
        if (!d.source.isProcedure && d.source.tables.empty())
            invalid(path, "\"source\" names no table and no procedure");

        QJsonObject fields = root.value("fields").toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            std::string key = it.key().toStdString();
            auto dot = key.find('.');
            // The key is split at its first dot, so "A.B.C" gives table "A" and field "B.C".
            if (dot == std::string::npos || !it.value().isString())
                invalid(path, "field \"" + key + "\" must be named TABLE.FIELD and defined by an expression");
            d.fields.push_back({key.substr(0, dot), key.substr(dot + 1), it.value().toString().toStdString()});
        }
        QJsonObject formulas = root.value("formulas").toObject();
        for (auto it = formulas.begin(); it != formulas.end(); ++it) {
            if (!it.value().isString())
                invalid(path, "formula \"" + it.key().toStdString() + "\" must be an expression");
            d.formulas.push_back({it.key().toStdString(), it.value().toString().toStdString()});
        }
        for (const QJsonValue &v : array(root, "groups", "the definition")) {
            QJsonObject g = object(v, "a group");
            allow(g,
                  {"key", "header", "footer", "when", "pageBreak", "descending", "collapsed", "repeatHeader", "balance",
                   "ignoreWithin", "asDetail"},
                  "a group");
            // The values are listed in the order of Group's members, so adding or moving a member
            // of Group means changing this list too.
            d.groups.push_back(
                {text(g, "key", "a group", true), text(g, "header", "a group"), text(g, "footer", "a group"),
                 text(g, "when", "a group"), flag(g, "pageBreak", "a group"), flag(g, "descending", "a group"),
                 flag(g, "collapsed", "a group"), flag(g, "repeatHeader", "a group"), text(g, "balance", "a group"),
                 text(g, "ignoreWithin", "a group"), flag(g, "asDetail", "a group")});
            // Both members are trimmed before the test, so a balance without a tolerance, or the
            // reverse, is refused. Blanks count as not given.
            if (rt::Trim(d.groups.back().ignoreWithin).empty() != rt::Trim(d.groups.back().balance).empty())
                invalid(path, "a group's \"balance\" and \"ignoreWithin\" go together");
            if (d.groups.back().asDetail && !d.groups.back().collapsed)
                invalid(path, "a group with \"asDetail\" must be \"collapsed\"");
        }
        d.columns = columnList(array(root, "columns", "the definition"), "the report");
        for (const QJsonValue &v : array(root, "summaries", "the definition")) {
            QJsonObject s = object(v, "a summary");
            allow(s, {"title", "key", "columns", "when"}, "a summary");
            Summary sum;
            sum.title = text(s, "title", "a summary");
            // The key is required. The title may be blank, and it is also used in the messages
            // about the summary's columns.
            sum.key = text(s, "key", "a summary", true);
            sum.columns = columnList(array(s, "columns", "a summary"), "summary " + sum.title);
            sum.when = text(s, "when", "a summary");
            d.summaries.push_back(std::move(sum));
        }
        for (const QJsonValue &v : array(root, "subreports", "the definition")) {
            QJsonObject s = object(v, "a subreport");
            allow(s, {"name", "file", "placement", "group", "links", "when"}, "a subreport");
            Subreport sub;
            sub.name = text(s, "name", "a subreport", true);
            sub.file = text(s, "file", "subreport " + sub.name);
            // With no "file", the subreport's definition is its name plus ".rpt", looked up beside
            // this one.
            if (sub.file.empty())
                sub.file = sub.name + ".rpt";
            std::string placement = text(s, "placement", "subreport " + sub.name);
            if (placement == "reportHeader")
                sub.placement = Subreport::Placement::ReportHeader;
            else if (placement == "groupFooter")
                sub.placement = Subreport::Placement::GroupFooter;
            else if (!placement.empty() && placement != "reportFooter")
                invalid(path,
                        "placement of subreport " + sub.name + " must be reportHeader, reportFooter or groupFooter");
            // The file counts groups from 1 and the definition stores them from 0, so "group": 2
            // becomes 1. When the member is absent it becomes 0. The stored value is range-checked
            // only for a GroupFooter placement.
            sub.group = count(s, "group", 1, "subreport " + sub.name) - 1;
            // The check runs after the groups are read, so it compares against every group of the
            // report.
            if (sub.placement == Subreport::Placement::GroupFooter &&
                (sub.group < 0 || sub.group >= int(d.groups.size())))
                invalid(path, "subreport " + sub.name + " names a group the report does not have");
            sub.links = pairs(array(s, "links", "subreport " + sub.name), "\"links\" of subreport " + sub.name);
            sub.when = text(s, "when", "subreport " + sub.name);
            d.subreports.push_back(std::move(sub));
        }
        if (root.contains("page")) {
            QJsonObject p = object(root.value("page"), "\"page\"");
            allow(p, {"orientation", "linesPerPage", "fontSize"}, "\"page\"");
            std::string orientation = text(p, "orientation", "\"page\"");
            if (orientation == "landscape")
                d.page.landscape = true;
            else if (!orientation.empty() && orientation != "portrait")
                invalid(path, "orientation must be portrait or landscape");
            // The default of 0 lines means as many lines as fit the paper. The font size is
            // refused outside 4 to 40, both ends allowed.
            d.page.linesPerPage = count(p, "linesPerPage", 0, "\"page\"");
            d.page.fontSize = number(p, "fontSize", 8, "\"page\"");
            if (d.page.linesPerPage < 0 || d.page.fontSize < 4 || d.page.fontSize > 40)
                invalid(path, "\"page\" has a size out of range");
        }
        return d;
    }
};

} // namespace

// A path with no folder part is looked up in the current folder ("."). The file name's letter case
// is ignored; the folder part is used as given.
std::string findDefinitionFile(const std::string &path)
{
    namespace fs = std::filesystem;
    fs::path p(platform::toLocalPath(path));
    std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    std::string found = platform::findFileNoCase(folder, p.filename().string());
    // The overload taking an error_code does not throw. A missing entry and a folder both fail the
    // test and give DefinitionNotFound.
    std::error_code ec;
    if (!fs::is_regular_file(found, ec))
        throw engineError(errnum::DefinitionNotFound, "No se encontró el archivo del reporte: " + path);
    return found;
}

// `path` serves only to label errors and is stored in the definition. Nothing is read from disk
// here.
Definition parseDefinition(const std::string &json, const std::string &path)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    // A parse failure gives a null document. The message carries Qt's reason and the byte offset
    // where parsing stopped.
    if (doc.isNull())
        invalid(path, error.errorString().toStdString() + " at offset " + std::to_string(error.offset));
    // Valid JSON whose top level is a list is refused here.
    if (!doc.isObject())
        invalid(path, "the text is not a JSON object");
    return Reader{path}.definition(doc.object());
}

Definition loadDefinition(const std::string &path)
{
    // The copy is brought up to date before the file is looked up, so the lookup and the read see
    // its current state.
    bringCopyUpToDate(path);
    std::string file = findDefinitionFile(path);
    const std::optional<std::string> text = platform::readNamedFile(file);
    if (!text)
        throw engineError(errnum::DefinitionNotFound, "No se puede leer el archivo del reporte: " + path);
    // The file that was found, not the path that was asked for, labels the definition and its
    // errors, so messages show the real name and letter case.
    return parseDefinition(*text, file);
}

} // namespace report
