// The filter fields on the main window: the check of one field (messages,
// account codes, fiscal years, dates), the Enter that fills a "to" field,
// and the focus handlers.
#include "filtros_fixture.h"

#include "controls/bars/barra_widget.h"
#include "controls/lookup/busqueda_codigo_qt.h"
#include "forms/controles.h"
#include "platform/errors/msgbox_codes.h"
#include "services/settings.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace filtrostest {
namespace {

using Campos = FiltrosTest;

std::string etiqueta(const Rp_Trelvox &v)
{
    // The fiscal-year label, read straight from the window's QLabel.
    return v.lblDescPeriodo->text().toStdString();
}

bool consultaHabilitada(Rp_Trelvox &v)
{
    // Whether the toolbar's lookup button is enabled, read as a button property.
    return v.TBarRep1->PropiedadBoton("ConsultaEnabled").toBool();
}

TEST_F(Campos, PeriodoThatIsEmptyMissingOrNotANumberFailsWithoutLookingAnythingUp)
{
    struct Caso
    {
        const char *texto;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"", "Debe ingresar el período a consultar"},      {"1999", "El Período ingresado no existe"},
        {"2024 or 1=1", "El Período ingresado no existe"}, {"2024)--", "El Período ingresado no existe"},
        {"20,24", "El Período ingresado no existe"},
    };
    // Loads the fiscal years 2023 and 2024; "1999" is then a year that does not exist.
    ejercicios();
    Rp_Trelvox &v = cargar("V");
    // A reference, so the loop after the cases sees every statement sent during them.
    const std::vector<std::string> &enviadas = observar();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // The label is preset each round, so a failed check visibly clears it.
        v.lblDescPeriodo->setText("Ejercicio 2024");
        campo("PERIODO").setText(c.texto);
        EXPECT_EQ(valida("PERIODO"), c.mensaje);
        EXPECT_TRUE(v.CampoInvalido);
        EXPECT_EQ(cajas().back().title, "Aviso al operador...");
        EXPECT_EQ(cajas().back().icon(), vb::Information);
        EXPECT_EQ(cajas().back().buttons(), vb::OKOnly);
        // The empty text fails before any lookup and leaves the label alone, so only the other
        // cases check it.
        if (std::string(c.texto) != "") {
            EXPECT_EQ(etiqueta(v), "");
        }
        // A failed check leaves the typed text untouched.
        EXPECT_EQ(campo("PERIODO").Text(), c.texto);
    }
    // Only the plain missing year was looked up.
    for (const std::string &sql : enviadas) {
        EXPECT_EQ(sql.find("or 1=1"), std::string::npos) << sql;
        EXPECT_EQ(sql.find("--"), std::string::npos) << sql;
    }
    // No failed case changes the global period from SetUp's 0.
    EXPECT_EQ(ModGlobal::gPeriodo, 0);
}

TEST_F(Campos, AFiscalYearFillsTheLabelTheDatesAndTheCurrentYearUnlessARequestRuns)
{
    ejercicios();
    Rp_Trelvox &v = cargar("V");
    campo("FECHA_DESDE").setText("10/03/2023");
    campo("FECHA_HASTA").setText("20/03/2023");
    // The surrounding blanks are accepted: the year still resolves to 2024.
    campo("PERIODO").setText(" 2024 ");
    EXPECT_EQ(valida("PERIODO"), "");
    EXPECT_FALSE(v.CampoInvalido);
    EXPECT_EQ(etiqueta(v), "Ejercicio 2024");
    // The dates become the first and the last day of the year.
    EXPECT_EQ(campo("FECHA_DESDE").Text(), "01/01/2024");
    EXPECT_EQ(campo("FECHA_HASTA").Text(), "31/12/2024");
    EXPECT_EQ(ModGlobal::gPeriodo, 2024);

    // A request checks the same field without touching the others.
    v.EjecutandoReporte = true;
    campo("FECHA_DESDE").setText("10/03/2023");
    campo("FECHA_HASTA").setText("20/03/2023");
    campo("PERIODO").setText("2023");
    EXPECT_EQ(valida("PERIODO"), "");
    EXPECT_EQ(etiqueta(v), "Ejercicio 2024");
    EXPECT_EQ(campo("FECHA_DESDE").Text(), "10/03/2023");
    EXPECT_EQ(campo("FECHA_HASTA").Text(), "20/03/2023");
    // While a request runs, only the global period follows the field: label and dates keep their
    // earlier values.
    EXPECT_EQ(ModGlobal::gPeriodo, 2023);
}

TEST_F(Campos, AccountsBecomeTheirCodesAndCompareAsTextsOfFifteen)
{
    cuenta("9", "", "CL");
    cuenta("10", "", "CL");
    cuenta("1101", "CAJA", "CL");
    Rp_Trelvox &v = cargar("V");

    // An optional code becomes the account's code, in both fields while no request runs.
    campo("CUENTA_DESDE").setText("caja");
    EXPECT_EQ(valida("CUENTA_DESDE"), "");
    EXPECT_EQ(campo("CUENTA_DESDE").Text(), "1101");
    EXPECT_EQ(campo("CUENTA_HASTA").Text(), "1101");

    v.EjecutandoReporte = true;
    campo("CUENTA_DESDE").setText("CAJA");
    campo("CUENTA_HASTA").setText("10");
    EXPECT_EQ(valida("CUENTA_DESDE"), "");
    // Only the checked field is replaced while a request runs; the "to" field stays "10".
    EXPECT_EQ(campo("CUENTA_DESDE").Text(), "1101");
    EXPECT_EQ(campo("CUENTA_HASTA").Text(), "10");

    // "10" sorts before "9".
    campo("CUENTA_DESDE").setText("9");
    campo("CUENTA_HASTA").setText("10");
    EXPECT_EQ(valida("CUENTA_HASTA"), "Cuenta desde mayor a Cuenta Hasta");
    EXPECT_TRUE(v.CampoInvalido);

    // The "to" field is replaced before the comparison; unknown accounts pass as typed.
    campo("CUENTA_DESDE").setText("1100");
    campo("CUENTA_HASTA").setText("CAJA");
    EXPECT_EQ(valida("CUENTA_HASTA"), "");
    EXPECT_EQ(campo("CUENTA_HASTA").Text(), "1101");
    // Codes with quotes match no account, stay as typed, and "O'X" < "P'Y" passes.
    campo("CUENTA_DESDE").setText("O'X");
    campo("CUENTA_HASTA").setText("P'Y");
    EXPECT_EQ(valida("CUENTA_DESDE"), "");
    EXPECT_EQ(valida("CUENTA_HASTA"), "");
    EXPECT_EQ(campo("CUENTA_HASTA").Text(), "P'Y");
    EXPECT_FALSE(v.CampoInvalido);
}

TEST_F(Campos, DatesAreCheckedAgainstEachOtherAndTheFiscalYears)
{
    struct Caso
    {
        const char *desde;
        const char *hasta;
        const char *clave;
        const char *mensaje;
        const char *etiqueta;
    };
    const Caso casos[] = {
        {"31/02/2024", "", "FECHA_DESDE", "La fecha ingresada no es correcta!!", "...."},
        {"01/02/2024", "31/02/2024", "FECHA_HASTA", "La fecha ingresada no es correcta!!", "...."},
        {"10/03/2024", "01/03/2024", "FECHA_HASTA", "La fecha desde es mayor que la fecha Hasta", "...."},
        {"", "01/03/2024", "FECHA_HASTA", "", "...."},
        {"01/03/2024", "01/03/2024", "FECHA_HASTA", "", "...."},
        {"01/12/2023", "31/01/2024", "FECHA_HASTA", "", "Ejercicio 2023 al 2024"},
        // A date outside every fiscal year is no second year.
        {"01/12/2023", "31/01/2025", "FECHA_HASTA", "", "...."},
        {"", "", "FECHA_HASTA", "", "...."},
    };
    ejercicios();
    Rp_Trelvox &v = cargar("V");
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " - " + c.hasta);
        v.lblDescPeriodo->setText("....");
        campo("FECHA_DESDE").setText(c.desde);
        campo("FECHA_HASTA").setText(c.hasta);
        EXPECT_EQ(valida(c.clave), c.mensaje);
        // CampoInvalido is set exactly when a message was shown.
        EXPECT_EQ(v.CampoInvalido, std::string(c.mensaje) != "");
        EXPECT_EQ(etiqueta(v), c.etiqueta);
    }
}

TEST_F(Campos, AFailedCheckGivesTheFocusBackToTheField)
{
    Rp_Trelvox &v = cargar("V");
    // The window is shown and made active so that focusWidget reflects a real focus change; the
    // focus starts on another field.
    v.show();
    QApplication::setActiveWindow(&v);
    v.CampoQt("CUENTA_DESDE")->setFocus();
    campo("PERIODO").setText("");
    EXPECT_EQ(valida("PERIODO"), "Debe ingresar el período a consultar");
    EXPECT_EQ(v.focusWidget(), v.CampoQt("PERIODO"));
}

TEST_F(Campos, EnterInAFromFieldFillsItsToField)
{
    struct Caso
    {
        const char *desde;
        const char *valorDesde;
        const char *hastaAntes;
        const char *hastaDespues;
    };
    const Caso casos[] = {
        {"FECHA_DESDE", "05/02/2024", "", "29/02/2024"},
        {"FECHA_DESDE", "05/02/2023", "", "28/02/2023"},
        {"FECHA_DESDE", "05/02/2024", "10/02/2024", "10/02/2024"},
        // A start that is not a date leaves the end as it is, and is refused.
        {"FECHA_DESDE", "31/02/2024", "", ""},
        {"FECHA_DESDE", "ab/cd/efgh", "", ""},
        {"VENDEDOR_DESDE", "3", "7", "3"},
        {"VENDEDOR_DESDE", "", "7", "7"},
        {"VENDEDOR_DESDE", "   ", "7", "7"},
        {"CpraVta_DESDE", "CO", "", "CO"},
        {"Pcia_DESDE", "B", "C", "B"},
        {"zona_DESDE", "NORTE", "SUR", "NORTE"},
        {"CUENTA_DESDE", "1101", "", "1101"},
    };
    Rp_Trelvox &v = cargar("V");
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " " + c.valorDesde);
        const int i = indice(c.desde);
        v.txtfields(i).setText(c.valorDesde);
        // Relies on each "to" field sitting right after its "from" field.
        v.txtfields(i + 1).setText(c.hastaAntes);
        enter(c.desde);
        EXPECT_EQ(v.txtfields(i + 1).Text(), c.hastaDespues);
        // Every Enter, refused ones included, records the "from" value as the lookup box's
        // previous code.
        EXPECT_EQ(v.BusquedaCodigo1->Caja().CodigoAnt, c.valorDesde);
    }
    // Other keys and "to" fields copy nothing.
    campo("VENDEDOR_DESDE").setText("4");
    campo("VENDEDOR_HASTA").setText("8");
    // A key other than the one enter() sends; it copies nothing.
    int tecla = 40;
    v.txtfields_KeyDown(indice("VENDEDOR_DESDE"), tecla, 0);
    enter("VENDEDOR_HASTA");
    EXPECT_EQ(campo("VENDEDOR_HASTA").Text(), "8");
    // The two starts that are no date say so; nothing else shows a box.
    ASSERT_EQ(cajas().size(), 2u);
    for (const ui::ShownBox &b : cajas())
        EXPECT_EQ(b.prompt, "La fecha ingresada no es correcta!!");
}

TEST_F(Campos, TheEnterKeyTypedInTheFieldReachesTheHandler)
{
    Rp_Trelvox &v = cargar("V");
    campo("FECHA_DESDE").setText("05/02/2024");
    campo("FECHA_HASTA").setText("");
    QKeyEvent enterTecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // A real key event on the line edit goes through the same handler as enter().
    QApplication::sendEvent(v.CampoQt("FECHA_DESDE"), &enterTecla);
    EXPECT_EQ(campo("FECHA_DESDE").Text(), "05/02/2024");
    EXPECT_EQ(campo("FECHA_HASTA").Text(), "29/02/2024");
}

TEST_F(Campos, EnteringAFieldColoursItAndSetsTheLookupButton)
{
    // The global colours are set before the window loads.
    ModGlobal::gCFondo = 0x00FFFF;
    ModGlobal::gCLetra = 0x800000;
    Rp_Trelvox &v = cargar("V");

    campo("VENDEDOR_DESDE").setText("12");
    QFocusEvent entra(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(v.CampoQt("VENDEDOR_DESDE"), &entra);
    // Focus-in records the field's position and enables the lookup button.
    EXPECT_EQ(v.IndiceCampo, indice("VENDEDOR_DESDE"));
    EXPECT_TRUE(consultaHabilitada(v));
    EXPECT_EQ(forms::LeerColor(*v.CampoQt("VENDEDOR_DESDE"), "BackColor"), 0x00FFFF);
    EXPECT_EQ(forms::LeerColor(*v.CampoQt("VENDEDOR_DESDE"), "ForeColor"), 0x800000);
    EXPECT_EQ(campo("VENDEDOR_DESDE").SelStart(), 0);
    EXPECT_EQ(campo("VENDEDOR_DESDE").SelLength(), 2); // one more than the text, cut at its end

    QFocusEvent sale(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(v.CampoQt("VENDEDOR_DESDE"), &sale);
    // Focus-out restores white and black, not the colours the field had.
    EXPECT_EQ(forms::LeerColor(*v.CampoQt("VENDEDOR_DESDE"), "BackColor"), ModGlobal::vbWhite);
    EXPECT_EQ(forms::LeerColor(*v.CampoQt("VENDEDOR_DESDE"), "ForeColor"), ModGlobal::vbBlack);

    // "Rango" has nothing to look up.
    v.txtfields_GotFocus(indice("Rango"));
    EXPECT_FALSE(consultaHabilitada(v));
    EXPECT_EQ(v.IndiceCampo, indice("Rango"));
    v.txtfields_GotFocus(indice("PERIODO"));
    EXPECT_TRUE(consultaHabilitada(v));
}

} // namespace
} // namespace filtrostest
