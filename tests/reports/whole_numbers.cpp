/*
 * Finds the document numbers a report draws cut, and builds documents that test for that.
 * numerosCortados plans every line of every page at the printable width and compares each planned
 * cell with its whole text. In label lines, each number numerosEn finds must appear in the drawn
 * cell. In other lines, a text cell that names a document must be drawn unchanged.
 * conNumerosLargos picks out the same numbers and replaces them with generated ones of the longest
 * shape, records each with its page, then fits the columns again, so its output is what
 * numerosCortados is meant to check.
 */
#include "whole_numbers.h"

#include "platform/report/page_fit.h"
#include "platform/runtime/strings.h"

#include <regex>
#include <sstream>

namespace reportstest {
namespace {

using report::Line;
using report::LineKind;

const std::regex &numeroDeComprobante()
{
    // Voucher shape: one to six capitals, a space, four digits, an optional hyphen, eight digits
    // and an optional capital, so "CBFP 0002-00001164A" matches.
    static const std::regex r(R"([A-Z]{1,6} [0-9]{4}-?[0-9]{8}[A-Z]?)");
    return r;
}

// The lines whose first texts label what follows: the group's heading, its
// totals, the balance brought forward.
bool esEtiqueta(const Line &line)
{
    return line.kind == LineKind::GroupHeader || line.kind == LineKind::GroupFooter ||
           line.kind == LineKind::ReportFooter || line.kind == LineKind::BroughtForward ||
           line.kind == LineKind::SummaryTotal;
}

std::string digitos(std::mt19937 &azar, int cuantos)
{
    std::uniform_int_distribution<int> d(0, 9);
    std::string out;
    for (int i = 0; i < cuantos; ++i)
        out += char('0' + (i == 0 ? 1 + d(azar) % 9 : d(azar)));
    return out;
}

std::string letras(std::mt19937 &azar, int cuantas, const std::string &de)
{
    // `de` must not be empty, because the range ends at size() - 1.
    std::uniform_int_distribution<std::size_t> d(0, de.size() - 1);
    std::string out;
    for (int i = 0; i < cuantas; ++i)
        out += de[d(azar)];
    return out;
}

// A number of the longest shape of the same sort as `actual`.
std::string numeroLargo(const std::string &actual, std::mt19937 &azar)
{
    // Any text that is not the voucher shape, such as an account code or a cheque number, becomes
    // twelve digits.
    if (!std::regex_match(rt::Trim(actual), numeroDeComprobante()))
        return digitos(azar, 12);
    // The hyphen is kept only if the old number had one, so "RM 000100001234A" becomes six
    // letters, a space, twelve digits and a letter.
    const bool conGuion = actual.find('-') != std::string::npos;
    return letras(azar, 6, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") + " " + digitos(azar, 4) + (conGuion ? "-" : "") +
           digitos(azar, 8) + letras(azar, 1, "ABCEMRWX");
}

// A cell of text (not a typed figure or date) that names a document.
bool celdaDeNumero(const Line &line, std::size_t i)
{
    // An index past `values` counts as text; `texts[i]` must exist, which the callers ensure by
    // bounding i by texts.size().
    const bool texto = i >= line.values.size() || line.values[i].isString() || line.values[i].isEmpty();
    return texto && nombraDocumento(line.texts[i]);
}

} // namespace

bool nombraDocumento(const std::string &text)
{
    static const std::regex soloDigitos(R"([0-9]{4,})");
    const std::string t = rt::Trim(text);
    // The trimmed text must match as a whole: "1164" names a document, "116" does not.
    return std::regex_match(t, numeroDeComprobante()) || std::regex_match(t, soloDigitos);
}

std::vector<std::string> numerosEn(const std::string &label)
{
    // The voucher alternative is tried first, so "CBFP 0002-00001164A" is one match rather than
    // two digit runs. Bare runs need six digits here, against four in nombraDocumento.
    static const std::regex r(R"([A-Z]{1,6} [0-9]{4}-?[0-9]{8}[A-Z]?|[0-9]{6,})");
    std::vector<std::string> out;
    for (std::sregex_iterator it(label.begin(), label.end(), r), end; it != end; ++it)
        out.push_back(it->str());
    return out;
}

std::vector<std::string> numerosCortados(const report::RenderedDocument &doc)
{
    std::vector<std::string> out;
    auto nota = [&](std::size_t p, std::size_t l, const std::string &entero, const std::string &dibujado) {
        std::ostringstream s;
        // Page and line are shown one-based.
        s << "page " << p + 1 << " line " << l + 1 << ": \"" << entero << "\" drawn \"" << dibujado << "\"";
        out.push_back(s.str());
    };
    report::Page scratch;
    for (std::size_t p = 0; p < report::pageCount(doc); ++p) {
        const report::Page &page = report::pageAt(doc, p, scratch);
        for (std::size_t l = 0; l < page.lines.size(); ++l) {
            const Line &line = page.lines[l];
            if (line.kind == LineKind::PageHeader || line.kind == LineKind::Headings)
                continue;
            const auto cells = report::planLine(doc, line, report::printableWidthMm(doc));
            // Cells beyond either the plan or the texts are not checked.
            for (std::size_t i = 0; i < cells.size() && i < line.texts.size(); ++i) {
                const std::string &entero = line.texts[i];
                // In labels only the numbers must survive, so "Total 110301001 Sanitarios Juárez"
                // drawn as "Total 110301001 Sanit…" passes.
                if (esEtiqueta(line)) {
                    for (const std::string &n : numerosEn(entero))
                        if (cells[i].text.find(n) == std::string::npos)
                            nota(p, l, entero, cells[i].text);
                } else if (celdaDeNumero(line, i) && cells[i].text != entero) {
                    nota(p, l, entero, cells[i].text);
                }
            }
        }
    }
    return out;
}

report::RenderedDocument conNumerosLargos(const report::RenderedDocument &doc, std::mt19937 &azar,
                                          std::vector<NumeroPuesto> &puestos)
{
    const std::string nombreLargo = " Distribuidora de Sanitarios, Griferías y Afines del Noroeste Argentino S.R.L.";
    report::RenderedDocument out = report::withPagesHeld(doc);
    for (std::size_t p = 0; p < out.pages.size(); ++p) {
        for (Line &line : out.pages[p].lines) {
            if (line.kind == LineKind::PageHeader || line.kind == LineKind::Headings)
                continue;
            for (std::size_t i = 0; i < line.texts.size(); ++i) {
                std::string &texto = line.texts[i];
                if (esEtiqueta(line)) {
                    // The label's number becomes one of the longest shape,
                    // and a long name goes after it or, for an account's
                    // code, half of the times before it (the accounts
                    // ordered by name label their groups name first).
                    const std::vector<std::string> numeros = numerosEn(texto);
                    if (numeros.empty())
                        continue;
                    const std::string &viejo = numeros.front();
                    const std::string nuevo = numeroLargo(viejo, azar);
                    // `viejo` came from `texto`, so find locates its first occurrence.
                    const std::size_t at = texto.find(viejo);
                    // A match that is not the voucher shape is a run of six digits or more, taken
                    // as an account's code.
                    const bool codigo = !std::regex_match(viejo, numeroDeComprobante());
                    if (codigo && std::bernoulli_distribution(0.5)(azar)) {
                        // substr(1) drops the name's leading space, and the number follows the
                        // name directly.
                        texto.replace(at, viejo.size(), nombreLargo.substr(1) + nuevo);
                    } else {
                        texto.replace(at, viejo.size(), nuevo);
                        texto += nombreLargo;
                    }
                    // The typed value is replaced only when it held exactly the old number.
                    if (i < line.values.size() && line.values[i].isString() && rt::Trim(line.values[i].str()) == viejo)
                        line.values[i] = rt::Variant(nuevo);
                    puestos.push_back({p, nuevo});
                } else if (celdaDeNumero(line, i)) {
                    texto = numeroLargo(texto, azar);
                    if (i < line.values.size() && line.values[i].isString())
                        line.values[i] = rt::Variant(texto);
                    puestos.push_back({p, texto});
                }
            }
        }
    }
    // Fitting runs once, after all replacements, on the changed texts.
    report::fitColumns(out);
    return out;
}

} // namespace reportstest
