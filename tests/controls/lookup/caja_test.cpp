// The lookup box without a database: choosing a code by each road, the add
// question, the date mask, the layout, the error dialog and the small
// routines.
#include "caja_prueba.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

using lookup::Control;
using lookuptest::Caja;

// A row as the search writes it.
void fila(Caja &caja, const std::string &descripcion, const std::string &codigo)
{
    // The displayed text is the description, 50 blanks and the code. The row also keeps the code
    // and the description as separate values.
    caja.lista().AddItem(descripcion + rt::Space(50) + codigo, codigo, descripcion);
}

class CajaTest : public ::testing::Test
{
protected:
    ui::ScopedScriptedDialogs dialogos;
    Caja caja;
};

TEST_F(CajaTest, EscInTheTextOnTheControlAndTheCloseImageEachChooseAnEmptyCodeOnce)
{
    struct Caso
    {
        const char *nombre;
        void (*accion)(Caja &);
    };
    const Caso casos[] = {
        {"Esc in the text box", [](Caja &c) { c.teclear(27); }},
        {"Esc on the control",
         [](Caja &c) {
             int tecla = 27;
             // The key is passed by reference so the handler can change it.
             c.UserControl_KeyDown(tecla, 0);
         }},
        {"close image", [](Caja &c) { c.ImgX_Click(); }},
    };
    for (const Caso &caso : casos) {
        // A new box for each case, with text, Buscar and an earlier code set, so each road must
        // clear them itself.
        Caja c;
        c.txt().setText("ALGO");
        c.Buscar = "ALGO";
        c.codigo = "previo";
        caso.accion(c);
        EXPECT_EQ(c.elegidos, 1) << caso.nombre;
        EXPECT_EQ(c.codigoAlElegir, "") << caso.nombre;
        EXPECT_EQ(c.txt().Text(), "") << caso.nombre;
        EXPECT_EQ(c.Buscar, "") << caso.nombre;
    }
    // None of the roads shows a dialog.
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(CajaTest, EnterTakesTheTypedTextAndOffersTheAddOnlyForLongTextsWithTheAddImage)
{
    // Without the add image, Enter takes the typed text as the code and asks nothing.
    caja.c().setVisible(Control::imgMas, false);
    caja.teclear("ABCDE");
    caja.teclear(13);
    EXPECT_EQ(caja.codigoAlElegir, "ABCDE") << "no add image: no question";

    caja.c().setVisible(Control::imgMas, true);
    // With the image and a table, four characters go through without a question while five bring
    // it. The question drops the "V_TA_" prefix from the table name.
    caja.setTabla("V_TA_VENDEDORES");
    caja.txt().setText("");
    caja.teclear("ABCD");
    caja.teclear(13);
    EXPECT_EQ(caja.codigoAlElegir, "ABCD");
    EXPECT_TRUE(dialogos->shown().empty());

    caja.txt().setText("");
    caja.teclear("ABCDE");
    // Answering No still chooses the typed text, and each of the three Enters chose once.
    dialogos->answer(vb::No);
    caja.teclear(13);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->last().prompt, "VENDEDORES\r\nDesea dar de alta un registro nuevo?");
    EXPECT_EQ(dialogos->last().title, "Aviso al operador");
    EXPECT_EQ(dialogos->last().buttons(), vb::YesNo);
    EXPECT_EQ(caja.codigoAlElegir, "ABCDE");
    EXPECT_EQ(caja.elegidos, 3);
}

TEST_F(CajaTest, EnterInTheTextTakesTheTypedTextEvenWithRowsListed)
{
    caja.c().setVisible(Control::imgMas, true);
    caja.txt().setText("Zapata");
    fila(caja, "Zapata Hnos", "  12");
    caja.lista().setListIndex(0);
    // Enter in the text box takes "Zapata", not the selected row's code "  12".
    caja.teclear(13);
    EXPECT_EQ(caja.codigoAlElegir, "Zapata");
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(CajaTest, ARowChosenInTheListGivesItsCodeAndALongCodeComesBackWhole)
{
    struct Caso
    {
        const char *nombre;
        void (*accion)(Caja &);
    };
    const Caso casos[] = {
        {"double click", [](Caja &c) { c.LstBusqueda_DblClick(); }},
        {"Enter in the list",
         [](Caja &c) {
             int tecla = 13;
             c.LstBusqueda_KeyPress(tecla);
         }},
        {"OK image", [](Caja &c) { c.IMGOK_Click(); }},
    };
    for (const Caso &caso : casos) {
        // The 20-character code comes back whole, while "  12" comes back trimmed.
        for (const std::string codigo : {"  12", "ABCDEFGHIJKLMNOPQRST"}) {
            Caja c;
            fila(c, "Primero", "1");
            fila(c, "Segundo", codigo);
            // The second row is the one selected, so a code from the first row would fail.
            c.lista().setListIndex(1);
            caso.accion(c);
            EXPECT_EQ(c.elegidos, 1) << caso.nombre;
            EXPECT_EQ(c.codigoAlElegir, rt::Trim(codigo)) << caso.nombre;
        }
    }
}

TEST_F(CajaTest, TheOkImageWithoutASelectedRowIsEnterInTheText)
{
    caja.c().setVisible(Control::imgMas, true);
    caja.setTabla("TA_PROVINCIAS");
    caja.txt().setText("Nueva Prov");
    dialogos->answer(vb::No);
    // With no row selected the OK image acts as Enter in the text, so the ten-character text
    // brings the add question.
    caja.IMGOK_Click();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->last().prompt, "PROVINCIAS\r\nDesea dar de alta un registro nuevo?");
    EXPECT_EQ(caja.codigoAlElegir, "Nueva Prov");
}

TEST_F(CajaTest, ClickingARowWritesItsDescriptionWithoutSearchingAgain)
{
    caja.fuente("VT_CLIENTES", "Razon_Social", "Codigo");
    fila(caja, "Zapata Hnos", "  12");
    fila(caja, "Zarate SA", "  13");
    caja.lista().setListIndex(1);
    // The text takes the row's description without its blanks and code.
    caja.LstBusqueda_Click();
    EXPECT_EQ(caja.txt().Text(), "Zarate SA");
    // The change ran no search: the rows are still there, Buscar untouched.
    EXPECT_EQ(caja.lista().ListCount(), 2);
    // The next change searches as usual (no connection here: the list empties).
    caja.txt().setSelStart(9);
    caja.teclear('x');
    // The typed letter searches again, and with no connection open the list comes back empty.
    EXPECT_EQ(caja.lista().ListCount(), 0);
    EXPECT_EQ(caja.TextoIngresado, "Zarate SAx");
}

TEST_F(CajaTest, ClickingTheRowWhoseDescriptionIsAlreadyTypedLeavesTheNextSearchAlone)
{
    caja.fuente("VT_CLIENTES", "Razon_Social", "Codigo");
    caja.txt().setText("Zarate SA");
    fila(caja, "Zarate SA", "  13");
    caja.lista().setListIndex(0);
    // The row's description already equals the text, so the click changes nothing, and the letter
    // typed next must still reach TextoIngresado.
    caja.LstBusqueda_Click();
    caja.txt().setSelStart(9);
    caja.teclear('x');
    EXPECT_EQ(caja.TextoIngresado, "Zarate SAx") << "the typed letter must search";
}

TEST_F(CajaTest, DownArrowEntersTheListOnItsFirstRowInListModeOnly)
{
    fila(caja, "Zapata Hnos", "  12");
    fila(caja, "Zarate SA", "  13");
    // 40 is the down-arrow key code.
    int tecla = 40;
    // In list mode the key moves focus to the list, selects the first row and shows its
    // description in the text.
    caja.TxtBusqueda_KeyDown(tecla, 0);
    EXPECT_EQ(caja.c().Foco(), Control::LstBusqueda);
    EXPECT_EQ(caja.lista().ListIndex(), 0);
    EXPECT_EQ(caja.txt().Text(), "Zapata Hnos");

    Caja fecha;
    // With the calendar visible the box is in date mode, and focus stays in the text.
    fecha.c().setVisible(Control::Calendar, true);
    tecla = 40;
    fecha.TxtBusqueda_KeyDown(tecla, 0);
    EXPECT_EQ(fecha.c().Foco(), Control::TxtBusqueda);
}

TEST_F(CajaTest, BackspaceInTheListDropsTheLastTypedCharacter)
{
    caja.txt().setText("Zar ");
    // 8 is Backspace. Releasing it in the list trims the text and drops its last character, so
    // "Zar " becomes "Za". A text of blanks only is left as it is.
    int tecla = 8;
    caja.LstBusqueda_KeyUp(tecla, 0);
    EXPECT_EQ(caja.txt().Text(), "Za");
    caja.txt().setText("  ");
    tecla = 8;
    caja.LstBusqueda_KeyUp(tecla, 0);
    EXPECT_EQ(caja.txt().Text(), "  ");
}

TEST_F(CajaTest, DateMaskTypesDigitsAroundTheSlashesAndSwallowsEverythingElse)
{
    // Table and tag both read FECHA, and MaxLength 10 fits dd/mm/yyyy.
    caja.setTabla("FECHA");
    caja.txt().setTag("FECHA");
    caja.txt().setMaxLength(10);
    // The eight digits fill the places around the two slashes: "05032026" becomes "05/03/2026".
    caja.teclear("05032026");
    EXPECT_EQ(caja.txt().Text(), "05/03/2026");

    // A letter is swallowed and the full text is unchanged.
    caja.teclear('a');
    EXPECT_EQ(caja.txt().Text(), "05/03/2026");

    caja.txt().setText("");
    caja.teclear("05");
    caja.txt().setSelStart(3); // on the slash
    caja.teclear('1');
    // The digit lands in the month's first place, and the rest stays blank.
    EXPECT_EQ(caja.txt().Text(), "05/1 /    ");

    // Backspace blanks a digit, never a slash.
    caja.txt().setText("05/03/2026");
    caja.txt().setSelStart(3);
    // With the caret at 3, Backspace skips the slash at index 2 and blanks the digit before it:
    // "05/03/2026" becomes "0 /03/2026".
    caja.teclear(8);
    EXPECT_EQ(caja.txt().Text(), "0 /03/2026");
}

TEST_F(CajaTest, TheMaskLeavesOtherFieldsAlone)
{
    caja.txt().setTag("VT_CLIENTES");
    // With any other tag the text takes letters, digits and slashes as typed.
    caja.teclear("a1/");
    EXPECT_EQ(caja.txt().Text(), "a1/");
}

TEST_F(CajaTest, LayoutInTwipsForBothModes)
{
    // Sizes are in twips. At 3900 wide the three images sit 250 apart from 3090, the text ends
    // before them at 3080, and the list takes the space below the text.
    caja.c().setTamano(3900, 2850);
    caja.UserControl_Resize();
    EXPECT_EQ(caja.c().Geometria(Control::TxtBusqueda).width, 3080);
    EXPECT_EQ(caja.c().Geometria(Control::IMGOK).left, 3090);
    EXPECT_EQ(caja.c().Geometria(Control::imgMas).left, 3340);
    EXPECT_EQ(caja.c().Geometria(Control::ImgX).left, 3590);
    EXPECT_EQ(caja.c().Geometria(Control::LstBusqueda), (lookup::RectTwips{20, 305, 3860, 2850}));
    EXPECT_TRUE(caja.c().Visible(Control::LstBusqueda));
    EXPECT_FALSE(caja.c().Visible(Control::Calendar));
    EXPECT_GE(caja.c().EstilosAplicados(), 1);

    Caja fecha;
    // A lower-case "fecha" tag is enough for date mode. The control then takes the calendar's
    // width and the calendar's height plus the text's, and hides the list.
    fecha.txt().setTag("fecha");
    fecha.c().setTamano(2295, 2850);
    fecha.UserControl_Resize();
    const lookup::RectTwips calendario = fecha.c().Geometria(Control::Calendar);
    EXPECT_EQ(fecha.c().Width(), calendario.width);
    EXPECT_EQ(fecha.c().Height(), calendario.height + fecha.c().Geometria(Control::TxtBusqueda).height);
    EXPECT_FALSE(fecha.c().Visible(Control::LstBusqueda));
}

TEST_F(CajaTest, ErrorDialogTextTitleAndButtons)
{
    const rt::Error error(3704, " La operación no está permitida ", "ADODB.Connection");
    // Retry answers the first dialog and OK answers the second.
    dialogos->answer(vb::Retry).answer(vb::OK);
    EXPECT_EQ(caja.TratamientoErrores(error), vb::Retry);
    // The prompt carries the number in parentheses and the description trimmed. The title is the
    // error's source followed by " Aviso al operador!!! ".
    EXPECT_EQ(dialogos->last().prompt, "Ha ocurrido el Siguiente Error (3704) La operación no está permitida");
    EXPECT_EQ(dialogos->last().title, "ADODB.Connection Aviso al operador!!! ");
    EXPECT_EQ(dialogos->last().style, vb::AbortRetryIgnore + vb::Critical);

    // A routine name goes into the title after " - ", and the given style replaces the default.
    EXPECT_EQ(caja.TratamientoErrores(error, vb::OKOnly, "sp_Cfg"), vb::OK);
    EXPECT_EQ(dialogos->last().title, "ADODB.Connection - sp_Cfg Aviso al operador!!! ");
    EXPECT_EQ(dialogos->last().style, vb::OKOnly);

    // Error number 0 shows nothing and returns 0.
    EXPECT_EQ(caja.TratamientoErrores(rt::Error(0, "nada")), 0);
    EXPECT_EQ(dialogos->shown().size(), 2u);
}

// Controls whose text box refuses every write.
class ControlesQueFallan : public lookup::ControlesModelo
{
public:
    // Hands out the failing box in place of the model's own text box.
    forms::CajaTexto &TxtBusqueda() override { return caja_; }

private:
    struct CajaQueFalla : forms::CajaTextoModelo
    {
        // Every write of the text throws error 380, so any handler that clears the box fails.
        void setText(const std::string &) override { throw rt::Error(380, "Invalid property value", "TxtBusqueda"); }
    } caja_;
};

TEST_F(CajaTest, ErrorsOfHandlersWithoutTrapGoToTheDialogWithTheirName)
{
    ControlesQueFallan controles;
    // The box takes the failing controls by pointer instead of its own.
    lookup::BusquedaCodigo falla(&controles);
    int elegidos = 0;
    falla.CodigoSeleccionado = [&] { ++elegidos; };
    dialogos->answer(vb::Abort);
    // ImgX_Click traps the error: the title names the source and the handler, and Abort ends the
    // handler before the choice.
    falla.ImgX_Click();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->last().title, "TxtBusqueda - ImgX_Click Aviso al operador!!! ");
    EXPECT_EQ(dialogos->last().prompt, "Ha ocurrido el Siguiente Error (380) Invalid property value");
    EXPECT_EQ(elegidos, 0) << "Abort leaves the handler";

    // Handlers that pass over their errors show nothing and go on.
    int esc = 27;
    // UserControl_KeyDown goes past the same failure and still chooses, without a dialog.
    falla.UserControl_KeyDown(esc, 0);
    EXPECT_EQ(elegidos, 1);
    EXPECT_EQ(dialogos->shown().size(), 1u);

    // ObtieneCodigo passes over what the host's handler raises.
    caja.CodigoSeleccionado = [] { throw rt::Error(91, "Object variable not set", "Rp_Trelvox"); };
    // An error thrown by the host's handler is not shown.
    caja.LstBusqueda_DblClick();
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

TEST_F(CajaTest, CodeFormattingAndFieldValues)
{
    struct Caso
    {
        const char *codigo;
        rt::Variant largo;
        const char *esperado;
    };
    // Numeric codes are padded with leading blanks to the length, 4 when none is given, and cut to
    // it when longer ("12345" becomes "123"). Other codes are only trimmed. Length 0 leaves the
    // code alone, and a text "4" counts as 4.
    const Caso casos[] = {
        {"7", rt::Variant(4), "   7"},
        {" 12 ", rt::Variant(), "  12"},
        {"12345", rt::Variant(3), "123"},
        {"A1", rt::Variant(4), "A1"},
        {" FC ", rt::Variant(), "FC"},
        {"7", rt::Variant(0), "7"},
        {"7", rt::Variant(std::string("4")), "   7"},
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(caja.FmtLeerCodigo(caso.codigo, caso.largo), caso.esperado) << caso.codigo;

    // FieldVal turns null into an empty text and keeps other values, blanks included.
    EXPECT_EQ(caja.FieldVal(rt::Variant::null()).toString(), "");
    EXPECT_EQ(caja.FieldVal(rt::Variant(12)).toString(), "12");
    EXPECT_EQ(caja.FieldVal(rt::Variant(std::string(" a "))).toString(), " a ");
}

TEST_F(CajaTest, GotFocusPutsTheCaretAtTheEndOrWhereTheDateFieldHadIt)
{
    caja.txt().setText("Zapata");
    caja.TxtBusqueda_GotFocus();
    // Focus puts the caret after "Zapata", at 6.
    EXPECT_EQ(caja.txt().SelStart(), 6);

    Caja fecha;
    fecha.c().setVisible(Control::Calendar, true);
    fecha.txt().setText("05/03/2026");
    // In date mode the caret goes where setSelStartInicial left it, capped at the text's 10
    // characters, so 40 gives 10.
    fecha.setSelStartInicial(3);
    fecha.TxtBusqueda_GotFocus();
    EXPECT_EQ(fecha.txt().SelStart(), 3);
    fecha.setSelStartInicial(40);
    fecha.TxtBusqueda_GotFocus();
    EXPECT_EQ(fecha.txt().SelStart(), 10);
}

TEST_F(CajaTest, TheTwoConnectionNamesAreOneText)
{
    // Both setters write one value, which either getter reads back.
    caja.setConnString("uno");
    EXPECT_EQ(caja.gConnString(), "uno");
    caja.setgConnString("dos");
    EXPECT_EQ(caja.ConnString(), "dos");
}

TEST_F(CajaTest, DateModeSearchReloadsTheCalendarAndKeepsTheTypedDate)
{
    caja.c().setVisible(Control::Calendar, true);
    caja.setTabla("FECHA");
    // Focus is on the list before the text changes.
    caja.c().SetFocus(Control::LstBusqueda);
    // In date mode, setting the text copies it to TextoIngresado and Buscar and returns focus to
    // the text box.
    caja.txt().setText("05/03/2026");
    EXPECT_EQ(caja.TextoIngresado, "05/03/2026");
    EXPECT_EQ(caja.Buscar, "05/03/2026");
    EXPECT_EQ(caja.c().Foco(), Control::TxtBusqueda);
}

} // namespace
