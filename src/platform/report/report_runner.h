// One run of a report: load the definition, check and bind every formula,
// fetch, select, sort, group and total, add summaries and subreports, and
// lay the lines out on pages.
#pragma once

#include "platform/report/rendered_document.h"
#include "platform/report/run_settings.h"

namespace report {

class DataConnector;

RenderedDocument runReport(const RunSettings &settings, DataConnector &connector);

} // namespace report
