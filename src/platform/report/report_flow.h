// The rendered report read as one flow instead of pages, for the formats
// that have no pages of their own (HTML, RTF, spreadsheet): page headers,
// repeated headings and the group headers shown again on each page a group
// goes on to drop out, and the lines fall into sections, one per group (or
// summary, or subreport), each with its layout, the group headers or titles
// that open it, and its rows (details and totals).
#pragma once

#include "platform/report/rendered_document.h"

#include <optional>
#include <vector>

namespace report {

struct FlowSection
{
    int layout = 0;
    std::vector<const Line *> captions; // GroupHeader and Title lines
    std::vector<const Line *> rows;
};

std::vector<FlowSection> flowSections(const RenderedDocument &document);

// Group, report and summary totals.
bool isTotalLine(const Line &line);

// The main table's groups still open as its lines go by, by level. The
// pages show an open group's header again, marked " (continuación)", at the
// top of each page the group goes on to; the flowing formats tell that
// header from a new group's by its group being still open. A header starts
// its level (closing the levels inside it), a group total ends it, the
// grand total ends them all.
class OpenGroups
{
public:
    // A main-table group header whose group is open: shown again for a page.
    bool repeats(const Line &line) const;
    // Notes a line placed in the flow (not a header shown again); `keep`
    // holds a copy of a header to be shown again on later pages.
    void place(const Line &line, bool keep = false);
    // The kept headers of the open groups, outermost first.
    std::vector<const Line *> kept() const;

private:
    std::vector<std::optional<Line>> open_; // per level: the header where kept
};

} // namespace report
