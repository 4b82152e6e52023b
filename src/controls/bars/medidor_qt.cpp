/*
 * Measures text with Qt's font metrics for a Fuente and converts the pixel results to twips using
 * the factor given at construction.
 */
#include "controls/bars/medidor_qt.h"

#include "controls/bars/elemento.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace bars {

QFont fuenteQt(const Fuente &fuente)
{
    // Missing families ("Segoe UI", "MS Sans Serif") are substituted by Qt.
    QFont f(QString::fromStdString(fuente.nombre));
    // A size of zero or less falls back to 9 points.
    f.setPointSizeF(fuente.tamano > 0 ? fuente.tamano : 9.0);
    f.setBold(fuente.negrita);
    f.setItalic(fuente.cursiva);
    f.setUnderline(fuente.subrayado);
    return f;
}

float MedidorQt::ancho(const Fuente &fuente, const std::string &texto) const
{
    QFontMetricsF m(fuenteQt(fuente));
    // Pixel advance times the factor: 50 pixels at 15 twips per pixel gives 750 twips.
    return static_cast<float>(m.horizontalAdvance(QString::fromStdString(texto)) * twipsPorPixel_);
}

float MedidorQt::alto(const Fuente &fuente, const std::string &) const
{
    QFontMetricsF m(fuenteQt(fuente));
    // The text is ignored; the result is one line height of the font.
    return static_cast<float>(m.height() * twipsPorPixel_);
}

} // namespace bars
