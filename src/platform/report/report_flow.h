// The rendered report read as one flow instead of pages, for the formats
// that have no pages of their own (HTML, RTF, spreadsheet): page headers and
// repeated headings drop out, and the lines fall into sections, one per group
// (or summary, or subreport), each with its layout, the group headers or
// titles that open it, and its rows (details and totals).
#pragma once

#include <vector>

namespace report {

struct Line;
struct RenderedDocument;

struct FlowSection
{
    int layout = 0;
    std::vector<const Line *> captions; // GroupHeader and Title lines
    std::vector<const Line *> rows;
};

std::vector<FlowSection> flowSections(const RenderedDocument &document);

// Group, report and summary totals.
bool isTotalLine(const Line &line);

} // namespace report
