// Export type 22: the report as one self-contained UTF-8 HTML page.
#pragma once

#include <string>

namespace report {

struct RenderedDocument;

std::string toHtml(const RenderedDocument &document);
void writeHtml(const RenderedDocument &document, const std::string &path);

} // namespace report
