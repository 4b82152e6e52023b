// The one painter of report pages: the PDF file, the preview window and the
// printer all draw a page through it, so that they show the same lines at
// the same places. It paints pages the engine has already counted, so the
// "Página n de m" of every page is known before the first one is drawn.
#pragma once

#include <cstddef>

class QPainter;
class QPageLayout;

namespace report {

struct RenderedDocument;

// A4, in the document's orientation, with margins of 10 mm.
QPageLayout pageLayoutOf(const RenderedDocument &document);

// Paints page `index` into the rectangle (0, 0, width, height) of `painter`,
// where `unitsPerMm` units make a millimetre. The rectangle is the printable
// area inside the margins. Needs a layout in the document.
void paintPage(const RenderedDocument &document, std::size_t index, QPainter &painter, double width, double height,
               double unitsPerMm);

} // namespace report
