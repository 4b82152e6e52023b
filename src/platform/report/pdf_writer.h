// Paints a rendered report into a PDF file (export type 31). Needs the
// program's Qt GUI application object (fonts); throws rt::Error when the
// file cannot be written.
#pragma once

#include <string>

namespace report {

struct RenderedDocument;

void writePdf(const RenderedDocument &document, const std::string &path);

} // namespace report
