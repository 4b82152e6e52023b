/*
 * Runs the outside programs that read reports back and turns what they give into lines and rows a
 * test can compare. AbiWord lays an RTF out to PDF, and pdftotext's word boxes become lines.
 * ssconvert writes a sheet as ";"-separated text under an es_AR locale compiled for the purpose,
 * and an HTML export is walked tag by tag. Each runner works in the test's `home`, keeps the
 * program's standard error in an .err file and puts it in `error` on failure. cellsNotAsShown and
 * notWholeOnOneLine then compare the results with the expected texts.
 */
#include "read_back.h"

#include "command.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string &path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program's regional settings (Spanish, Argentina: "," decimal, "."
// thousands) as a locale, in which a spreadsheet program shows numbers with
// the marks the report prints. Debian ships it as a source only; it is
// compiled into the test's own folder.
constexpr const char *RegionalLocale = "es_AR.UTF-8";
constexpr const char *RegionalLocaleSource = "/usr/share/i18n/locales/es_AR";

// The folder holding the compiled locale (for LOCPATH); nothing, with
// `error` set, when it could not be made.
std::optional<std::string> regionalLocaleFolder(const std::string &home, std::string &error)
{
    const std::string folder = home + "/locale";
    // A locale compiled by an earlier call in the same home is reused as it stands.
    if (fs::exists(folder + "/" + RegionalLocale + "/LC_NUMERIC"))
        return folder;
    // Made aside and moved in whole, so that a reader never finds half of it.
    const std::string aside = home + "/locale.making";
    fs::remove_all(aside);
    fs::create_directories(aside);
    const std::string errors = home + "/localedef.err";
    // Its result is not looked at; whether LC_NUMERIC was written is what decides.
    runCommand({"localedef", "-i", "es_AR", "-f", "UTF-8", aside + "/" + RegionalLocale}, errors);
    std::error_code ec;
    // The comma expression runs the rename and then tests its error code, so a failed move is
    // reported like a failed compile, with localedef's messages.
    if (!fs::exists(aside + "/" + RegionalLocale + "/LC_NUMERIC") || (fs::rename(aside, folder, ec), ec)) {
        error = std::string("localedef made no ") + RegionalLocale + ": " + readAll(errors);
        return std::nullopt;
    }
    return folder;
}

std::vector<std::string> inHome(const std::string &home, std::vector<std::string> command)
{
    // env takes any number of NAME=VALUE words before the program, so callers can put more at the
    // front of `command`, as spreadsheetRows does with LOCPATH and LC_ALL.
    command.insert(command.begin(), {"env", "HOME=" + home});
    return command;
}

double attribute(const std::string &tag, const char *name)
{
    const std::size_t at = tag.find(std::string(name) + "=\"");
    // The number starts after the name, '=' and the opening quote, hence the 2. For xMin="72.5" it
    // reads 72.5, and a missing attribute gives 0.
    return at == std::string::npos ? 0.0 : std::atof(tag.c_str() + at + std::strlen(name) + 2);
}

// The lines of the pages pdftotext's word boxes show: the words that stand
// on one baseline, left to right, one blank between them. (Its own layout
// of the text runs the words of neighbouring cells together where it
// misjudges the columns.)
std::vector<std::string> linesOfWords(const std::string &boxes)
{
    struct Word
    {
        double x, y;
        std::string text;
    };
    std::vector<std::string> lines;
    std::vector<Word> page;
    auto endPage = [&] {
        std::stable_sort(page.begin(), page.end(), [](const Word &a, const Word &b) { return a.y < b.y; });
        for (std::size_t from = 0; from < page.size();) {
            std::size_t to = from + 1;
            // Words are sorted by the bottom of their boxes (yMax) and grouped from the first word
            // of each group: one within 2 points of it joins that line. yMax values of 100, 101.5
            // and 103 put the first two on one line, and 103 starts the next.
            while (to < page.size() && page[to].y - page[from].y < 2.0)
                ++to;
            std::sort(page.begin() + long(from), page.begin() + long(to),
                      [](const Word &a, const Word &b) { return a.x < b.x; });
            std::string line;
            for (std::size_t i = from; i < to; ++i)
                line += (line.empty() ? "" : " ") + page[i].text;
            lines.push_back(std::move(line));
            from = to;
        }
        page.clear();
    };
    for (std::size_t at = 0; (at = boxes.find('<', at)) != std::string::npos; ++at) {
        // Both an opening and a closing page tag end the words collected so far, so words never
        // mix across pages; an empty page adds no line.
        if (boxes.compare(at, 5, "<page") == 0 || boxes.compare(at, 7, "</page>") == 0) {
            endPage();
        } else if (boxes.compare(at, 6, "<word ") == 0) {
            const std::size_t close = boxes.find('>', at);
            const std::size_t end = boxes.find("</word>", close);
            const std::string tag = boxes.substr(at, close - at);
            page.push_back({attribute(tag, "xMin"), attribute(tag, "yMax"),
                            xmlUnescaped(boxes.substr(close + 1, end - close - 1))});
            at = end;
        }
    }
    endPage();
    return lines;
}

// Fields split at ";", "..." quoted and "" a quote inside.
std::vector<std::string> fields(const std::string &line)
{
    // The line starts as one empty field, so an empty line gives one empty cell, and "a;;b" gives
    // "a", "", "b".
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote is one quote, so "say ""hi""" reads as say "hi"; a ';'
        // inside quotes stays in the field.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            out.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

} // namespace

std::string xmlUnescaped(std::string s)
{
    static const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto &[entity, character] : entities)
        for (std::size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1))
            s.replace(at, std::strlen(entity), character);
    return s;
}

std::string missingWordProcessor()
{
    // An empty answer from tool counts as the program not being found.
    if (tool("abiword").empty() || tool("pdftotext").empty())
        return "AbiWord or pdftotext is not installed (scripts/setup installs them): no word processor to lay the RTF "
               "out";
    return {};
}

std::string missingSpreadsheetProgram()
{
    if (tool("ssconvert").empty())
        return "Gnumeric's ssconvert is not installed (scripts/setup installs it): no spreadsheet program to read the "
               "sheet";
    if (tool("localedef").empty() || !fs::exists(RegionalLocaleSource))
        return std::string("the locale ") + RegionalLocale + " cannot be made (" + RegionalLocaleSource +
               " and localedef come with the package locales, which scripts/setup installs): the spreadsheet program "
               "would show the numbers with other marks";
    return {};
}

std::optional<std::vector<std::string>> wordProcessorLines(const std::string &rtf, const std::string &home,
                                                           std::string &error)
{
    // The PDF and the .err file go next to the RTF. A PDF left by an earlier run is removed first,
    // so that its presence after abiword shows this run made it.
    const std::string pdf = fs::path(rtf).replace_extension(".pdf").string();
    const std::string errors = pdf + ".err";
    fs::create_directories(home);
    std::error_code ec;
    fs::remove(pdf, ec);
    if (!runCommand(inHome(home, {"abiword", "--to=pdf", "--to-name=" + pdf, rtf}), errors) || !fs::exists(pdf)) {
        error = "the word processor laid out no PDF of " + rtf + ": " + readAll(errors);
        return std::nullopt;
    }
    // With -bbox, pdftotext writes each word with its box (xMin, yMax) to standard output ("-"),
    // which linesOfWords parses.
    const std::optional<std::string> boxes = runCommand({"pdftotext", "-bbox", pdf, "-"}, errors);
    if (!boxes) {
        error = "pdftotext read nothing of " + pdf + ": " + readAll(errors);
        return std::nullopt;
    }
    return linesOfWords(*boxes);
}

std::optional<std::vector<std::vector<std::string>>> spreadsheetRows(const std::string &sheet, const std::string &home,
                                                                     std::string &error)
{
    const std::string text = fs::path(sheet).replace_extension(".txt").string();
    const std::string errors = text + ".err";
    fs::create_directories(home);
    const std::optional<std::string> locales = regionalLocaleFolder(home, error);
    if (!locales)
        return std::nullopt;
    // The separator ";" is the one fields splits on, and format=preserve asks for the cells as
    // formatted under LC_ALL.
    if (!runCommand(inHome(home, {"LOCPATH=" + *locales, std::string("LC_ALL=") + RegionalLocale, "ssconvert", "-T",
                                  "Gnumeric_stf:stf_assistant", "-O", "format=preserve separator=; quoting-mode=auto",
                                  sheet, text}),
                    errors)) {
        error = "the spreadsheet program read nothing of " + sheet + ": " + readAll(errors);
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(readAll(text));
    for (std::string line; std::getline(in, line);)
        rows.push_back(fields(line));
    return rows;
}

std::vector<std::vector<std::string>> htmlRows(const std::string &html)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    bool inRow = false;
    auto startsAt = [&](std::size_t at, const char *what) { return html.compare(at, std::strlen(what), what) == 0; };
    // The text up to `close`, its tags left out.
    auto textUpTo = [&](std::size_t at, const std::string &close, std::size_t &end) {
        // The text starts after the opening tag's '>'. Markup inside, such as <b>, is dropped
        // while its text is kept.
        const std::size_t from = html.find('>', at) + 1;
        end = html.find(close, from);
        std::string text;
        bool inTag = false;
        for (std::size_t i = from; i < end; ++i) {
            if (html[i] == '<')
                inTag = true;
            else if (html[i] == '>')
                inTag = false;
            else if (!inTag)
                text += html[i];
        }
        return xmlUnescaped(text);
    };
    // Only what follows "<body" is walked; a page without one gives no rows.
    std::size_t at = html.find("<body");
    for (; at != std::string::npos && at < html.size(); at = html.find('<', at + 1)) {
        std::size_t end = at;
        if (startsAt(at, "<tr")) {
            inRow = true;
            row.clear();
        } else if (startsAt(at, "</tr>")) {
            rows.push_back(row);
            inRow = false;
        } else if (inRow && (startsAt(at, "<td") || startsAt(at, "<th"))) {
            // "</t" ends the cell at its </td> or </th>, and `end` moves the scan there.
            row.push_back(textUpTo(at, "</t", end));
            at = end;
        } else {
            for (const char *tag : {"p", "h1", "h2", "h3", "h4", "h5", "h6"})
                if (startsAt(at, (std::string("<") + tag + ">").c_str()) ||
                    startsAt(at, (std::string("<") + tag + " ").c_str())) {
                    rows.push_back({textUpTo(at, std::string("</") + tag + ">", end)});
                    at = end;
                    break;
                }
        }
    }
    return rows;
}

std::vector<CellNotShown> cellsNotAsShown(const std::vector<std::vector<std::string>> &expected,
                                          const std::vector<std::vector<std::string>> &shown)
{
    auto withoutBlanks = [](const std::vector<std::vector<std::string>> &rows) {
        std::vector<std::vector<std::string>> out;
        for (std::vector<std::string> row : rows) {
            // Empty cells at a row's end are trimmed and rows left with none are dropped, so
            // {"a","b",""} and {} compare as {"a","b"} and nothing.
            while (!row.empty() && row.back().empty())
                row.pop_back();
            if (!row.empty())
                out.push_back(std::move(row));
        }
        return out;
    };
    const std::vector<std::vector<std::string>> e = withoutBlanks(expected), s = withoutBlanks(shown);
    const std::string none = "(no cell)";
    std::vector<CellNotShown> out;
    // Rows and cells run to the longer of the two sides, and the side without one reads "(no
    // cell)". An expected "1,5" against a shown "1.5" in the first cell gives {1, 1, "1,5",
    // "1.5"}.
    for (std::size_t r = 0; r < std::max(e.size(), s.size()); ++r) {
        const std::vector<std::string> empty;
        const std::vector<std::string> &er = r < e.size() ? e[r] : empty, &sr = r < s.size() ? s[r] : empty;
        for (std::size_t c = 0; c < std::max(er.size(), sr.size()); ++c) {
            const std::string &ec = c < er.size() ? er[c] : none, &sc = c < sr.size() ? sr[c] : none;
            if (ec != sc)
                out.push_back({r + 1, c + 1, ec, sc});
        }
    }
    return out;
}

std::vector<NotWhole> notWholeOnOneLine(const std::vector<std::string> &lines, const std::vector<std::string> &texts)
{
    constexpr std::size_t Window = 60;
    std::vector<NotWhole> out;
    std::size_t line = 0, column = 0;
    for (const std::string &text : texts) {
        bool found = false;
        // The search stays within 60 lines of the last text found, and on that same line starts
        // after its end, so the texts must appear in order.
        for (std::size_t l = line; !found && l < lines.size() && l < line + Window; ++l) {
            const std::string &s = lines[l];
            for (std::size_t at = s.find(text, l == line ? column : 0); at != std::string::npos;
                 at = s.find(text, at + 1)) {
                const std::size_t end = at + text.size();
                // Whole means a blank or the line's end on both sides. In "Total 1.500,00",
                // "Total" is found but "1.500" is not, since ',' follows it.
                if ((at == 0 || s[at - 1] == ' ') && (end == s.size() || s[end] == ' ')) {
                    line = l;
                    column = end;
                    found = true;
                    break;
                }
            }
        }
        // A text that is not found leaves the position where it was, so the next one is looked for
        // from the last one found; `near` is that line, or "" when there are no lines.
        if (!found)
            out.push_back({text, line < lines.size() ? lines[line] : std::string()});
    }
    return out;
}

} // namespace testsupport
