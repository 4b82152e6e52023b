// The lookup box as a widget: its controls laid out in pixels from twips,
// and the keys and clicks of real Qt events reaching the box's handlers.
#include "controls/lookup/busqueda_codigo_qt.h"
#include "forms/twips.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/scripted_dialogs.h"
#include "qt_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace {

using lookup::BusquedaCodigoQt;

// Sends a key press and then its release straight to the widget through QApplication::sendEvent,
// so the box's handlers run before the call returns, with no event loop and no focus needed. The
// text is the character the key types; it stays empty for keys such as the arrows.
void tecla(QWidget *destino, int key, const QString &texto = {})
{
    QKeyEvent baja(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(destino, &baja);
    QKeyEvent sube(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(destino, &sube);
}

// Each character goes as its upper-case key code with the character itself as text: the lower-case
// 'x' in "05x032026" is sent as key X with text "x".
void escribir(QWidget *destino, const QString &texto)
{
    for (QChar c : texto)
        tecla(destino, c.toUpper().unicode(), QString(c));
}

// A left-button press and release at the widget's centre, with matching local and global
// positions. The release carries Qt::NoButton as the buttons held, because none is down any more.
void clic(QWidget *destino)
{
    const QPointF centro(destino->width() / 2.0, destino->height() / 2.0);
    QMouseEvent baja(QEvent::MouseButtonPress, centro, destino->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(destino, &baja);
    QMouseEvent sube(QEvent::MouseButtonRelease, centro, destino->mapToGlobal(centro), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(destino, &sube);
}

// The row shows the description, 50 spaces and the code, and passes code and description apart. A
// code such as "  12" comes back as "12" once chosen, as the image test shows.
void fila(BusquedaCodigoQt &caja, const std::string &descripcion, const std::string &codigo)
{
    caja->Controles().LstBusqueda().AddItem(descripcion + rt::Space(50) + codigo, codigo, descripcion);
}

class WidgetTest : public ::testing::Test
{
protected:
    // qtApplication comes first so a QApplication exists before any widget is built. The callback
    // counts the choices and copies the box's codigo at the moment each one fires, so a test
    // checks both how many choices there were and the last one.
    WidgetTest()
    {
        testsupport::qtApplication();
        caja = std::make_unique<BusquedaCodigoQt>();
        caja->Caja().CodigoSeleccionado = [this] {
            ++elegidos;
            codigo = caja->Caja().codigo;
        };
    }
    // The scripted dialogs are declared before the box, so they are destroyed after it and stay in
    // place while the box is torn down.
    ui::ScopedScriptedDialogs dialogos;
    std::unique_ptr<BusquedaCodigoQt> caja;
    int elegidos = 0;
    std::string codigo;
};

TEST_F(WidgetTest, ABoxThreeThousandNineHundredTwipsWideLaysOutItsControls)
{
    // Widths and places are given in twips and turned into pixels by forms::Px. The three images
    // sit 250 twips apart, from 3090 to 3590, right of a text box 3080 wide.
    caja->resize(forms::Px(3900), forms::Px(2850));
    caja->show();
    EXPECT_EQ(caja->TxtBusqueda->geometry(), forms::RectTwips(0, 0, 3080, 285));
    EXPECT_EQ(caja->IMGOK->x(), forms::Px(3090));
    EXPECT_EQ(caja->imgMas->x(), forms::Px(3340));
    EXPECT_EQ(caja->ImgX->x(), forms::Px(3590));
    EXPECT_EQ(caja->IMGOK->size(), QSize(16, 16));
    // The list's place as laid out; on the screen it is only as tall as its
    // rows, none yet.
    const lookup::RectTwips lista = caja->Caja().Controles().Geometria(lookup::Control::LstBusqueda);
    // Worked numbers for the list: left 20 and width 3860 = 3900 − 2 × 20, and top 305 = the text
    // box's 285 + 20.
    EXPECT_EQ(forms::RectTwips(lista.left, lista.top, lista.width, lista.height),
              forms::RectTwips(20, 305, 3860, 2850));
    EXPECT_EQ(caja->LstBusqueda->geometry(), forms::RectTwips(20, 305, 3860, 0));
    EXPECT_TRUE(caja->Calendar->isHidden());
    EXPECT_FALSE(caja->IMGOK->pixmap().isNull());
    EXPECT_FALSE(caja->TxtBusqueda->hasFrame());
    EXPECT_EQ(caja->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(WidgetTest, EnterAndEscInTheTextBoxChoose)
{
    caja->show();
    caja->imgMas->hide();
    escribir(caja->TxtBusqueda, "ABCDE");
    EXPECT_EQ(caja->TxtBusqueda->text(), "ABCDE");
    EXPECT_EQ(caja->Caja().CodigoNoConfirmado, "ABCDE");
    // Return chooses the typed text and Escape then chooses an empty code and clears the text, so
    // two choices are counted.
    tecla(caja->TxtBusqueda, Qt::Key_Return, "\r");
    EXPECT_EQ(codigo, "ABCDE");
    tecla(caja->TxtBusqueda, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(elegidos, 2);
    EXPECT_EQ(caja->TxtBusqueda->text(), "");
}

TEST_F(WidgetTest, ArrowsInTheListFollowEachRowAndEnterChoosesIt)
{
    caja->show();
    // One code has leading spaces and the other is 20 characters long, so the checks show whether
    // the chosen code is trimmed or cut.
    fila(*caja, "Zapata Hnos", "  12");
    fila(*caja, "Zarate SA", "ABCDEFGHIJKLMNOPQRST");
    // Down in the text box moves to row 0 and copies that row's description into the text. Down in
    // the list then moves to row 1.
    tecla(caja->TxtBusqueda, Qt::Key_Down);
    EXPECT_EQ(caja->LstBusqueda->currentRow(), 0);
    EXPECT_EQ(caja->TxtBusqueda->text(), "Zapata Hnos");
    tecla(caja->LstBusqueda, Qt::Key_Down);
    EXPECT_EQ(caja->LstBusqueda->currentRow(), 1);
    EXPECT_EQ(caja->TxtBusqueda->text(), "Zarate SA");
    EXPECT_EQ(caja->LstBusqueda->count(), 2) << "following a row searches nothing";
    // Enter in the list chooses the current row's whole code, all 20 characters.
    tecla(caja->LstBusqueda, Qt::Key_Return, "\r");
    EXPECT_EQ(codigo, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(elegidos, 1);
}

TEST_F(WidgetTest, TheImagesChooseOrClose)
{
    caja->show();
    fila(*caja, "Zapata Hnos", "  12");
    // The row is selected in code before the click, so IMGOK has a row to choose. ImgX then
    // chooses an empty code, which makes two choices and shows no dialog.
    caja->Caja().Controles().LstBusqueda().setListIndex(0);
    clic(caja->IMGOK);
    EXPECT_EQ(codigo, "12");
    clic(caja->ImgX);
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(elegidos, 2);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(WidgetTest, ADateFieldTakesOnlyDigitsAroundTheSlashes)
{
    caja->show();
    // Date mode is set here through both the Tag property and the table name. The length of 10
    // fits "dd/mm/yyyy".
    caja->TxtBusqueda->setProperty("Tag", "FECHA");
    caja->Caja().setTabla("FECHA");
    caja->Caja().Controles().TxtBusqueda().setMaxLength(10);
    // Worked example: the 'x' is refused and the slashes come after the day and the month, so the
    // eight digits "05032026" read "05/03/2026".
    escribir(caja->TxtBusqueda, "05x032026");
    EXPECT_EQ(caja->TxtBusqueda->text(), "05/03/2026");
}

// In date mode the box's text keeps the date rules whatever edits it: Delete
// by each of the desktop's keys for it blanks the digit after the caret, and
// an edit the line edit would make by itself is refused.
TEST_F(WidgetTest, ADateTextChangesOnlyByTheDateRules)
{
    caja->show();
    caja->TxtBusqueda->setProperty("Tag", "FECHA");
    caja->Caja().setTabla("FECHA");
    caja->Caja().CargarCalendario();
    ASSERT_FALSE(caja->Calendar->isHidden());
    QLineEdit &texto = *caja->TxtBusqueda;
    // One pass runs for each key binding the platform gives to Delete. Only the first key of each
    // sequence is pressed, with its modifiers. The length stays 10, so the '3' at the caret turns
    // into a space and is not removed.
    for (const QKeySequence &suprimir : QKeySequence::keyBindings(QKeySequence::Delete)) {
        SCOPED_TRACE(suprimir.toString().toStdString());
        texto.setText("31/03/2026");
        texto.setCursorPosition(0);
        QKeyEvent baja(QEvent::KeyPress, suprimir[0].key(), suprimir[0].keyboardModifiers());
        QApplication::sendEvent(&texto, &baja);
        EXPECT_EQ(texto.text(), " 1/03/2026");
    }
    // del() and insert() are QLineEdit's own edit calls and send no key events. Both are refused,
    // so the text and the caret at 3 stay as they were.
    texto.setText("31/03/2026");
    texto.setCursorPosition(3);
    texto.del();
    texto.insert("7");
    EXPECT_EQ(texto.text(), "31/03/2026");
    EXPECT_EQ(texto.cursorPosition(), 3);
}

} // namespace
