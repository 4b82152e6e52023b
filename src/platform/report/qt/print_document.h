// Prints a rendered report on a printer set up by the caller (the default
// printer, the one chosen in the print dialog, or a PDF file).
#pragma once

class QPrinter;

namespace report {

struct RenderedDocument;

// Every page, painted as the PDF and the preview paint it. Error PrintFailed
// when the printer refuses the job or a page; the job is then aborted.
void printDocument(const RenderedDocument &document, QPrinter &printer);

} // namespace report
