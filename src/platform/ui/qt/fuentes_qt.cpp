#include "platform/ui/qt/fuentes_qt.h"

#include <QFont>
#include <QStringList>

namespace ui {

void installFontSubstitutions()
{
    // Carlito is a little narrower than the Windows interface faces at the
    // same size, so that every caption fits where it did; the condensed
    // DejaVu face, about a tenth wider, stands in where Carlito is missing.
    const QStringList sustitutos = QStringList() << QStringLiteral("Carlito") << QStringLiteral("DejaVu Sans Condensed")
                                                 << QStringLiteral("DejaVu Sans");
    for (const char *face : {"Segoe UI", "MS Sans Serif", "Tahoma", "Arial"})
        QFont::insertSubstitutions(QString::fromLatin1(face), sustitutos);
}

} // namespace ui
