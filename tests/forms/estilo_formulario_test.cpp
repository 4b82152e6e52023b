// The common look applied to real widgets, offscreen.
#include "entorno_formularios.h"

#include "forms/contexto_formularios.h"
#include "forms/controles.h"
#include "forms/estilo_formulario.h"
#include "platform/ui/command_bar_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <vector>

using namespace ModGlobal;
using forms::LeerColor;

namespace {

// A command bar that records what the look asks of it.
class BarraDoble : public QWidget, public ui::CommandBarStyle
{
public:
    using QWidget::QWidget;
    // Calls are recorded in order so tests can compare the exact sequence.
    void SetTheme(std::int16_t valor) override { llamadas.push_back("Theme=" + std::to_string(valor)); }
    void ApplyColorStyle(std::int16_t n) override { llamadas.push_back("ApplyColorStyle(" + std::to_string(n) + ")"); }
    std::vector<std::string> llamadas;
};

class EstiloFormularioTest : public EntornoFormularios
{
protected:
    void SetUp() override
    {
        EntornoFormularios::SetUp();
        // The main-frame test renames this form.
        form.setObjectName("FrmPrueba");
    }
    QWidget form;
};

TEST_F(EstiloFormularioTest, WithoutIniTheNeutralGreyStyleAndBarPalette5)
{
    auto *etiqueta = control<QLabel>(form, "Label1", "Texto");
    etiqueta->setFont(fuente("Arial", 8));
    auto *barra = control<BarraDoble>(form, "UtilKorvel1");
    auto *informe = control<BarraDoble>(form, "TBarRep1");
    // TypeName "TBarRep" marks a report bar, which the look leaves alone (its call list stays
    // empty).
    informe->setProperty("TypeName", "TBarRep");

    // A style argument of -1 means the configured style is used; the test below shows that any
    // other argument replaces the configured one.
    AplicarEstiloFormulario(form, true, -1);

    EXPECT_EQ(LeerColor(form, "BackColor"), RGB(235, 236, 238));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(235, 236, 238));
    EXPECT_EQ(etiqueta->font().family(), "Segoe UI");
    // With no ini, Arial 8 becomes Segoe UI 9.
    EXPECT_DOUBLE_EQ(etiqueta->font().pointSizeF(), 9);
    EXPECT_EQ(barra->llamadas, (std::vector<std::string>{"Theme=5", "ApplyColorStyle(5)"}));
    EXPECT_TRUE(informe->llamadas.empty());
}

TEST_F(EstiloFormularioTest, StylesWithoutANumberGiveTheBluePaletteAndBarPalette1)
{
    // The section name comes from the fixture's user "juan" and database "empresa" in capitals,
    // followed by "Styles".
    escribirIni("[JUAN_EMPRESAStyles]\nStyles=abc\n");
    auto *barra = control<BarraDoble>(form, "UtilKorvel1");
    AplicarEstiloFormulario(form, true, -1);
    EXPECT_EQ(LeerColor(form, "BackColor"), RGB(239, 245, 250));
    EXPECT_EQ(barra->llamadas, (std::vector<std::string>{"Theme=1", "ApplyColorStyle(1)"}));
}

TEST_F(EstiloFormularioTest, AStyleArgumentReplacesTheConfiguredOne)
{
    escribirIni("[JUAN_EMPRESAStyles]\nStyles=0\n");
    AplicarEstiloFormulario(form, true, 2);
    EXPECT_EQ(LeerColor(form, "BackColor"), RGB(242, 241, 225));
}

TEST_F(EstiloFormularioTest, FlatButtonsAreTintedByTheirClass)
{
    escribirIni("[JUAN_EMPRESAStyles]\nStyles=0\n");
    auto *aceptar = control<QPushButton>(form, "CmdAceptar", "&Aceptar");
    auto *cancelar = control<QPushButton>(form, "CmdCancelar", "Cancelar");
    auto *registrar = control<QPushButton>(form, "CmdRegistrar", "Registrar");
    auto *conCancel = control<QPushButton>(form, "CmdOtro", "Aceptar");
    // The Cancel property outranks the caption, so this "Aceptar" button takes the cancel colour.
    conCancel->setProperty("Cancel", true);

    AplicarEstiloFormulario(form, true, -1);

    const struct
    {
        QPushButton *boton;
        Color fondo;
    } casos[] = {
        {aceptar, RGB(122, 191, 146)},
        {cancelar, RGB(205, 134, 140)},
        {registrar, RGB(216, 229, 242)},
        {conCancel, RGB(205, 134, 140)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.boton->objectName().toStdString());
        EXPECT_EQ(LeerColor(*c.boton, "BackColor"), c.fondo);
        EXPECT_EQ(LeerColor(*c.boton, "ForeColor"), vbBlack);
        EXPECT_EQ(c.boton->palette().color(QPalette::Button), forms::ColorQt(c.fondo));
        // The default passed to LeerEntero is the opposite of the expected value, so a property
        // that is missing cannot pass.
        EXPECT_EQ(forms::LeerEntero(*c.boton, "Style", 0), 1);
        EXPECT_EQ(forms::LeerEntero(*c.boton, "Appearance", 1), 0);
    }
}

TEST_F(EstiloFormularioTest, WithoutTheFlatSwitchButtonsOnlyTakeTheButtonText)
{
    escribirIni("[JUAN_EMPRESAStyles]\nStyles=0\n");
    auto *aceptar = control<QPushButton>(form, "CmdAceptar", "&Aceptar");
    auto *texto = control<QLineEdit>(form, "Text1");

    // With the flat switch off, buttons get only the text colour, and text boxes get no border
    // setting.
    AplicarEstiloFormulario(form, false, -1);

    EXPECT_EQ(LeerColor(*aceptar, "ForeColor"), RGB(28, 44, 60));
    EXPECT_FALSE(aceptar->property("BackColor").isValid());
    EXPECT_FALSE(aceptar->property("Style").isValid());
    EXPECT_FALSE(texto->property("BorderStyle").isValid());
}

TEST_F(EstiloFormularioTest, LabelsFollowTheLabelRuleAndFontLimits)
{
    // The ini supplies Tahoma at 10 points for labels within the font limits.
    escribirIni("[JUAN_EMPRESAFont]\nFont=Tahoma\n[JUAN_EMPRESAFontSize]\nFontSize=10\n");
    auto *blanca = control<QLabel>(form, "LblAviso", "x");
    forms::PonerColor(*blanca, "ForeColor", vbWhite);
    forms::PonerBackStyle(*blanca, 0);
    auto *total = control<QLabel>(form, "LblTotal", "0,00");
    forms::PonerColor(*total, "ForeColor", RGB(200, 0, 0));
    forms::PonerColor(*total, "BackColor", RGB(255, 255, 0));
    total->setFont(fuente("Arial", 8));
    auto *doce = control<QLabel>(form, "Lbl12", "x");
    doce->setFont(fuente("Arial", 12));
    auto *grande = control<QLabel>(form, "Lbl125", "x");
    grande->setFont(fuente("Arial", 12.5));
    auto *titulo = control<QLabel>(form, "LblTitulo", "x");
    titulo->setFont(fuente("Arial", 14));
    auto *simbolos = control<QLabel>(form, "LblFlecha", "x");
    simbolos->setFont(fuente("marlett", 8));

    AplicarEstiloFormulario(form, true, -1);

    // White text on a transparent label gets an opaque black back so that it stays readable.
    EXPECT_EQ(forms::LeerBackStyle(*blanca), 1);
    EXPECT_TRUE(blanca->autoFillBackground());
    EXPECT_EQ(LeerColor(*blanca, "BackColor"), vbBlack);
    EXPECT_EQ(LeerColor(*blanca, "ForeColor"), vbWhite);

    EXPECT_EQ(LeerColor(*total, "ForeColor"), RGB(200, 0, 0));
    EXPECT_EQ(LeerColor(*total, "BackColor"), RGB(255, 255, 0));
    EXPECT_EQ(total->font().family(), "Tahoma");
    EXPECT_DOUBLE_EQ(total->font().pointSizeF(), 10);

    EXPECT_EQ(doce->font().family(), "Tahoma");
    // Labels up to 12 points take the configured family, while 12.5 and 14 keep Arial and the
    // symbol font keeps its own.
    EXPECT_EQ(grande->font().family(), "Arial");
    EXPECT_EQ(titulo->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(titulo->font().pointSizeF(), 14);
    EXPECT_EQ(simbolos->font().family(), "marlett");
}

TEST_F(EstiloFormularioTest, WhiteTextBoxesKeepTheirColours)
{
    escribirIni("[JUAN_EMPRESAStyles]\nStyles=2\n");
    auto *blanca = control<QLineEdit>(form, "TxtClave");
    forms::PonerColor(*blanca, "BackColor", vbWhite);
    forms::PonerColor(*blanca, "ForeColor", RGB(0, 0, 255));
    auto *amarilla = control<QLineEdit>(form, "TxtNombre");
    forms::PonerColor(*amarilla, "BackColor", RGB(255, 255, 0));

    AplicarEstiloFormulario(form, true, -1);

    EXPECT_EQ(LeerColor(*blanca, "BackColor"), vbWhite);
    EXPECT_EQ(LeerColor(*blanca, "ForeColor"), RGB(0, 0, 255));
    // Under style 2 a non-white box takes the style's input colours, while the white box keeps its
    // own; both get the flat border.
    EXPECT_EQ(LeerColor(*amarilla, "BackColor"), RGB(255, 255, 244));
    EXPECT_EQ(LeerColor(*amarilla, "ForeColor"), RGB(58, 56, 46));
    EXPECT_EQ(amarilla->palette().color(QPalette::Base), QColor(255, 255, 244));
    EXPECT_EQ(forms::LeerEntero(*blanca, "BorderStyle", 0), 1);
    EXPECT_EQ(forms::LeerEntero(*blanca, "Appearance", 1), 0);
}

TEST_F(EstiloFormularioTest, UnderTheOtherExecutableNameNoFontChanges)
{
    // Under this executable name fonts are left as they are, but the button colours still apply.
    ModGlobal::setNombreEjecutable("R_IZ_UDODUD");
    auto *etiqueta = control<QLabel>(form, "Label1", "x");
    etiqueta->setFont(fuente("Arial", 8));
    auto *cancelar = control<QPushButton>(form, "CmdCancelar", "Cancelar");
    cancelar->setFont(fuente("Arial", 8));

    AplicarEstiloFormulario(form, true, 0);

    EXPECT_EQ(etiqueta->font().family(), "Arial");
    EXPECT_EQ(cancelar->font().family(), "Arial");
    EXPECT_EQ(LeerColor(*cancelar, "BackColor"), RGB(205, 134, 140));
}

TEST_F(EstiloFormularioTest, OnTheMainFrameOnlyTheBackAndTheBarsChange)
{
    form.setObjectName("FrmMdi");
    auto *etiqueta = control<QLabel>(form, "Label1", "x");
    etiqueta->setFont(fuente("Arial", 8));
    auto *boton = control<QPushButton>(form, "CmdAceptar", "Aceptar");
    auto *barra = control<BarraDoble>(form, "UtilKorvel1");

    AplicarEstiloFormulario(form, true, 1);

    // Style argument 1 gives this back colour and theme 2 on the bar, while labels and buttons
    // stay untouched.
    EXPECT_EQ(LeerColor(form, "BackColor"), RGB(38, 40, 42));
    EXPECT_EQ(etiqueta->font().family(), "Arial");
    EXPECT_FALSE(etiqueta->property("ForeColor").isValid());
    EXPECT_FALSE(boton->property("BackColor").isValid());
    EXPECT_EQ(barra->llamadas, (std::vector<std::string>{"Theme=2", "ApplyColorStyle(2)"}));
}

TEST_F(EstiloFormularioTest, ControlsInsideATabTakeTheButtonFace)
{
    // The tab holds a page, which holds a frame, which holds a nested frame and a check box;
    // Frame3 sits outside the tab.
    auto *pestanas = control<QTabWidget>(form, "SSTab1");
    auto *pagina = new QWidget;
    pestanas->addTab(pagina, "Uno");
    auto *marcoEnPestana = control<QGroupBox>(*pagina, "Frame1", "Datos");
    auto *interior = control<QGroupBox>(*marcoEnPestana, "Frame2", "Mas");
    auto *casilla = control<QCheckBox>(*interior, "Check1", "Activo");
    auto *marcoSuelto = control<QGroupBox>(form, "Frame3", "Otros");

    AplicarEstiloFormulario(form, true, 0);

    EXPECT_TRUE(EstaEnSSTab(*casilla));
    EXPECT_TRUE(EstaEnSSTab(*marcoEnPestana));
    EXPECT_FALSE(EstaEnSSTab(*marcoSuelto));
    // A control counts as inside the tab at any depth below a page, but the tab itself does not.
    EXPECT_FALSE(EstaEnSSTab(*pestanas));
    EXPECT_EQ(LeerColor(*marcoEnPestana, "BackColor"), vbButtonFace);
    EXPECT_EQ(LeerColor(*casilla, "BackColor"), vbButtonFace);
    // The button face shows up in the palette as the application palette's Button colour.
    EXPECT_EQ(marcoEnPestana->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(LeerColor(*marcoEnPestana, "ForeColor"), RGB(78, 94, 110));
    EXPECT_EQ(LeerColor(*marcoSuelto, "BackColor"), RGB(239, 245, 250));
    EXPECT_EQ(LeerColor(*pestanas, "BackColor"), vbButtonFace);
    EXPECT_EQ(LeerColor(*pestanas, "ForeColor"), RGB(34, 48, 62));
}

TEST_F(EstiloFormularioTest, GridsAndListsTakeTheInputColours)
{
    // Two rows and two columns; the grid's fixed-row and line colours come from style 3.
    auto *grilla = control<QTableWidget>(form, "MSFlexGrid1", 2, 2);
    auto *combo = control<QComboBox>(form, "Combo1");
    combo->setEditable(true);

    AplicarEstiloFormulario(form, true, 3);

    EXPECT_EQ(LeerColor(*grilla, "BackColor"), RGB(255, 255, 255));
    EXPECT_EQ(LeerColor(*grilla, "BackColorFixed"), RGB(222, 222, 232));
    EXPECT_EQ(LeerColor(*grilla, "ForeColorFixed"), RGB(48, 48, 62));
    EXPECT_EQ(LeerColor(*grilla, "GridColor"), RGB(210, 210, 222));
    EXPECT_EQ(LeerColor(*grilla, "GridColorFixed"), RGB(188, 188, 206));
    EXPECT_EQ(forms::LeerEntero(*combo, "Appearance", 1), 0);
    // The combo box's own line edit is not a control of the form.
    EXPECT_FALSE(combo->lineEdit()->property("BorderStyle").isValid());
}

TEST_F(EstiloFormularioTest, PendingTimersRunWithoutNestingAnotherRound)
{
    // A timer that fires while this form is styled styles another form; that
    // inner styling does not serve events again (the second timer waits).
    QWidget otro;
    otro.setObjectName("FrmOtro");
    bool primero = false;
    // The flag starts true, so false proves the inner call ran and returned before the second
    // timer fired.
    bool segundoDentro = true;
    bool segundo = false;
    QTimer::singleShot(0, [&] {
        primero = true;
        QTimer::singleShot(0, [&] { segundo = true; });
        AplicarEstiloFormulario(otro, true, -1);
        segundoDentro = segundo;
    });

    AplicarEstiloFormulario(form, true, -1);

    EXPECT_TRUE(primero);
    EXPECT_FALSE(segundoDentro);
    // The inner form did get the default neutral grey, so only the event serving was skipped.
    EXPECT_EQ(LeerColor(otro, "BackColor"), RGB(235, 236, 238));
    // The second timer is still pending and runs here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(segundo);
}

TEST_F(EstiloFormularioTest, AFormClosedWhileEventsAreServedIsLeftAlone)
{
    auto *efimero = new QWidget;
    efimero->setObjectName("FrmEfimero");
    control<QLabel>(*efimero, "Label1", "x");
    // The form is deleted by a timer that fires while the styling call serves events; the test
    // passes if nothing crashes.
    QTimer::singleShot(0, [efimero] { delete efimero; });
    AplicarEstiloFormulario(*efimero, true, -1); // must not touch the deleted form
    SUCCEED();
}

} // namespace
