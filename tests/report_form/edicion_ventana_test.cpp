// The filter fields' own edits on the real main window, by real keys and
// the context menu: the free-text fields ("Zona", "Cuenta",
// "SucursalCuenta") undo and redo what was typed as a plain text box does;
// a seller field takes no paste; the date fields keep no Undo or Redo.
#include "filtros_fixture.h"
#include "waiting.h"

#include "keyboard_table.h"
#include "teclas_fecha.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace filtrostest {
namespace {

using testsupport::click;
using testsupport::contextMenu;
using testsupport::key;
using testsupport::KeyboardRow;
using testsupport::MenuChoice;
using testsupport::paste;
using testsupport::type;

const char *const kHasta = "txtfields(2)";
const char *const kCuentaDesde = "txtfields(3)";
const char *const kVendedorDesde = "txtfields(5)";
const char *const kZonaDesde = "txtfields(11)";
const char *const kSucursal = "txtfields(14)";

class EdicionVentana : public FiltrosTest
{
protected:
    void SetUp() override
    {
        FiltrosTest::SetUp();
        usuario("SI"); // the date fields open
    }
    QWidget &abrir()
    {
        Rp_Trelvox &v = cargar("V");
        campo("FECHA_DESDE").setText("01/03/2026");
        campo("FECHA_HASTA").setText("31/03/2026");
        campo("CUENTA_DESDE").setText("110301306");
        return v;
    }
    // The window shown and active, its keys going where they would go.
    Rp_Trelvox &mostrada()
    {
        auto &v = static_cast<Rp_Trelvox &>(abrir());
        v.show();
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
        return v;
    }
    void cerrar()
    {
        if (ventana_)
            ventana_->hide();
    }
};

const auto ctrlZ = [] { return key(Qt::Key_Z, Qt::ControlModifier); };
const auto ctrlShiftZ = [] { return key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); };

TEST_F(EdicionVentana, FreeTextFieldsUndoAndRedoWhatWasTyped)
{
    const std::vector<KeyboardRow> filas = {
        {"1103 typed in Zona, Ctrl+Z", {click(kZonaDesde), type("1103"), ctrlZ()}, {{kZonaDesde, ""}}},
        {"1103 typed in Zona, Ctrl+Z, Ctrl+Shift+Z",
         {click(kZonaDesde), type("1103"), ctrlZ(), ctrlShiftZ()},
         {{kZonaDesde, "1103"}}},
        {"the menu's Undo and Redo in Zona",
         {click(kZonaDesde), type("1103"), contextMenu("edit-undo"), contextMenu("edit-redo")},
         {{kZonaDesde, "1103"}}},
        {"an account typed over the one shown, then the menu's Undo",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("1103"), contextMenu("edit-undo")},
         {{kCuentaDesde, "110301306"}}},
        {"a paste after typing goes back alone",
         {click(kZonaDesde), type("1103"), paste("01306"), ctrlZ()},
         {{kZonaDesde, "1103"}}},
        {"a deletion goes back alone",
         {click(kSucursal), type("12"), key(Qt::Key_Backspace), ctrlZ()},
         {{kSucursal, "12"}}},
        {"a digit mended at the start, then Ctrl+Z",
         {click(kZonaDesde), type("1103"), key(Qt::Key_Home), key(Qt::Key_Delete), type("2"), ctrlZ()},
         {{kZonaDesde, "103"}}},
    };
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

TEST_F(EdicionVentana, ASellerFieldTakesNoPasteAndNoUndo)
{
    const std::vector<KeyboardRow> filas = {
        {"Ctrl+V", {click(kVendedorDesde), type("3"), paste("12")}, {{kVendedorDesde, "3"}}},
        {"the menu's Paste", {click(kVendedorDesde), type("3"), contextMenu("edit-paste")}, {{kVendedorDesde, "3"}}},
        {"Shift+Insert",
         {click(kVendedorDesde), type("3"), key(Qt::Key_Insert, Qt::ShiftModifier)},
         {{kVendedorDesde, "3"}}},
        {"Ctrl+Z", {click(kVendedorDesde), type("3"), ctrlZ()}, {{kVendedorDesde, "3"}}},
    };
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// The menus as they open on each kind of field: a free-text field offers
// every edit, a seller field none that writes, a date field its own paste
// and cut but no Undo or Redo. (On this Qt the menu's entries carry no
// names: the date field's menu pasted the clipboard's text as it stood, and
// Undo stayed in every menu.)
TEST_F(EdicionVentana, EachFieldsMenuOffersWhatItsMaskKeeps)
{
    struct Caso
    {
        const char *campo;
        const char *accion;
        bool ofrece;
    };
    const Caso casos[] = {
        {kZonaDesde, "edit-undo", true},
        {kZonaDesde, "edit-redo", true},
        {kZonaDesde, "edit-paste", true},
        {kZonaDesde, "edit-cut", true},
        {kVendedorDesde, "edit-undo", false},
        {kVendedorDesde, "edit-redo", false},
        {kVendedorDesde, "edit-paste", false},
        {kVendedorDesde, "edit-cut", false},
        {kVendedorDesde, "edit-copy", true},
        {kHasta, "edit-undo", false},
        {kHasta, "edit-redo", false},
        {kHasta, "edit-paste", true},
        {kHasta, "edit-cut", true},
        {kHasta, "edit-copy", true},
    };
    QWidget &v = abrir();
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.accion);
        QWidget *w = testsupport::findWidget(v, c.campo);
        ASSERT_NE(w, nullptr);
        // A date mended in its year, whole; a code typed.
        if (std::string(c.campo) == kHasta)
            testsupport::play(v, {click(c.campo), key(Qt::Key_End), type("7")});
        else
            testsupport::play(v, {click(c.campo), type("12")});
        const QString antes = static_cast<QLineEdit *>(w)->text();
        QApplication::clipboard()->setText("2026-04-01");
        // Copy and Cut need a selection to be enabled, Undo something to undo.
        testsupport::play(v, {key(Qt::Key_A, Qt::ControlModifier)});
        const MenuChoice m = testsupport::chooseInContextMenu(*w, c.accion);
        EXPECT_EQ(m != MenuChoice::Missing, c.ofrece);
        if (!c.ofrece) {
            EXPECT_EQ(static_cast<QLineEdit *>(w)->text(), antes);
        }
        // The date field's own paste reads the date, from the menu as by key.
        if (std::string(c.campo) == kHasta && std::string(c.accion) == "edit-paste") {
            EXPECT_EQ(static_cast<QLineEdit *>(w)->text(), "01/04/2026");
        }
    }
    cerrar();
}

// The keys that delete a word or the line at once (Ctrl+Delete,
// Ctrl+Backspace, Ctrl+K, Ctrl+U and every key this desktop binds to those
// deletes) reach a date field's mask as the delete code they stand for, and
// the mask drops every key: "Fecha Desde" and "Fecha Hasta" keep their date,
// caret and selection, wherever the caret stood. (Ctrl+Delete was taken for
// Delete and blanked the digit after the caret: " 1/03/2026".)
TEST_F(EdicionVentana, WordAndLineDeletesLeaveADateFieldAsItWas)
{
    const std::vector<QKeyCombination> &teclas = borradosDePalabraOLinea();
    struct Lugar
    {
        int caret;
        int seleccion; // characters selected before the caret
    };
    const Lugar lugares[] = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {7, 0}, {10, 0}, {5, 2}, {10, 10}};

    Rp_Trelvox &v = static_cast<Rp_Trelvox &>(abrir());
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
    for (const char *nombre : {"FECHA_DESDE", "FECHA_HASTA"}) {
        QLineEdit *fecha = v.CampoQt(nombre);
        ASSERT_NE(fecha, nullptr);
        for (const QKeyCombination &tecla : teclas)
            for (const Lugar &l : lugares) {
                fecha->setFocus();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
                fecha->setText("31/03/2026");
                fecha->setCursorPosition(l.caret - l.seleccion);
                if (l.seleccion > 0)
                    fecha->cursorForward(true, l.seleccion);
                const QString seleccionada = fecha->selectedText();
                QTest::keyClick(fecha, tecla.key(), tecla.keyboardModifiers());
                QApplication::processEvents();
                const std::string en = QKeySequence(tecla).toString().toStdString() + " in " + nombre +
                                       " with the caret at " + std::to_string(l.caret) + " and " +
                                       std::to_string(l.seleccion) + " selected";
                EXPECT_EQ(fecha->text().toStdString(), "31/03/2026") << en;
                EXPECT_EQ(fecha->cursorPosition(), l.caret) << en;
                EXPECT_EQ(fecha->selectedText(), seleccionada) << en;
            }
    }
    // Delete itself still blanks the digit after the caret.
    QLineEdit *desde = v.CampoQt("FECHA_DESDE");
    desde->setFocus();
    desde->setText("31/03/2026");
    desde->setCursorPosition(0);
    QTest::keyClick(desde, Qt::Key_Delete);
    EXPECT_EQ(desde->text().toStdString(), " 1/03/2026");
    cerrar();
}

// Every key this desktop binds to an edit of a plain line edit (found at run
// time, so that a binding a later Qt adds is played too), and Ctrl and Alt
// with every letter, at several carets and selections in "Fecha Desde" and
// "Fecha Hasta", and in the lookup box opened over a date field: each holds
// a text the date rules make afterwards (teclas_fecha.h). The desktop's own
// bindings are played on a real one by teclas_escritorio_test.cpp.
TEST_F(EdicionVentana, EveryEditingKeyLeavesADateTheRulesMake)
{
    Rp_Trelvox &v = mostrada();
    TeclasEnLosCamposDeFecha(v);
    TeclasEnLaCajaDeFecha(v);
    cerrar();
}

TEST_F(EdicionVentana, TheLookupBoxsDeleteBlanksADigitAndEnterHandsOnOnlyAWholeDate)
{
    Rp_Trelvox &v = mostrada();
    SuprimirYEnterEnLaCajaDeFecha(v);
    cerrar();
}

// An input method's text is typed as its keys: a digit goes through the
// mask, anything else is dropped, and nothing is composed in the field.
TEST_F(EdicionVentana, AnInputMethodTypesThroughTheDateRules)
{
    Rp_Trelvox &v = mostrada();
    QLineEdit *desde = v.CampoQt("FECHA_DESDE");
    desde->setFocus();
    ponerEn(*desde, "31/03/2026", 3);
    QInputMethodEvent compuesto("0", {});
    QApplication::sendEvent(desde, &compuesto);
    EXPECT_EQ(desde->text(), "31/03/2026");
    QInputMethodEvent confirmado;
    confirmado.setCommitString("0x5");
    QApplication::sendEvent(desde, &confirmado);
    EXPECT_EQ(desde->text(), "31/05/2026");
    QInputMethodEvent reemplazo;
    reemplazo.setCommitString("", -3, 3);
    QApplication::sendEvent(desde, &reemplazo);
    EXPECT_EQ(desde->text(), "31/05/2026");
    cerrar();
}

// Whatever else has the line edit change a date field's text by itself is
// refused, and the text, caret and selection stay: edits called by code,
// and Undo after them (which finds nothing of them to undo).
TEST_F(EdicionVentana, TheLineEditsOwnEditsNeverChangeADateField)
{
    Rp_Trelvox &v = static_cast<Rp_Trelvox &>(abrir());
    QLineEdit *hasta = v.CampoQt("FECHA_HASTA");
    ponerEn(*hasta, "31/03/2026", 4);
    hasta->del();
    hasta->backspace();
    hasta->insert("7");
    EXPECT_EQ(hasta->text(), "31/03/2026");
    EXPECT_EQ(hasta->cursorPosition(), 4);
    ponerEn(*hasta, "31/03/2026", 10, 4);
    hasta->insert("20");
    EXPECT_EQ(hasta->text(), "31/03/2026");
    EXPECT_EQ(hasta->selectedText(), "2026");
    hasta->undo();
    EXPECT_EQ(hasta->text(), "31/03/2026");
    // The program's own writes stand, whatever they hold.
    hasta->setText("15/3/2026");
    EXPECT_EQ(hasta->text(), "15/3/2026");
    hasta->setText("");
    EXPECT_EQ(hasta->text(), "");
    // A free-text field edits as any line edit.
    QLineEdit *zona = v.CampoQt("ZONA_DESDE");
    zona->setText("N1");
    zona->insert("2");
    EXPECT_EQ(zona->text(), "N12");
    cerrar();
}

} // namespace
} // namespace filtrostest
