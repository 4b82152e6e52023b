#include "platform/report/report_flow.h"

#include "platform/report/rendered_document.h"

#include <stdexcept>

namespace report {

bool isTotalLine(const Line &line)
{
    return line.kind == LineKind::GroupFooter || line.kind == LineKind::ReportFooter ||
           line.kind == LineKind::SummaryTotal;
}

std::vector<FlowSection> flowSections(const RenderedDocument &document)
{
    // The sections point into the pages: spooled pages are read back whole first.
    if (document.pages.empty() && pageCount(document) > 0)
        throw std::logic_error("flowSections needs the pages held (withPagesHeld)");
    std::vector<FlowSection> out;
    auto fresh = [&](int layout) {
        out.push_back(FlowSection{});
        out.back().layout = layout;
    };
    for (const Page &page : document.pages)
        for (const Line &line : page.lines) {
            switch (line.kind) {
            case LineKind::PageHeader:
            case LineKind::Headings: // each section brings its own
                continue;
            case LineKind::GroupHeader:
            case LineKind::Title:
                // Nested group headers open one section together.
                if (out.empty() || !out.back().rows.empty())
                    fresh(line.layout);
                out.back().layout = line.layout;
                out.back().captions.push_back(&line);
                continue;
            default:
                if (out.empty() || out.back().layout != line.layout)
                    fresh(line.layout);
                out.back().rows.push_back(&line);
            }
        }
    return out;
}

} // namespace report
