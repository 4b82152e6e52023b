#include "platform/report/rendered_document.h"

#include "platform/report/page_spool.h"

#include <array>
#include <utility>

namespace report {
namespace {
constexpr std::array<std::pair<LineKind, const char *>, 10> Names{{
    {LineKind::PageHeader, "pageHeader"},
    {LineKind::Headings, "headings"},
    {LineKind::GroupHeader, "groupHeader"},
    {LineKind::Detail, "detail"},
    {LineKind::GroupFooter, "groupFooter"},
    {LineKind::ReportFooter, "reportFooter"},
    {LineKind::Title, "title"},
    {LineKind::SummaryRow, "summaryRow"},
    {LineKind::SummaryTotal, "summaryTotal"},
    {LineKind::BroughtForward, "broughtForward"},
}};
} // namespace

const char *lineKindName(LineKind kind)
{
    for (const auto &[k, name] : Names)
        if (k == kind)
            return name;
    return "detail";
}

bool lineKindFromName(const std::string &name, LineKind &kind)
{
    for (const auto &[k, n] : Names)
        if (name == n) {
            kind = k;
            return true;
        }
    return false;
}

std::size_t pageCount(const RenderedDocument &document)
{
    return document.spool && document.pages.empty() ? document.spool->size() : document.pages.size();
}

std::vector<std::string> pageHeaderTexts(const RenderedDocument &document, std::size_t index)
{
    return {document.company, document.title, document.filter, document.printDate,
            "Página " + std::to_string(index + 1) + " de " + std::to_string(pageCount(document))};
}

const Page &pageAt(const RenderedDocument &document, std::size_t index, Page &scratch)
{
    if (!document.spool || !document.pages.empty())
        return document.pages.at(index);
    // The spool is written before the count is known: the header is filled on the way out.
    scratch = document.spool->read(index);
    if (!scratch.lines.empty() && scratch.lines.front().kind == LineKind::PageHeader)
        scratch.lines.front().texts = pageHeaderTexts(document, index);
    return scratch;
}

RenderedDocument withPagesHeld(const RenderedDocument &document)
{
    RenderedDocument out = document;
    if (!document.spool || !document.pages.empty())
        return out;
    out.spool.reset();
    Page scratch;
    for (std::size_t i = 0; i < pageCount(document); ++i) {
        pageAt(document, i, scratch);
        out.pages.push_back(std::move(scratch));
    }
    return out;
}

} // namespace report
