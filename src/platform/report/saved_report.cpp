// Values are stored with their kind, so that a number stays a number and a
// day a day when a later export (a spreadsheet above all) reads them back:
// {"t": "currency", "v": "1234.5"}. Exact amounts travel as text, never as a
// JSON double, so that no cent is lost on the way.
#include "platform/report/saved_report.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/ordered_work.h"
#include "platform/report/rendered_document.h"
#include "platform/report/whole_file.h"
#include "platform/utility/named_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <functional>
#include <optional>

namespace report {
namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

QJsonValue valueToJson(const rt::Variant &v)
{
    QJsonObject o;
    switch (v.type()) {
    case rt::VarType::Empty:
        o["t"] = "empty";
        break;
    case rt::VarType::Null:
        o["t"] = "null";
        break;
    case rt::VarType::Boolean:
        o["t"] = "boolean";
        o["v"] = v.toBool();
        break;
    case rt::VarType::Byte:
    case rt::VarType::Integer:
    case rt::VarType::Long:
    case rt::VarType::LongLong:
        o["t"] = "integer";
        o["v"] = QString::number(v.toLongLong());
        break;
    case rt::VarType::Currency:
    case rt::VarType::Decimal:
        o["t"] = "currency";
        o["v"] = QString::number(v.toCurrency().raw());
        break;
    case rt::VarType::Single:
    case rt::VarType::Double:
        o["t"] = "double";
        o["v"] = v.toDouble();
        break;
    case rt::VarType::Date:
        o["t"] = "date";
        o["v"] = q(v.toDate().toIso());
        break;
    default:
        o["t"] = "text";
        o["v"] = q(v.toString());
        break;
    }
    return o;
}

// Qt's compact JSON of a text, written straight into the file's text: the
// escapes it uses below 0x80 and well-formed UTF-8 as it is. Anything else
// (a malformed sequence, the code points Qt's decoder may treat apart) goes
// through Qt itself, so that the file is the same byte for byte.
bool plainUtf8(const std::string &s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            if (end - p < 2 || (p[1] & 0xC0) != 0x80)
                return false;
            p += 2;
            continue;
        }
        // Three bytes from U+0800 to U+EFFF, surrogates left out.
        if (c < 0xE0 || c > 0xEE || end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 ||
            (c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return false;
        p += 3;
    }
    return true;
}

void appendJsonText(std::string &out, const std::string &s)
{
    if (!plainUtf8(s)) {
        const QByteArray json = QJsonDocument(QJsonArray{q(s)}).toJson(QJsonDocument::Compact);
        out.append(json.constData() + 1, std::size_t(json.size()) - 2); // without the array's brackets
        return;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    const auto plain = [](unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; };
    for (std::size_t i = 0; i < s.size();) {
        // The characters that stand as they are go in a run at a time.
        std::size_t end = i;
        while (end < s.size() && plain(static_cast<unsigned char>(s[end])))
            ++end;
        out.append(s, i, end - i);
        if (end == s.size())
            break;
        i = end + 1;
        const auto c = static_cast<unsigned char>(s[end]);
        out += '\\';
        switch (c) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '\b':
            out += 'b';
            break;
        case '\f':
            out += 'f';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default:
            out += "u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    out += '"';
}

void appendValue(std::string &out, const rt::Variant &v)
{
    auto tagged = [&](const char *kind, const std::string &text) {
        out += "{\"t\":\"";
        out += kind;
        out += "\",\"v\":";
        appendJsonText(out, text);
        out += '}';
    };
    switch (v.type()) {
    case rt::VarType::Empty:
        out += "{\"t\":\"empty\"}";
        return;
    case rt::VarType::Null:
        out += "{\"t\":\"null\"}";
        return;
    case rt::VarType::Boolean:
        out += v.toBool() ? "{\"t\":\"boolean\",\"v\":true}" : "{\"t\":\"boolean\",\"v\":false}";
        return;
    case rt::VarType::Byte:
    case rt::VarType::Integer:
    case rt::VarType::Long:
    case rt::VarType::LongLong:
        tagged("integer", std::to_string(v.toLongLong()));
        return;
    case rt::VarType::Currency:
    case rt::VarType::Decimal:
        tagged("currency", std::to_string(v.toCurrency().raw()));
        return;
    case rt::VarType::Date:
        tagged("date", v.toDate().toIso());
        return;
    case rt::VarType::Single:
    case rt::VarType::Double: {
        // Qt's shortest form of a double, as the reader takes it back.
        const QByteArray json = QJsonDocument(valueToJson(v).toObject()).toJson(QJsonDocument::Compact);
        out.append(json.constData(), std::size_t(json.size()));
        return;
    }
    default:
        tagged("text", v.toString());
        return;
    }
}

// One page as Qt writes {"lines":[...]} compact: an object's keys in
// alphabetical order, a line's layout, level and values only when it has them.
void appendPage(std::string &out, const Page &page)
{
    out += "{\"lines\":[";
    bool firstLine = true;
    for (const Line &line : page.lines) {
        if (!firstLine)
            out += ',';
        firstLine = false;
        out += "{\"kind\":";
        appendJsonText(out, lineKindName(line.kind));
        if (line.layout != 0)
            out += ",\"layout\":" + std::to_string(line.layout);
        if (line.level != 0)
            out += ",\"level\":" + std::to_string(line.level);
        out += ",\"texts\":[";
        for (std::size_t i = 0; i < line.texts.size(); ++i) {
            if (i > 0)
                out += ',';
            appendJsonText(out, line.texts[i]);
        }
        out += ']';
        if (!line.values.empty()) {
            out += ",\"values\":[";
            for (std::size_t i = 0; i < line.values.size(); ++i) {
                if (i > 0)
                    out += ',';
                appendValue(out, line.values[i]);
            }
            out += ']';
        }
        out += '}';
    }
    out += "]}";
}

struct Reader
{
    std::string path;

    [[noreturn]] void bad(const std::string &what) const
    {
        throw engineError(errnum::SavedReportInvalid, "Reporte guardado no válido \"" + path + "\": " + what);
    }

    rt::Variant value(const QJsonValue &j) const
    {
        QJsonObject o = j.toObject();
        QString t = o.value("t").toString();
        QJsonValue v = o.value("v");
        bool ok = true;
        if (t == "empty")
            return {};
        if (t == "null")
            return rt::Variant::null();
        if (t == "boolean")
            return v.toBool();
        if (t == "integer") {
            long long n = v.toString().toLongLong(&ok);
            if (ok)
                return std::int64_t(n);
        } else if (t == "currency") {
            long long raw = v.toString().toLongLong(&ok);
            if (ok)
                return rt::Currency::fromRaw(raw);
        } else if (t == "double") {
            return v.toDouble();
        } else if (t == "date") {
            rt::DateTime d;
            if (rt::DateTime::parseIso(v.toString().toStdString(), d))
                return d;
        } else if (t == "text") {
            return v.toString().toStdString();
        }
        bad("a value of kind \"" + t.toStdString() + "\" that cannot be read");
    }
};

// One page as the file keeps it.

// The file's text through `out` a piece at a time: the head, then each page
// as it is read from the document, so that a spooled report is held whole
// neither as pages nor as text.
void writeSavedReportText(const RenderedDocument &doc, const std::function<void(const char *, std::size_t)> &out)
{
    QJsonObject root;
    root["format"] = SavedReportFormat;
    root["version"] = SavedReportVersion;
    root["report"] = q(doc.reportName);
    root["title"] = q(doc.title);
    root["company"] = q(doc.company);
    root["filter"] = q(doc.filter);
    root["printDate"] = q(doc.printDate);
    QJsonObject page;
    page["orientation"] = doc.landscape ? "landscape" : "portrait";
    page["fontSize"] = doc.fontSize;
    page["linesPerPage"] = doc.linesPerPage;
    root["page"] = page;
    QJsonArray layouts;
    for (const Layout &l : doc.layouts) {
        QJsonArray cols;
        for (const ColumnLayout &c : l.columns) {
            QJsonObject o;
            o["heading"] = q(c.heading);
            o["width"] = c.width;
            o["align"] = c.align == ColumnLayout::Align::Right    ? "right"
                         : c.align == ColumnLayout::Align::Center ? "center"
                                                                  : "left";
            if (c.whole)
                o["whole"] = true;
            cols.append(o);
        }
        layouts.append(QJsonObject{{"columns", cols}});
    }
    root["layouts"] = layouts;
    // The pages are written one at a time into the text, compact: a tree of
    // the whole report (an object for every line and value) and an indented
    // text of it took several times the report itself.
    root["pages"] = QJsonArray();
    const std::string text = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    const std::string hueco = "\"pages\":[]";
    const std::size_t at = text.find(hueco);
    const std::string abre = "\"pages\":[";
    out(text.data(), at);
    out(abre.data(), abre.size());
    makeInOrder(
        pageCount(doc),
        [&](std::size_t i) {
            Page scratch;
            std::string pagina;
            // About what a page of a ledger takes, so that the text is not copied as it grows.
            pagina.reserve(std::size_t(32) << 10);
            if (i > 0)
                pagina += ',';
            appendPage(pagina, pageAt(doc, i, scratch));
            return pagina;
        },
        [&](const std::string &pagina) { out(pagina.data(), pagina.size()); });
    out("]", 1);
    out(text.data() + at + hueco.size(), text.size() - at - hueco.size());
}

} // namespace

std::string toSavedReportJson(const RenderedDocument &doc)
{
    std::string out;
    writeSavedReportText(doc, [&](const char *data, std::size_t size) { out.append(data, size); });
    return out;
}

RenderedDocument fromSavedReportJson(const std::string &json, const std::string &path)
{
    Reader r{path};
    QJsonParseError error;
    QJsonDocument jd = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (!jd.isObject())
        r.bad("not a JSON object");
    QJsonObject root = jd.object();
    if (root.value("format").toString() != SavedReportFormat)
        r.bad("not a saved report");
    if (root.value("version").toInt() != SavedReportVersion)
        r.bad("version " + std::to_string(root.value("version").toInt()) + " is not known");
    RenderedDocument doc;
    doc.reportName = root.value("report").toString().toStdString();
    doc.title = root.value("title").toString().toStdString();
    doc.company = root.value("company").toString().toStdString();
    doc.filter = root.value("filter").toString().toStdString();
    doc.printDate = root.value("printDate").toString().toStdString();
    QJsonObject page = root.value("page").toObject();
    doc.landscape = page.value("orientation").toString() == "landscape";
    doc.fontSize = page.value("fontSize").toDouble(8);
    doc.linesPerPage = page.value("linesPerPage").toInt();
    for (const QJsonValue &lv : root.value("layouts").toArray()) {
        Layout l;
        for (const QJsonValue &cv : lv.toObject().value("columns").toArray()) {
            QJsonObject o = cv.toObject();
            ColumnLayout c;
            c.heading = o.value("heading").toString().toStdString();
            c.width = o.value("width").toDouble(25);
            QString a = o.value("align").toString();
            c.align = a == "right"    ? ColumnLayout::Align::Right
                      : a == "center" ? ColumnLayout::Align::Center
                                      : ColumnLayout::Align::Left;
            c.whole = o.value("whole").toBool(false);
            l.columns.push_back(c);
        }
        doc.layouts.push_back(std::move(l));
    }
    for (const QJsonValue &pv : root.value("pages").toArray()) {
        Page p;
        for (const QJsonValue &lv : pv.toObject().value("lines").toArray()) {
            QJsonObject o = lv.toObject();
            Line line;
            if (!lineKindFromName(o.value("kind").toString().toStdString(), line.kind))
                r.bad("a line of unknown kind \"" + o.value("kind").toString().toStdString() + "\"");
            line.layout = o.value("layout").toInt(0);
            if (line.layout < 0 || line.layout >= int(doc.layouts.size()))
                r.bad("a line names a layout the file does not have");
            line.level = o.value("level").toInt(0);
            for (const QJsonValue &t : o.value("texts").toArray())
                line.texts.push_back(t.toString().toStdString());
            for (const QJsonValue &v : o.value("values").toArray())
                line.values.push_back(r.value(v));
            p.lines.push_back(std::move(line));
        }
        doc.pages.push_back(std::move(p));
    }
    return doc;
}

void writeSavedReport(const RenderedDocument &document, const std::string &path)
{
    // Written whole or not at all: a half-written file must never be taken
    // for a report by the conversion or by the sending that follows.
    refuseHeldTarget(path);
    QSaveFile f(QString::fromStdString(path));
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok)
        writeSavedReportText(document, [&](const char *data, std::size_t size) {
            ok = ok && f.write(data, qint64(size)) == qint64(size);
        });
    if (!ok || !f.commit())
        throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo del reporte: " + path);
}

RenderedDocument readSavedReport(const std::string &path)
{
    platform::NamedFileError error;
    const std::optional<std::string> text = platform::readNamedFile(path, &error);
    if (!text && !error.database.empty())
        throw engineError(errnum::SavedReportInvalid, platform::describe(error, path));
    if (!text)
        throw engineError(errnum::SavedReportInvalid, "No se puede leer el reporte guardado: " + path);
    return fromSavedReportJson(*text, path);
}

} // namespace report
