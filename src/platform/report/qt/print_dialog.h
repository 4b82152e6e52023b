// The print dialog over a report, shared by the preview's "Imprimir..." and
// the printer destination when no printer is the default: it opens on the
// report's pages (from 1 to the last, the page shown as the current page),
// in Spanish where Qt has the texts, and proposes for printing to a file the
// documents folder and the title. What the operator chose there (the pages,
// a range or a list, odd or even ones, the copies, collated or not, the
// sides, the queue's own options) is printed exactly: one job on the queue
// chosen, on the report's paper, or the PDF file chosen.
#pragma once

class QWidget;

namespace report {

struct RenderedDocument;

// False when the operator cancelled the dialog (nothing printed). A job the
// print system refuses throws PrintFailed; a file that cannot be written,
// FileNotWritten; a print server that does not answer, PrintServerSilent
// (before the dialog opens, or for the job). `currentPage` counts from 0.
bool printWithDialog(const RenderedDocument &document, QWidget *parent, int currentPage = 0);

} // namespace report
