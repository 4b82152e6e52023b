// What the random keyboard tests of the filter fields share: the draw, the
// number of steps, the steps printed on a failure, where a click puts the
// caret, and the caret and selection of a model moved by the keys that only
// move them, as a plain text box moves them.
#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QTest>
#include <Qt>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace filtrostest {

inline int al(std::mt19937 &azar, int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(azar);
}

// TRELVOX_TECLADO_PASOS runs longer (or shorter) than the test's own count.
inline int pasosAlAzar(int porDefecto)
{
    const char *pedidos = std::getenv("TRELVOX_TECLADO_PASOS");
    return pedidos ? std::atoi(pedidos) : porDefecto;
}

inline std::string historia(const std::string &cabecera, unsigned semilla, const std::vector<std::string> &hechos)
{
    std::ostringstream s;
    s << cabecera << (cabecera.empty() ? "" : ", ") << "seed " << semilla << ", " << hechos.size() << " steps:";
    for (std::size_t i = 0; i < hechos.size(); ++i)
        s << "\n  " << i + 1 << ". " << hechos[i];
    return s.str();
}

// The middle of the pixels of `campo` where a click puts the caret at k.
inline QPoint puntoDelCaret(QLineEdit &campo, int k)
{
    int desde = -1, hasta = -1;
    for (int x = 0; x < campo.width(); ++x)
        if (campo.cursorPositionAt(QPoint(x, campo.height() / 2)) == k) {
            if (desde < 0)
                desde = x;
            hasta = x;
        }
    return QPoint(desde < 0 ? campo.width() - 2 : (desde + hasta) / 2, campo.height() / 2);
}

// A click (or a click and a double click, as a person makes one) where the
// field puts the caret at k; what was done, as a failure will tell it.
inline std::string clicEnElCampo(QLineEdit &campo, int k, bool doble)
{
    const QPoint punto = puntoDelCaret(campo, k);
    QTest::mouseClick(&campo, Qt::LeftButton, Qt::NoModifier, punto);
    if (doble)
        QTest::mouseDClick(&campo, Qt::LeftButton, Qt::NoModifier, punto);
    return std::string(doble ? "double click at " : "click at ") + std::to_string(k);
}

// A boundary of the field's text drawn at random among those it shows: a
// long text scrolled in the field shows only some.
inline int caretAlAzar(std::mt19937 &azar, QLineEdit &campo)
{
    const int k = al(azar, static_cast<int>(campo.text().size()) + 1);
    return campo.cursorPositionAt(puntoDelCaret(campo, k));
}

// A caret and the anchor of its selection, the selection running between them.
struct CaretYSeleccion
{
    int caret = 0;
    int ancla = 0;

    int desde() const { return std::min(caret, ancla); }
    int hasta() const { return std::max(caret, ancla); }
    bool haySeleccion() const { return caret != ancla; }
    void ponerCaret(int c) { caret = ancla = c; }

    // Home, End, Left or Right, with Shift extending the selection; an
    // arrow moves from the caret, whatever was selected.
    void mover(Qt::Key tecla, bool shift, int largo)
    {
        const int destino = tecla == Qt::Key_Home  ? 0
                            : tecla == Qt::Key_End ? largo
                                                   : std::clamp(caret + (tecla == Qt::Key_Left ? -1 : 1), 0, largo);
        if (shift)
            caret = destino;
        else
            ponerCaret(destino);
    }
};

} // namespace filtrostest
