// The engine's saved-report file (export type 7): the rendered document as
// JSON, with every value typed, so that a later conversion (PDF and the other
// formats) needs neither the database nor the definition. Format:
// docs/saved-report.md.
#pragma once

#include <string>

namespace report {

struct RenderedDocument;

constexpr const char *SavedReportFormat = "trelvox-saved-report";
constexpr int SavedReportVersion = 1;

std::string toSavedReportJson(const RenderedDocument &document);
// Error SavedReportInvalid for a text that is not a saved report of a known version.
RenderedDocument fromSavedReportJson(const std::string &json, const std::string &path);

void writeSavedReport(const RenderedDocument &document, const std::string &path);
RenderedDocument readSavedReport(const std::string &path);

} // namespace report
