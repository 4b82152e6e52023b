#include "teclas_fecha.h"

#include "filtros_fixture.h"

#include "controls/lookup/busqueda_codigo_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace filtrostest {

namespace {

// Where a key is played in a date: the caret, and the characters selected
// before it.
struct Lugar
{
    int caret;
    int seleccion;
};
const Lugar kLugares[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {7, 0}, {9, 0}, {10, 0}, {5, 2}, {10, 4}, {10, 10}};

void ponerEn(QLineEdit &caja, const QString &texto, const Lugar &l)
{
    filtrostest::ponerEn(caja, texto, l.caret, l.seleccion);
}

bool ligadaA(QKeySequence::StandardKey clave, QKeyCombination tecla)
{
    for (const QKeySequence &k : QKeySequence::keyBindings(clave))
        if (k.count() == 1 && k[0] == tecla)
            return true;
    return false;
}

// The keys whose meaning in a date field is the date's own Delete, Backspace
// or Cut; every other editing key (a Paste of a text that is no date
// included) leaves a date as it was.
bool esBorradoDeLaFecha(QKeyCombination tecla)
{
    if (ligadaA(QKeySequence::Undo, tecla) || ligadaA(QKeySequence::Redo, tecla))
        return false; // Undo is off, by whichever key
    return ligadaA(QKeySequence::Delete, tecla) || ligadaA(QKeySequence::Cut, tecla) ||
           (tecla.key() == Qt::Key_Backspace && !(tecla.keyboardModifiers() & Qt::ControlModifier));
}

std::string describir(QKeyCombination tecla, const char *donde, const Lugar &l)
{
    return QKeySequence(tecla).toString().toStdString() + " in " + donde + " with the caret at " +
           std::to_string(l.caret) + " and " + std::to_string(l.seleccion) + " selected";
}

// The box over "Fecha Desde", opened by a blank typed there (which the date
// keeps), with the focus in its text.
QLineEdit &abrirCaja(Rp_Trelvox &v)
{
    lookup::BusquedaCodigoQt &caja = *v.BusquedaCodigo1;
    if (!caja.isVisible()) {
        QLineEdit *desde = v.CampoQt("FECHA_DESDE");
        v.activateWindow();
        desde->setFocus();
        desde->setText("31/03/2026");
        desde->setCursorPosition(0);
        QTest::keyClick(desde, ' ');
        QApplication::processEvents();
    }
    EXPECT_TRUE(caja.isVisible());
    EXPECT_FALSE(caja.Calendar->isHidden());
    caja.TxtBusqueda->setFocus();
    return *caja.TxtBusqueda;
}

} // namespace

void ponerEn(QLineEdit &caja, const QString &texto, int caret, int seleccion)
{
    caja.setText(texto);
    caja.setCursorPosition(caret - seleccion);
    if (seleccion > 0)
        caja.cursorForward(true, seleccion);
}

void TeclasEnLosCamposDeFecha(Rp_Trelvox &v)
{
    // A text that is no date: a paste of it is refused.
    QApplication::clipboard()->setText("3_%[");
    for (const char *nombre : {"FECHA_DESDE", "FECHA_HASTA"}) {
        QLineEdit *fecha = v.CampoQt(nombre);
        ASSERT_NE(fecha, nullptr);
        for (const QKeyCombination &tecla : teclasQueEditan())
            for (const Lugar &l : kLugares) {
                const std::string en = describir(tecla, nombre, l);
                std::string conSuprimir;
                if (ligadaA(QKeySequence::Delete, tecla)) {
                    // What the Delete key itself leaves there.
                    fecha->setFocus();
                    ponerEn(*fecha, "31/03/2026", l);
                    QTest::keyClick(fecha, Qt::Key_Delete);
                    conSuprimir = fecha->text().toStdString();
                }
                v.activateWindow();
                fecha->setFocus();
                ponerEn(*fecha, "31/03/2026", l);
                QTest::keyClick(fecha, tecla.key(), tecla.keyboardModifiers());
                QApplication::processEvents();
                EXPECT_TRUE(esTextoDeLaMascara(fecha->text())) << en << ": \"" << fecha->text().toStdString() << "\"";
                if (!conSuprimir.empty()) {
                    EXPECT_EQ(fecha->text().toStdString(), conSuprimir) << en;
                } else if (!esBorradoDeLaFecha(tecla)) {
                    EXPECT_EQ(fecha->text().toStdString(), "31/03/2026") << en;
                }
            }
    }
}

void TeclasEnLaCajaDeFecha(Rp_Trelvox &v)
{
    QApplication::clipboard()->setText("3_%[");
    for (const QKeyCombination &tecla : teclasQueEditan())
        for (const Lugar &l : kLugares) {
            const std::string en = describir(tecla, "the lookup box", l);
            QLineEdit &texto = abrirCaja(v);
            ponerEn(texto, "31/03/2026", l);
            QTest::keyClick(&texto, tecla.key(), tecla.keyboardModifiers());
            QApplication::processEvents();
            EXPECT_TRUE(esTextoDeLaMascara(texto.text())) << en << ": \"" << texto.text().toStdString() << "\"";
            if (!esBorradoDeLaFecha(tecla)) {
                EXPECT_EQ(texto.text().toStdString(), "31/03/2026") << en;
            }
        }
    v.BusquedaCodigo1->hide();
}

void SuprimirYEnterEnLaCajaDeFecha(Rp_Trelvox &v)
{
    QLineEdit &texto = abrirCaja(v);
    for (const QKeySequence &suprimir : QKeySequence::keyBindings(QKeySequence::Delete)) {
        SCOPED_TRACE(suprimir.toString().toStdString());
        ponerEn(texto, "31/03/2026", {0, 0});
        QTest::keyClick(&texto, suprimir[0].key(), suprimir[0].keyboardModifiers());
        EXPECT_EQ(texto.text(), " 1/03/2026");
        EXPECT_EQ(texto.cursorPosition(), 1);
        ponerEn(texto, "31/03/2026", {2, 0});
        QTest::keyClick(&texto, suprimir[0].key(), suprimir[0].keyboardModifiers());
        EXPECT_EQ(texto.text(), "31/ 3/2026");
    }
    // A date not finished stays in the box: trimmed, it was another whole date.
    ponerEn(texto, "31/03/2026", {0, 0});
    QTest::keyClick(&texto, Qt::Key_Delete);
    QTest::keyClick(&texto, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(v.BusquedaCodigo1->isVisible());
    EXPECT_EQ(texto.text(), " 1/03/2026");
    EXPECT_EQ(v.CampoQt("FECHA_DESDE")->text(), "31/03/2026");
    // Mended, it goes.
    QTest::keyClick(&texto, Qt::Key_Home);
    QTest::keyClick(&texto, '2');
    QTest::keyClick(&texto, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(v.BusquedaCodigo1->isVisible());
    EXPECT_EQ(v.CampoQt("FECHA_DESDE")->text(), "21/03/2026");
}

} // namespace filtrostest
