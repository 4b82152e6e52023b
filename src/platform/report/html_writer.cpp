// A header block (company, title, filter text, print date), then one table
// per section of the flow: its group headers or title above, the layout's
// headings, the detail rows and the totals. Texts are the ones the pages show,
// so amounts keep the regional marks of the preview.
#include "platform/report/html_writer.h"

#include "platform/report/rendered_document.h"
#include "platform/report/report_flow.h"
#include "platform/report/whole_file.h"

#include <algorithm>

namespace report {
namespace {

// Replaces &, <, > and the double quote with their entities, byte by byte. Every other byte,
// including those of UTF-8 sequences, is copied as it is.
std::string escape(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Right maps to class d and Center to class c, which the page's style sheet aligns. Left, and any
// other value, gets no class and falls back to the default left alignment.
const char *alignClass(ColumnLayout::Align a)
{
    switch (a) {
    case ColumnLayout::Align::Right:
        return " class=\"d\"";
    case ColumnLayout::Align::Center:
        return " class=\"c\"";
    default:
        return "";
    }
}

// Group footers get the grupo class; report footers and summary totals get total. The style sheet
// makes both bold with a rule above. Every other line kind is detalle.
const char *rowClass(const Line &line)
{
    switch (line.kind) {
    case LineKind::GroupFooter:
        return "grupo";
    case LineKind::ReportFooter:
    case LineKind::SummaryTotal:
        return "total";
    default:
        return "detalle";
    }
}

// Writes one cell per layout column, not one per text. A row with fewer texts gets empty cells,
// and texts beyond the last column are dropped, so every row of a table has the layout's column
// count.
void cells(std::string &out, const std::vector<ColumnLayout> &cols, const std::vector<std::string> &texts,
           const char *tag)
{
    for (std::size_t i = 0; i < cols.size(); ++i)
        out += std::string("<") + tag + alignClass(cols[i].align) + ">" +
               escape(i < texts.size() ? texts[i] : std::string()) + "</" + tag + ">";
}

} // namespace

// Every text taken from the document is escaped before it goes into the page, and the style sheet
// is inline, so the page needs no other file.
std::string toHtml(const RenderedDocument &document)
{
    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escape(document.title) +
           "</title>\n";
    out += "<style>\n"
           "body{font-family:\"DejaVu Sans\",Arial,sans-serif;font-size:10pt}\n"
           "table{border-collapse:collapse;margin:0 0 1em 0}\n"
           "th,td{padding:1px 6px;text-align:left;white-space:nowrap}\n"
           "th{border-bottom:1px solid #000}\n"
           ".d{text-align:right}.c{text-align:center}\n"
           "tr.grupo td,tr.total td{font-weight:bold;border-top:1px solid #000}\n"
           "h1{font-size:14pt;margin:0}h2,h3,h4{font-size:11pt;margin:.6em 0 .2em 0}\n"
           "</style>\n</head>\n<body>\n";
    out += "<header>\n<p class=\"empresa\"><b>" + escape(document.company) + "</b></p>\n<h1>" + escape(document.title) +
           "</h1>\n<p class=\"filtro\">" + escape(document.filter) + "</p>\n<p class=\"fecha\">" +
           escape(document.printDate) + "</p>\n</header>\n";
    for (const FlowSection &s : flowSections(document)) {
        for (const Line *c : s.captions) {
            // Caption levels map to heading tags from h2 upwards, capped at h4: level 0 gives h2,
            // level 1 gives h3, and level 2 or more gives h4. A caption without texts gives an
            // empty heading.
            std::string h = "h" + std::to_string(std::min(c->level, 2) + 2);
            out += "<" + h + ">" + escape(c->texts.empty() ? std::string() : c->texts[0]) + "</" + h + ">\n";
        }
        // A section whose layout index is out of range keeps its captions but gets no table.
        if (s.layout < 0 || s.layout >= int(document.layouts.size()))
            continue;
        const std::vector<ColumnLayout> &cols = document.layouts[std::size_t(s.layout)].columns;
        std::vector<std::string> headings;
        for (const ColumnLayout &c : cols)
            headings.push_back(c.heading);
        out += "<table>\n<thead><tr>";
        cells(out, cols, headings, "th");
        out += "</tr></thead>\n<tbody>\n";
        // Each row's class, and so its weight and rule, comes from its line kind.
        for (const Line *row : s.rows) {
            out += std::string("<tr class=\"") + rowClass(*row) + "\">";
            cells(out, cols, row->texts, "td");
            out += "</tr>\n";
        }
        out += "</tbody>\n</table>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

// Builds the whole page in memory, then hands the complete text to writeWholeFile for the given
// path.
void writeHtml(const RenderedDocument &document, const std::string &path)
{
    writeWholeFile(path, toHtml(document));
}

} // namespace report
