/*
 * Turns a rendered document's pages into one flow of sections for formats without pages.
 * flowSections walks every line of every page in order and feeds each one to an OpenGroups that
 * tracks the main table's open group levels. That lets a group header repeated at a page top be
 * spotted and dropped. Headers and titles become a section's captions; other lines become its
 * rows.
 */
#include "platform/report/report_flow.h"

#include <algorithm>
#include <stdexcept>

namespace report {

bool isTotalLine(const Line &line)
{
    return line.kind == LineKind::GroupFooter || line.kind == LineKind::ReportFooter ||
           line.kind == LineKind::SummaryTotal;
}

// Level-1 header with levels 0 and 1 open: repeat. Level-2 header: a new group.
bool OpenGroups::repeats(const Line &line) const
{
    return line.kind == LineKind::GroupHeader && line.layout == 0 && line.level >= 0 &&
           std::size_t(line.level) < open_.size();
}

void OpenGroups::place(const Line &line, bool keep)
{
    if (line.layout != 0)
        return;
    // A negative level counts as 0. Resizing to a header's level drops the levels inside it: with
    // levels 0, 1 and 2 open, a level-1 header leaves level 0 plus the new level 1.
    const std::size_t level = std::size_t(std::max(0, line.level));
    if (line.kind == LineKind::GroupHeader) {
        open_.resize(level);
        open_.push_back(keep ? std::optional<Line>(line) : std::nullopt);
    } else if (line.kind == LineKind::GroupFooter) {
        open_.resize(std::min(open_.size(), level));
    } else if (line.kind == LineKind::ReportFooter) {
        open_.clear();
    }
}

// The pointers point into open_ and go stale on the next place call.
std::vector<const Line *> OpenGroups::kept() const
{
    std::vector<const Line *> out;
    for (const std::optional<Line> &h : open_)
        if (h)
            out.push_back(&*h);
    return out;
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
    // A group's rows stay in its one section, whatever pages they took.
    OpenGroups open;
    for (const Page &page : document.pages)
        for (const Line &line : page.lines) {
            switch (line.kind) {
            case LineKind::PageHeader:
            case LineKind::Headings: // each section brings its own
                continue;
            case LineKind::GroupHeader:
            case LineKind::Title:
                if (open.repeats(line))
                    continue;
                open.place(line);
                // Nested group headers open one section together.
                if (out.empty() || !out.back().rows.empty())
                    fresh(line.layout);
                out.back().layout = line.layout;
                out.back().captions.push_back(&line);
                continue;
            default:
                open.place(line);
                // A row whose layout differs from the current section's, such as a subreport's
                // first line after main rows, starts a new section.
                if (out.empty() || out.back().layout != line.layout)
                    fresh(line.layout);
                out.back().rows.push_back(&line);
            }
        }
    return out;
}

} // namespace report
