// The main window's filter fields at the keyboard: real keys and clicks on
// the shown window, sent to whatever has the focus, as a person types them.
// Dates and codes typed over, selected and retyped, deleted and retyped;
// quick typing with Tab and Shift+Tab; the lookup box and its calendar over
// the fields, what Enter, Down, Esc and Tab do while it is open, and the
// direct add of a row, which only ever offers what was typed in that field.
#include "filtros_fixture.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "platform/errors/msgbox_codes.h"

#include "keyboard_table.h"
#include "ventanas_de_consulta.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>

namespace filtrostest {
namespace {

using testsupport::click;
using testsupport::clickOnScreen;
using testsupport::doubleClick;
using testsupport::key;
using testsupport::KeyboardRow;
using testsupport::otherWindow;
using testsupport::paste;
using testsupport::type;
using testsupport::wait;

// Quick typing: 30 keys a second.
constexpr int kRapido = 33;

// Object names of the six filter fields, as the click, type and expectation entries find them. The
// first two are the start and end dates, the next two the account codes and the last two the
// seller codes.
const char *const kDesde = "txtfields(1)";
const char *const kHasta = "txtfields(2)";
const char *const kCuentaDesde = "txtfields(3)";
const char *const kCuentaHasta = "txtfields(4)";
const char *const kVendedorDesde = "txtfields(5)";
const char *const kVendedorHasta = "txtfields(6)";

// The fixture every test below uses. It seeds three sellers, two customer accounts and the user's
// right to add sellers. It opens the window with a known period and account, hides it after each
// row, and reads back the sellers table and the message boxes shown.
class TecladoFiltros : public FiltrosTest
{
protected:
    // Runs once per test before the table. The rows' expected seller lists and lookup results rely
    // on exactly these rows.
    void SetUp() override
    {
        FiltrosTest::SetUp();
        usuario("SI"); // the date fields open
        // The seller IDs are stored padded to four characters. Fields and expectations use the
        // trimmed form ("3", "4").
        principal().exec("INSERT INTO TA_VENDEDORES (IDVENDEDOR, DESCRIPCION) VALUES ('   1', 'Ana Lopez'), "
                         "('   2', 'Andres Paz'), ('   3', 'Bruno Diaz')");
        // The logged-in user may add sellers from the lookup box.
        principal().exec("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ana', 'D010160')");
        // Both accounts share the prefix "110301". Typing "1103" or "110301" lists them both,
        // while "110301306" narrows the list to one row and "7" lists none.
        cuenta("110301306", "", "CL");
        cuenta("110301001", "", "CL");
    }

    // The window as the operator finds it: the dates of the period filled,
    // an account typed earlier.
    QWidget &abrir(const std::string &fechaDesde = "01/03/2026", const std::string &fechaHasta = "31/03/2026")
    {
        // The texts are set directly rather than typed, so every row starts from the same filled
        // window. Expectations such as "31/03/2026" left in kHasta, or "110301306" kept in
        // kCuentaDesde, are these values untouched.
        Rp_Trelvox &v = cargar("V");
        campo("FECHA_DESDE").setText(fechaDesde);
        campo("FECHA_HASTA").setText(fechaHasta);
        campo("CUENTA_DESDE").setText("110301306");
        campo("CUENTA_HASTA").setText("110301306");
        return v;
    }
    // Passed to the table as its closing step. It only hides, and does nothing when no window was
    // loaded.
    void cerrar()
    {
        if (ventana_)
            ventana_->hide();
    }

    // Returns each seller as "id|name", trimmed of its padding. Rows are ordered by the ID read as
    // a number, so a new seller "4" comes after "3". A null value becomes the text "<null>", so it
    // still shows in a failed comparison.
    std::vector<std::string> vendedores()
    {
        std::vector<std::string> r;
        // The query yields one column per row, read at index 0.
        for (const auto &fila :
             principal().rows("SELECT trim(IDVENDEDOR) || '|' || trim(DESCRIPCION) FROM TA_VENDEDORES "
                              "ORDER BY CAST(IDVENDEDOR AS INTEGER)"))
            r.push_back(fila.at(0).value_or("<null>"));
        return r;
    }
    // True when any box shown so far carries the add question. It matches a substring because the
    // prompt begins with the table's name and a line break, as the last test expects.
    bool preguntoAlta()
    {
        for (const ui::ShownBox &b : cajas())
            if (b.prompt.find("Desea dar de alta") != std::string::npos)
                return true;
        return false;
    }
    // False when no window is loaded, so checks can call it after a row whatever happened.
    bool cajaVisible() { return ventana_ && ventana_->BusquedaCodigo1->isVisible(); }
};

// Each row starts from abrir's filled dates and expects the typed date after leaving the field.
// Typed without slashes, "30062026" takes the mask's separators and reads "30/06/2026".
TEST_F(TecladoFiltros, DatesTypedOverSelectedOrDeletedAreTheDatesTyped)
{
    // In the fourth row, Tab from the end date lands on the start seller. "CboPlantilla" still
    // reading "General" shows that the quick keys after Tab did not reach the combo.
    const std::vector<KeyboardRow> filas = {
        {"a date typed over the filled end date",
         {click(kHasta), type("30/06/2026"), key(Qt::Key_Tab)},
         {{kHasta, "30/06/2026"}}},
        {"select all and a date typed quickly",
         {click(kHasta), key(Qt::Key_A, Qt::ControlModifier), type("30/06/2026", kRapido), key(Qt::Key_Tab)},
         {{kHasta, "30/06/2026"}}},
        {"the date deleted and typed again as digits",
         {click(kHasta), key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_Delete), type("30062026", kRapido),
          key(Qt::Key_Tab)},
         {{kHasta, "30/06/2026"}}},
        {"the date typed quickly and the next field reached by Tab takes its own keys",
         {click(kHasta), type("30/06/2026", kRapido), key(Qt::Key_Tab), type("2", kRapido)},
         {{kHasta, "30/06/2026"}, {kVendedorDesde, "2"}, {"CboPlantilla", "General"}}},
        {"Shift+Tab from the end date goes back to the start date",
         {click(kHasta), key(Qt::Key_Backtab, Qt::ShiftModifier), type("15/03/2026", kRapido)},
         {{kDesde, "15/03/2026"}, {kHasta, "31/03/2026"}}},
    };
    // The opener gives the table the freshly filled window for the rows, and cerrar hides it
    // again.
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// Both dates start empty here, so the mask's blank placeholders, not an earlier date, are what the
// keys overwrite.
TEST_F(TecladoFiltros, TheDateMaskOfAnEmptyFieldAndTheEndOfTheMonthStayAsTheyWere)
{
    // In the second row, February 2024 is a leap month, so the empty end date filled on Enter is
    // the 29th, not the 28th.
    const std::vector<KeyboardRow> filas = {
        {"eight digits into an empty start date take the mask's slashes",
         {click(kDesde), type("12052024")},
         {{kDesde, "12/05/2024"}}},
        {"Enter on the start date fills the empty end date with the month's last day",
         {click(kDesde), type("05022024", kRapido), key(Qt::Key_Return)},
         {{kDesde, "05/02/2024"}, {kHasta, "29/02/2024"}}},
    };
    // Empty strings are passed for both dates, overriding abrir's defaults.
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir("", ""); }, filas, [&] { cerrar(); });
}

// A whole date typed from any caret position replaces the field. A single digit only overwrites
// the place it lands on.
TEST_F(TecladoFiltros, AWholeDateTypedWhereverTheCaretStandsIsThatDate)
{
    const std::vector<KeyboardRow> filas = {
        {"a second click puts the caret inside the date, then a whole date",
         {click(kHasta), click(kHasta), type("31/05/2026"), key(Qt::Key_Tab)},
         {{kHasta, "31/05/2026"}}},
        {"the caret moved into the month by the arrows, then a whole date quickly",
         {click(kHasta), key(Qt::Key_Home), key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Right),
          key(Qt::Key_Right), type("15/08/2026", kRapido), key(Qt::Key_Return)},
         {{kHasta, "15/08/2026"}}},
        {"the digits of a date typed from inside the year",
         {click(kDesde), key(Qt::Key_End), key(Qt::Key_Left), type("02022026"), key(Qt::Key_Tab)},
         {{kDesde, "02/02/2026"}}},
        {"one digit mended where the caret stands stays a mend",
         {click(kHasta), key(Qt::Key_End), type("7"), key(Qt::Key_Tab)},
         {{kHasta, "31/03/2027"}}},
    };
    // The last row shows the difference. End puts the caret after the year, and "7" overwrites its
    // final digit: 2026 becomes 2027, with the rest of "31/03/2026" kept.
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// Every row here leaves an incomplete or impossible date. It expects the field to keep exactly
// what the mask shows, a warning box, and focus back on the refused field.
TEST_F(TecladoFiltros, PartOfADateOrADayThatDoesNotExistIsRefusedWithTheFieldsMessage)
{
    // Builds a row check for the given field. It is called once per row, so each check names the
    // field that must keep focus.
    const auto refusedIn = [&](const char *campo) {
        // Inside this lambda, a failed ASSERT returns only from the lambda, as gtest asserts do in
        // any void function.
        return [this, campo](QWidget &v) {
            ASSERT_FALSE(cajas().empty());
            EXPECT_EQ(cajas().back().prompt, "La fecha ingresada no es correcta!!");
            EXPECT_EQ(cajas().back().title, "Aviso al operador...");
            // Focus back on the refused field means the operator can retype at once, without
            // clicking.
            EXPECT_EQ(QApplication::focusWidget(), testsupport::findWidget(v, campo));
        };
    };
    // Missing digits show as blanks in the mask, e.g. "3105" leaves "31/05/    " and one "0" over
    // the selected date leaves "0 /  /    ".
    const std::vector<KeyboardRow> filas = {
        {"Enter on a day and a month only",
         {click(kHasta), type("3105"), key(Qt::Key_Return)},
         {{kHasta, "31/05/    "}},
         refusedIn(kHasta)},
        {"Enter on the 31st of February",
         {click(kHasta), type("31022026"), key(Qt::Key_Return)},
         {{kHasta, "31/02/2026"}, {kDesde, "01/03/2026"}},
         refusedIn(kHasta)},
        // The runtime reads no year below 100: the mask emptied such a date on
        // Enter and Tab kept it.
        {"Enter on a year written with two digits behind two zeros",
         {click(kHasta), type("01010026"), key(Qt::Key_Return)},
         {{kHasta, "01/01/0026"}},
         refusedIn(kHasta)},
        {"Enter on a date past the last one the program takes keeps it selected",
         {click(kHasta), type("31129999"), key(Qt::Key_Return)},
         {{kHasta, "31/12/9999"}},
         [&](QWidget &v) {
             // Reuses the common check, then adds the selection test for this row.
             refusedIn(kHasta)(v);
             // The refused date stays selected, so the next date typed replaces it whole.
             EXPECT_EQ(static_cast<QLineEdit *>(testsupport::findWidget(v, kHasta))->selectedText(), "31/12/9999");
         }},
        {"Tab away from a year below 100",
         {click(kDesde), type("15030099"), key(Qt::Key_Tab)},
         {{kDesde, "15/03/0099"}},
         refusedIn(kDesde)},
        {"Tab away from part of a date",
         {click(kDesde), type("15", kRapido), key(Qt::Key_Tab)},
         {{kDesde, "15/  /    "}},
         refusedIn(kDesde)},
        {"a click on another field away from part of a date",
         {click(kDesde), type("1503"), click(kVendedorDesde)},
         {{kDesde, "15/03/    "}},
         refusedIn(kDesde)},
        {"one digit typed over the selected date is no other whole date",
         {click(kHasta), type("0"), key(Qt::Key_Tab)},
         {{kHasta, "0 /  /    "}},
         refusedIn(kHasta)},
    };
    // Every row reopens from abrir's dates, so a refused date in one row cannot affect the next.
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// Deleting a whole selection empties the field. Deleting inside the date blanks one digit and
// keeps the separators.
TEST_F(TecladoFiltros, ASelectedDateIsDeletedWhole)
{
    const std::vector<KeyboardRow> filas = {
        {"Ctrl+A and Backspace empty the end date",
         {click(kHasta), key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_Backspace), key(Qt::Key_Tab)},
         {{kHasta, ""}}},
        {"Ctrl+A and Delete empty the start date",
         {click(kDesde), key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_Delete), key(Qt::Key_Tab)},
         {{kDesde, ""}}},
        {"the date selected on entry and Backspace",
         {click(kHasta), key(Qt::Key_Backspace), key(Qt::Key_Return)},
         {{kHasta, ""}}},
        {"the year selected and deleted, then typed again",
         {click(kHasta), key(Qt::Key_End), key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_Left, Qt::ShiftModifier),
          key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_Delete), type("2027"),
          key(Qt::Key_Tab)},
         {{kHasta, "31/03/2027"}}},
        {"Delete inside the date keeps the slashes",
         {click(kHasta), key(Qt::Key_Home), key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Delete)},
         {{kHasta, "31/ 3/2026"}}},
    };
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
    // The streamed prompt is evaluated only when the expectation fails, that is when the list is
    // not empty, so front() always has a box to read.
    EXPECT_TRUE(cajas().empty()) << cajas().front().prompt;
}

// A digit is written at the mask position under the caret, even after the field was left and
// entered again. For example, Home and "1" over "01/01/2026" overwrite the day's first digit,
// giving "11/01/2026".
TEST_F(TecladoFiltros, ADigitTypedAfterTheFieldWasLeftIsWrittenWhereTheMaskPutsIt)
{
    const std::vector<KeyboardRow> filas = {
        {"a date typed whole, left, then its first digit mended from the start",
         {click(kDesde), type("01012026"), key(Qt::Key_Tab), click(kDesde), key(Qt::Key_Home), type("1"),
          key(Qt::Key_Tab)},
         {{kDesde, "11/01/2026"}}},
        {"the same mend kept by Enter",
         {click(kDesde), type("10102026"), key(Qt::Key_Tab), click(kDesde), key(Qt::Key_Home), type("2"),
          key(Qt::Key_Return)},
         {{kDesde, "20/10/2026"}}},
        {"a ninth digit starts again at the day, never a date of the last eight",
         {click(kHasta), type("010120261"), key(Qt::Key_Tab)},
         {{kHasta, "11/01/2026"}}},
        {"a slash between the digits keeps the row, begun inside the year",
         {click(kHasta), key(Qt::Key_End), key(Qt::Key_Left), type("0205/2026"), key(Qt::Key_Tab)},
         {{kHasta, "02/05/2026"}}},
    };
    // Same opener and closer as the other tables.
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// Pasted text is read as a date in several spellings. Text that is no date leaves the field's
// earlier "31/03/2026" in place, and Ctrl+Z undoes neither the paste nor a digit typed after it.
TEST_F(TecladoFiltros, APasteIsReadAsADateOrRefusedAndUndoIsOff)
{
    const std::vector<KeyboardRow> filas = {
        {"a date pasted over the selected date, then Ctrl+Z",
         {click(kHasta), paste("31/05/2026"), key(Qt::Key_Z, Qt::ControlModifier), key(Qt::Key_Tab)},
         {{kHasta, "31/05/2026"}}},
        {"a digit typed after the paste stays as the mask wrote it after Ctrl+Z",
         {click(kHasta), paste("31/05/2026"), key(Qt::Key_End), type("1"), key(Qt::Key_Z, Qt::ControlModifier),
          key(Qt::Key_Tab)},
         {{kHasta, "31/05/2021"}}},
        {"a date written year first is read as that date",
         {click(kHasta), paste("2026-05-31"), key(Qt::Key_Tab)},
         {{kHasta, "31/05/2026"}}},
        {"the same with Enter in the start date",
         {click(kDesde), paste("2026-05-31"), key(Qt::Key_Return)},
         {{kDesde, "31/05/2026"}, {kHasta, "31/03/2026"}}},
        {"a day and a month of one digit",
         {click(kHasta), paste(" 1/6/2026 "), key(Qt::Key_Tab)},
         {{kHasta, "01/06/2026"}}},
        {"an hour is no date: the field keeps its own",
         {click(kHasta), paste("12:00"), key(Qt::Key_Tab)},
         {{kHasta, "31/03/2026"}}},
        {"a negative day is no date", {click(kHasta), paste("-1/01/2026"), key(Qt::Key_Tab)}, {{kHasta, "31/03/2026"}}},
        {"a day that does not exist is no date",
         {click(kHasta), paste("2026-02-30"), key(Qt::Key_Tab)},
         {{kHasta, "31/03/2026"}}},
    };
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
    // As above, the prompt is read only on failure. No row, including the refused pastes, may
    // raise a message box.
    EXPECT_TRUE(cajas().empty()) << cajas().front().prompt;
}

// otherWindow() takes the focus away mid-entry. When it comes back, the field, text, caret and
// selection must be as they were, so "0103" plus "2026" still makes "01/03/2026".
TEST_F(TecladoFiltros, BackFromAnotherWindowTheKeysGoOnWhereTheUserLeftThem)
{
    const std::vector<KeyboardRow> filas = {
        {"an account code half typed",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("1103"), otherWindow(), type("01"),
          key(Qt::Key_Tab)},
         {{kCuentaDesde, "110301"}}},
        {"a seller code half typed",
         {click(kVendedorDesde), type("2"), otherWindow(), type("5"), key(Qt::Key_Tab)},
         {{kVendedorDesde, "25"}}},
        {"a date half typed",
         {click(kHasta), type("0103"), otherWindow(), type("2026"), key(Qt::Key_Tab)},
         {{kHasta, "01/03/2026"}}},
        {"the caret left at the end of the date",
         {click(kHasta), key(Qt::Key_End), otherWindow(), type("7"), key(Qt::Key_Tab)},
         {{kHasta, "31/03/2027"}}},
        {"the date left selected is still selected",
         {click(kHasta), otherWindow(), type("05062026"), key(Qt::Key_Tab)},
         {{kHasta, "05/06/2026"}}},
    };
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// clickOnScreen presses at the field's point on the screen, so whatever lies on top there gets the
// click. A lookup box covering the field would take it instead.
TEST_F(TecladoFiltros, AClickBesideTheOpenLookupBoxGoesWhereTheUserClicks)
{
    const std::vector<KeyboardRow> filas = {
        {"a code that lists nothing, then the start date clicked on the screen and typed",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("7"), clickOnScreen(kDesde),
          type("15/03/2026")},
         {{kCuentaDesde, "7"}, {kDesde, "15/03/2026"}}},
        {"a click on the caption of the start date closes the box and keeps the code",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("7"), clickOnScreen("lblTitulo(0)")},
         {{kCuentaDesde, "7"}},
         [&](QWidget &) { EXPECT_FALSE(cajaVisible()); }},
        // The accounts listed would lie over the dates, where the lookup puts
        // the box: it stands aside, and the click reaches the date.
        {"an account code listing customers, then the start date clicked on the screen and typed",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("1103"), clickOnScreen(kDesde),
          type("15/03/2026")},
         {{kCuentaDesde, "1103"}, {kDesde, "15/03/2026"}},
         // Open again, but as the date's calendar: the customers' list is gone.
         [&](QWidget &) { EXPECT_FALSE(cajaVisible() && ventana_->BusquedaCodigo1->Calendar->isHidden()); }},
        {"the same typed fast in the end account, then the end date",
         {click(kCuentaHasta), key(Qt::Key_A, Qt::ControlModifier), type("110301", kRapido), clickOnScreen(kHasta),
          type("20032026", kRapido), key(Qt::Key_Tab)},
         {{kCuentaHasta, "110301"}, {kHasta, "20/03/2026"}}},
        {"a seller listed, then the end seller beside it clicked and typed",
         {click(kVendedorDesde), type("1"), clickOnScreen(kVendedorHasta), type("3")},
         {{kVendedorHasta, "3"}}},
        {"the start date's calendar open, then the seller below it clicked and typed",
         {click(kDesde), type("05032026"), clickOnScreen(kVendedorDesde), type("2")},
         {{kDesde, "05/03/2026"}, {kVendedorDesde, "2"}}},
        {"a listed code still chosen in the list, with Down and Enter",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("110301001"), key(Qt::Key_Down),
          key(Qt::Key_Return)},
         {{kCuentaDesde, "110301001"}, {kCuentaHasta, "110301001"}, {kDesde, "01/03/2026"}}},
    };
    // Each row reopens the window, so a box left open by one row is gone before the next.
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// What the screen shows where the box stands is what the window holds: Esc
// closes the box whichever way it was opened, and a list emptied as the box
// closed stayed drawn over the report kinds, since the box's outline then
// held only its text row; a list that shrinks leaves no row behind.
TEST_F(TecladoFiltros, TheScreenShowsNoRowTheBoxNoLongerHolds)
{
    // Compares the pixels the screen shows inside the box's rectangle with the window's own
    // rendering of the same area. Both are converted to RGB32 so that a difference in image format
    // alone does not make them unequal.
    const auto comoLaVentana = [&](QWidget &w) {
        // Lets pending repaints reach the screen before it is grabbed.
        QApplication::processEvents();
        // The box's rectangle is taken even when it is hidden, which is where stale rows would
        // remain drawn.
        const QRect lugar = ventana_->BusquedaCodigo1->geometry();
        const QImage pantalla = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage ventana = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Any leftover list row makes the grabbed screen differ from the window's render inside
        // this rectangle.
        EXPECT_TRUE(pantalla.copy(lugar) == ventana.copy(lugar)) << "the screen shows rows the box no longer holds";
    };
    // Used after Esc: the box must be closed and nothing of it may remain on the screen.
    const auto pantallaLimpia = [&](QWidget &w) {
        EXPECT_FALSE(cajaVisible());
        comoLaVentana(w);
    };
    const std::vector<KeyboardRow> filas = {
        {"Esc in the list of the start account",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("1103"), key(Qt::Key_Down),
          key(Qt::Key_Escape)},
         {},
         pantallaLimpia},
        {"Esc in the list, three rows down, after the end account typed fast",
         {click(kCuentaHasta), key(Qt::Key_A, Qt::ControlModifier), type("110301", kRapido), key(Qt::Key_Down),
          key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Escape)},
         {},
         pantallaLimpia},
        {"Esc in the field with the list open keeps the field's text",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("1103"), key(Qt::Key_Escape)},
         {{kCuentaDesde, "1103"}},
         pantallaLimpia},
        {"Esc in the seller's list",
         {click(kVendedorDesde), type("1"), key(Qt::Key_Down), key(Qt::Key_Escape)},
         {},
         pantallaLimpia},
        {"a list that shrinks as the code grows, still open",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("1103"), type("01306")},
         {{kCuentaDesde, "110301306"}},
         comoLaVentana},
        {"a seller's list emptied by a code nobody has, still open",
         {click(kVendedorDesde), type("1"), type("9")},
         {},
         comoLaVentana},
    };
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// Each row presses F5 in a field and expects exactly one lookup window opened, none of them inside
// another.
TEST_F(TecladoFiltros, F5OpensTheFieldsLookupWindowOnce)
{
    // Lives for the whole test. Its counters are read by the checks, and its key answers each
    // lookup window it sees open.
    ConVentanasDeConsulta ventanas;
    // Counts apply to the current row only, since the opener resets them.
    const auto unaVez = [&](QWidget &) {
        EXPECT_EQ(ventanas->abiertas, 1);
        EXPECT_EQ(ventanas->unaDentroDeOtra, 0);
    };
    const std::vector<KeyboardRow> filas = {
        {"F5 in the start date, the calendar's day taken with Enter", {click(kDesde), key(Qt::Key_F5)}, {}, unaVez},
        {"F5 in the account field, the customers' row taken with Enter",
         {click(kCuentaDesde), key(Qt::Key_F5)},
         {},
         unaVez},
        {"F5 in the end date with the lookup box open over it",
         {click(kHasta), type("3"), key(Qt::Key_F5)},
         {},
         unaVez},
        {"F5 in the seller field, the list left with Esc",
         {click(kVendedorDesde), key(Qt::Key_F5)},
         {{kVendedorDesde, ""}},
         [&](QWidget &v) {
             unaVez(v);
             // Esc closes only the lookup window, not the report window behind it.
             EXPECT_TRUE(v.isVisible());
         }},
        // The Shift is pressed first and still down when F5 comes: a second
        // press before any release is a press of its own.
        {"F5 with Shift held in the account field",
         {click(kCuentaDesde), key(Qt::Key_F5, Qt::ShiftModifier)},
         {},
         unaVez},
    };
    // What each row's window is answered with.
    const std::vector<Qt::Key> teclas = {Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Escape,
                                         Qt::Key_Return};
    // Indexes teclas. The opener is expected to run once per row, in order, and at() throws if it
    // runs more times than there are keys.
    std::size_t fila = 0;
    testsupport::runKeyboardTable(
        [&]() -> QWidget & {
            // Reset before each row so one row's windows are not counted in the next.
            ventanas->abiertas = ventanas->unaDentroDeOtra = 0;
            // For example, the fourth row takes Key_Escape, which matches that row's expectation
            // of an empty seller field.
            ventanas->tecla = teclas.at(fila++);
            return abrir();
        },
        filas, [&] { cerrar(); });
}

// Codes typed over a selection or quickly with Tab are kept as typed, even when they are not
// seeded accounts, such as "110301999".
TEST_F(TecladoFiltros, CodesTypedOverASelectionAndQuicklyWithTabAreTheCodesTyped)
{
    const std::vector<KeyboardRow> filas = {
        {"Ctrl+A and a code over the code",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("110301001"), key(Qt::Key_Tab)},
         {{kCuentaDesde, "110301001"}}},
        {"two codes typed quickly, each followed by Tab",
         {click(kCuentaDesde), key(Qt::Key_A, Qt::ControlModifier), type("110301001", kRapido), key(Qt::Key_Tab),
          key(Qt::Key_A, Qt::ControlModifier), type("110301999", kRapido), key(Qt::Key_Tab)},
         {{kCuentaDesde, "110301001"}, {kCuentaHasta, "110301999"}, {"CboPlantilla", "General"}}},
        {"the code deleted with Backspace and typed again",
         {click(kCuentaHasta), key(Qt::Key_End), key(Qt::Key_Backspace), key(Qt::Key_Backspace), key(Qt::Key_Backspace),
          type("001", kRapido), key(Qt::Key_Backtab, Qt::ShiftModifier)},
         {{kCuentaHasta, "110301001"}, {kCuentaDesde, "110301306"}}},
    };
    // Every row starts from the account "110301306" that abrir sets.
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// The box follows the field that has focus now. Keys typed in the seller field never turn the
// calendar opened from the date into an add.
TEST_F(TecladoFiltros, TheLookupBoxOverAFieldStartsFromThatFieldAndAddsOnlyWhatWasTypedThere)
{
    // Were the add offered, the second Enter would answer it with its default.
    dialogs_->answerFor("Aviso al operador", vb::Yes);
    // In the third row, the name "bru" left by Tab is not kept in the start seller, and the next
    // field takes the "2".
    const std::vector<KeyboardRow> filas = {
        {"the calendar left open, a letter in the seller and Enter twice add nothing",
         {click(kDesde), type(" "), click(kVendedorDesde), type("a"), key(Qt::Key_Return), key(Qt::Key_Return)},
         {{kDesde, "01/03/2026"}},
         [&](QWidget &) {
             EXPECT_FALSE(preguntoAlta());
             // The table is unchanged: the "a" and the two Enters added no seller.
             EXPECT_EQ(vendedores(), (std::vector<std::string>{"1|Ana Lopez", "2|Andres Paz", "3|Bruno Diaz"}));
         }},
        {"a seller found by name and taken from the list with Down and Enter",
         {click(kVendedorDesde), type("bru", kRapido), key(Qt::Key_Down), key(Qt::Key_Return)},
         {{kVendedorDesde, "3"}, {kVendedorHasta, "3"}},
         [&](QWidget &) { EXPECT_FALSE(cajaVisible()); }},
        {"a name in the box left by Tab: the next field takes the keys after it",
         {click(kVendedorDesde), type("bru", kRapido), key(Qt::Key_Tab), type("2", kRapido)},
         {{kVendedorDesde, ""}, {kVendedorHasta, "2"}, {"CboPlantilla", "General"}}},
        {"Esc with the box open closes the box and keeps the field and the window",
         {click(kVendedorDesde), type("2"), key(Qt::Key_Escape)},
         {{kVendedorDesde, "2"}},
         [&](QWidget &v) {
             // Esc closes only the box, keeps the typed "2", and leaves the report window shown.
             EXPECT_FALSE(cajaVisible());
             EXPECT_TRUE(v.isVisible());
         }},
    };
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

// The dates of the row's field follow the day picked. The other date field keeps abrir's October
// value.
TEST_F(TecladoFiltros, TheCalendarFollowsTheDateTypedInTheFieldAndADayPickedIsTheDate)
{
    // October 2026 starts on a Thursday: the 15th is the cell of row 2, column 4.
    const std::vector<KeyboardRow> filas = {
        {"a day double-clicked in the calendar opened by a blank, which keeps the date",
         {click(kDesde), type(" "), doubleClick("OptDia_18")},
         {{kDesde, "15/10/2026"}, {kHasta, "31/10/2026"}},
         [&](QWidget &) { EXPECT_FALSE(cajaVisible()); }},
        {"a day clicked in the calendar and Enter",
         {click(kHasta), type(" "), click("OptDia_18"), key(Qt::Key_Return)},
         {{kHasta, "15/10/2026"}, {kDesde, "01/10/2026"}},
         [&](QWidget &) { EXPECT_FALSE(cajaVisible()); }},
        {"the calendar open while the whole date is typed in the field",
         {click(kDesde), type("20/11/2026", kRapido)},
         {{kDesde, "20/11/2026"}, {"CmbMes", "Noviembre"}, {"TxtBusqueda", "20/11/2026"}},
         [&](QWidget &) { EXPECT_TRUE(cajaVisible()); }},
    };
    // The period opens on October 2026 so the calendar shows that month.
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir("01/10/2026", "31/10/2026"); }, filas,
                                  [&] { cerrar(); });
}

// The name typed in the seller field is offered as a new seller. The question defaults to No, yet
// the test answers Yes and expects the row stored.
TEST_F(TecladoFiltros, ADirectAddOffersTheNameTypedInTheFieldWithNoAsTheDefault)
{
    // Answering Yes lets the test see the row actually added. The default-button check covers the
    // Enter case separately.
    dialogs_->answerFor("Aviso al operador", vb::Yes);
    const std::vector<KeyboardRow> filas = {
        {"a new seller's name typed in the seller field and Enter",
         {click(kDesde), type(" "), click(kVendedorDesde), type("Carlos Ruiz", kRapido), key(Qt::Key_Return)},
         {{kVendedorDesde, "4"}, {kVendedorHasta, "4"}},
         [&](QWidget &) {
             // ASSERT stops the check here if no add question was shown, so the lines below never
             // read an unrelated box.
             ASSERT_TRUE(preguntoAlta());
             // The check expects the last box shown to be the add question itself.
             const ui::ShownBox &pregunta = dialogs_->last();
             EXPECT_EQ(pregunta.prompt, "vendedores\r\nDesea dar de alta un registro nuevo?");
             // A second button as default makes a stray Enter answer No.
             EXPECT_EQ(pregunta.defaultButton(), vb::DefaultButton2) << "an Enter too many adds nothing";
             // The new seller gets ID 4, the next after the three seeded, and both seller fields
             // show it.
             EXPECT_EQ(vendedores(),
                       (std::vector<std::string>{"1|Ana Lopez", "2|Andres Paz", "3|Bruno Diaz", "4|Carlos Ruiz"}));
         }},
    };
    testsupport::runKeyboardTable([&]() -> QWidget & { return abrir(); }, filas, [&] { cerrar(); });
}

} // namespace
} // namespace filtrostest
