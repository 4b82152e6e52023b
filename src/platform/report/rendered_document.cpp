#include "platform/report/rendered_document.h"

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

} // namespace report
