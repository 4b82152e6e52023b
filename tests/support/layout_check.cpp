/*
 * Walks a window's widget tree and collects one readable line per problem. For each visible child
 * that is not a window of its own, the width its caption needs is measured against the room the
 * style or the geometry gives it. Each pair of such siblings is tested for intersecting geometry,
 * unless the rules list that pair of object names. revisar goes depth first, so problems inside a
 * child are listed before the overlaps among that child and its siblings. Controls are named by
 * dotted paths that start just below the window.
 */
#include "layout_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>

namespace testsupport {

namespace {

// Uses the object name, or the class name when there is none, and appends "(n)" when the widget
// carries an "Index" property: "txtfields" with Index 3 gives "txtfields(3)".
QString nombre(const QWidget &w)
{
    QString n = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
    const QVariant indice = w.property("Index");
    if (indice.isValid())
        n += QStringLiteral("(%1)").arg(indice.toInt());
    return n;
}

// Prefixes each ancestor's name up to, but not including, the window, so a button "b" inside frame
// "f" reads "f.b"; a widget whose parents never reach the window gets every ancestor.
QString camino(const QWidget &w, const QWidget &ventana)
{
    QString c = nombre(w);
    for (const QWidget *p = w.parentWidget(); p && p != &ventana; p = p->parentWidget())
        c = nombre(*p) + QLatin1Char('.') + c;
    return c;
}

// The caption as drawn: mnemonics' ampersands take no room.
QString visible(QString texto)
{
    // A doubled ampersand is a literal one, so it is parked as \x01 while the mnemonic markers are
    // removed and then turned back: "Save && &Exit" becomes "Save & Exit".
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return texto;
}

// A multi-line caption needs only the width of its widest line.
int anchoTexto(const QWidget &w, const QString &texto)
{
    int ancho = 0;
    for (const QString &linea : visible(texto).split(QLatin1Char('\n')))
        ancho = std::max(ancho, w.fontMetrics().horizontalAdvance(linea));
    return ancho;
}

// The width the caption needs inside the control, and the width it has.
bool revisarTexto(const QWidget &w, int &necesita, int &tiene, QString &texto)
{
    // A label that shows a pixmap or nothing has no caption to measure; rich text is reduced to
    // plain text through a QTextDocument, so tags take no width.
    if (const auto *l = qobject_cast<const QLabel *>(&w)) {
        if (!l->pixmap().isNull() || l->text().isEmpty())
            return false;
        texto = l->text();
        if (Qt::mightBeRichText(texto)) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setHtml(texto);
            texto = doc.toPlainText();
        }
        // The room is the contents rectangle less the margin on both sides, and less the indent
        // only when it is positive; a negative indent subtracts nothing.
        tiene = l->contentsRect().width() - 2 * l->margin() - (l->indent() > 0 ? l->indent() : 0);
        if (l->wordWrap()) {
            // A wrapped caption may take lines, never more width than its longest word.
            int palabra = 0;
            for (const QString &p : texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                palabra = std::max(palabra, l->fontMetrics().horizontalAdvance(p));
            necesita = palabra;
            // When the wrapped text is taller than the contents rectangle (one pixel of slack),
            // the caption is cut vertically; reporting a need one pixel over the room makes the
            // caller list it.
            const int alto = l->fontMetrics().boundingRect(l->contentsRect(), Qt::TextWordWrap, texto).height();
            if (alto > l->contentsRect().height() + 1) {
                necesita = tiene + 1; // reported as cut
            }
            return true;
        }
        necesita = anchoTexto(w, texto);
        return true;
    }
    // Check boxes and option buttons get the width of their style's contents rectangle, the part
    // beside the indicator.
    if (qobject_cast<const QCheckBox *>(&w) || qobject_cast<const QRadioButton *>(&w)) {
        const auto *b = static_cast<const QAbstractButton *>(&w);
        if (b->text().isEmpty())
            return false;
        texto = b->text();
        QStyleOptionButton opcion;
        opcion.initFrom(b);
        const bool esCheck = qobject_cast<const QCheckBox *>(&w) != nullptr;
        const QRect rtexto = b->style()->subElementRect(
            esCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opcion, b);
        tiene = rtexto.width();
        necesita = anchoTexto(w, texto);
        return true;
    }
    if (const auto *b = qobject_cast<const QPushButton *>(&w)) {
        if (b->text().isEmpty())
            return false;
        texto = b->text();
        QStyleOptionButton opcion;
        opcion.initFrom(b);
        tiene = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, b).width();
        // An icon adds its width plus 4 px to the need.
        necesita = anchoTexto(w, texto) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        return true;
    }
    if (const auto *g = qobject_cast<const QGroupBox *>(&w)) {
        if (g->title().isEmpty())
            return false;
        texto = g->title();
        // A group box title gets the box's width less 12 px; a checkable box needs 20 px more for
        // its check.
        tiene = g->width() - 12;
        necesita = anchoTexto(w, texto) + (g->isCheckable() ? 20 : 0);
        return true;
    }
    return false;
}

// Matches the pair in either order; two widgets without object names match only a listed pair of
// empty strings.
bool permitido(const LayoutRules &reglas, const QString &a, const QString &b)
{
    for (const auto &par : reglas.allowedOverlaps)
        if ((par.first == a && par.second == b) || (par.first == b && par.second == a))
            return true;
    return false;
}

void revisar(const QWidget &padre, const QWidget &ventana, const LayoutRules &reglas, QStringList &problemas)
{
    // Only direct children count here, and only those visible within the window; top-level
    // children such as dialogs are skipped.
    QList<const QWidget *> hijos;
    for (const QObject *o : padre.children()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(&ventana))
            continue;
        hijos.append(w);
    }
    for (const QWidget *w : hijos) {
        int necesita = 0, tiene = 0;
        QString texto;
        // A control exactly as wide as its caption passes; only a need above the room is reported.
        if (revisarTexto(*w, necesita, tiene, texto) && necesita > tiene)
            problemas << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                             .arg(camino(*w, ventana), texto)
                             .arg(necesita)
                             .arg(tiene);
        revisar(*w, ventana, reglas, problemas);
    }
    // Each unordered pair is compared once. Geometries are in the parent's coordinates, which is
    // why only siblings are compared; rectangles that merely touch intersect to an empty one and
    // pass.
    for (int i = 0; i < hijos.size(); ++i)
        for (int j = i + 1; j < hijos.size(); ++j) {
            const QRect comun = hijos[i]->geometry().intersected(hijos[j]->geometry());
            if (comun.isEmpty() || permitido(reglas, hijos[i]->objectName(), hijos[j]->objectName()))
                continue;
            problemas << QStringLiteral("%1 and %2 overlap by %3x%4 px")
                             .arg(camino(*hijos[i], ventana), camino(*hijos[j], ventana))
                             .arg(comun.width())
                             .arg(comun.height());
        }
}

} // namespace

// The walk starts at the window itself, whose name never appears in the paths.
QStringList layoutProblems(const QWidget &window, const LayoutRules &rules)
{
    QStringList problemas;
    revisar(window, window, rules, problemas);
    return problemas;
}

} // namespace testsupport
