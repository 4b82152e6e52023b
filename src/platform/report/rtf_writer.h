// Export type 15: the report as an RTF document of table rows.
#pragma once

#include <string>

namespace report {

struct RenderedDocument;

std::string toRtf(const RenderedDocument &document);
void writeRtf(const RenderedDocument &document, const std::string &path);

} // namespace report
