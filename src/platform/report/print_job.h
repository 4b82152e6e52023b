// A report's pages as one print job: the pages written as the PDF export
// writes them (what the preview and the PDF show, and nothing else), handed
// to a queue of the print system, which makes the copies.
#pragma once

#include "platform/report/print_system.h"

#include <cstddef>
#include <string>
#include <vector>

namespace report {

struct RenderedDocument;

// Every page of the document, in order (indexes from 0).
std::vector<std::size_t> allPages(const RenderedDocument &document);

// The pages listed, in their order, on `queue`, on the paper the report is
// laid out on; the job's number once the print system has accepted it. Error PrintFailed when it refuses the job,
// FileNotWritten when the temporary folder cannot take the pages.
int printPages(const RenderedDocument &document, const std::string &queue, const std::vector<std::size_t> &pages,
               const JobOptions &options);

} // namespace report
