// Paints a rendered report into a PDF file (export type 31). Needs the
// program's Qt GUI application object (fonts); throws rt::Error when the
// file cannot be written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace report {

struct RenderedDocument;

// Who writes the file: the program (its texts placed a run at a time), or
// Qt's PDF engine (every glyph placed on its own), which the program falls
// back to for a face it cannot embed and which the tests compare it with.
enum class PdfEngine { Own, Qt };

void writePdf(const RenderedDocument &document, const std::string &path, PdfEngine engine = PdfEngine::Own);

// Only the pages listed (indexes from 0), in their order, a page as often as
// it is listed: what a print job of chosen pages and copies carries. No page
// listed makes one blank page, as a report without pages does.
void writePdfPages(const RenderedDocument &document, const std::string &path, const std::vector<std::size_t> &pages,
                   PdfEngine engine = PdfEngine::Own);

} // namespace report
