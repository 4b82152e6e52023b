// Restoring a form's values: what each kind of control takes back, the
// controls that refuse a value, the form's position kept on the screen, and
// a restore whose rows cannot be read.
#include "estado_fixture.h"

#include "data/login_values.h"
#include "forms/ultimos_valores.h"
#include "platform/errors/msgbox_codes.h"

#include <gmock/gmock.h>

namespace estadotest {
namespace {

using ::testing::HasSubstr;

// Fixture that looks up the notes the restore logs, by their stage name.
class RecuperaTest : public EstadoTest
{
protected:
    // Returns the first note with that stage, or nullptr if there is none. The pointer points into
    // notas_, so it stays valid only while that list is not changed.
    const Nota *nota(const std::string &etapa) const
    {
        for (const Nota &n : notas_)
            if (n.etapa == etapa)
                return &n;
        return nullptr;
    }
};

TEST_F(RecuperaTest, ValuesComeBackAfterASave)
{
    Formulario form("FrmVuelta");
    auto &comilla = form.agregar<Caja>("txtNombre", "Nombre", "D'Angelo");
    auto &blancos = form.agregar<Caja>("txtDetalle", "Detalle", "  con blancos  ");
    auto &check = form.agregar<Check>("chkActivo", "Activo", 1);
    auto &opcion = form.agregar<Opcion>("optDebe", true);
    auto &grilla = form.agregar<Grilla>("dbgDatos", 50, "Codigo,Nombre", std::vector<long>{900, 1200, 1500});
    auto &vista = form.agregar<Vista>("lvwCuentas",
                                      std::vector<Columna>{{"Cuenta", 1200, 2}, {"Saldo", 900, 1}, {"Fecha", 600, 3}});
    // The save uses a context, so no rows for the form's place are written and only the controls
    // are checked here.
    ModGlobal::GrabaUltimosValoresDB(form, "EMPRESAV", {});

    // Every control is changed away from its saved value, so each comparison below can only pass
    // if the restore wrote the value back.
    comilla.texto = blancos.texto = "";
    check.valor = 0;
    opcion.valor = false;
    grilla.pagina = 10;
    grilla.campos.clear();
    grilla.anchos = {100, 100, 100, 100};
    vista.columnas = {{"Cuenta", 300, 1}, {"Saldo", 300, 2}, {"Fecha", 300, 3}};
    ModGlobal::RecuperaUltimosValoresDB(form, "EMPRESAV", {});

    EXPECT_EQ(comilla.texto, "D'Angelo");
    // Blanks around a saved text are trimmed when it is restored.
    EXPECT_EQ(blancos.texto, "con blancos");
    EXPECT_EQ(check.valor, 1);
    EXPECT_TRUE(opcion.valor);
    EXPECT_EQ(grilla.pagina, 50);
    EXPECT_EQ(grilla.campos, "Codigo,Nombre");
    // Saved 900, 1200, 0: the fourth column was never saved and keeps its width.
    EXPECT_EQ(grilla.anchos, (std::vector<long>{900, 1200, 0, 100}));
    // Columns are looked up by their header text. Cuenta gets width 1200 and position 2 back, and
    // Saldo gets 900 and position 1.
    EXPECT_EQ(vista.col(1).ancho, 1200);
    EXPECT_EQ(vista.col(2).ancho, 900);
    EXPECT_EQ(vista.col(1).posicion, 2);
    EXPECT_EQ(vista.col(2).posicion, 1);
    // Fecha was saved with position 3, so it ends at 3 again.
    EXPECT_EQ(vista.col(3).posicion, 3);
}

TEST_F(RecuperaTest, ListViewColumnsFindTheirRowsByHeaderText)
{
    // The rows are stored in a different order from the columns, and Nueva has no row at all, so a
    // match by position would give wrong widths.
    guardar("FrmVistaX", "ana", {"ListView", "lvwCuentas", "ColWidth", "Saldo", "900"});
    guardar("FrmVistaX", "ana", {"ListView", "lvwCuentas", "ColWidth", "Cuenta", "1200"});
    guardar("FrmVistaX", "ana", {"ListView", "lvwCuentas", "ColPosition", "Saldo", "1"});
    Formulario form("FrmVista");
    auto &vista = form.agregar<Vista>("lvwCuentas",
                                      std::vector<Columna>{{"Cuenta", 300, 1}, {"Nueva", 300, 2}, {"Saldo", 300, 3}});
    ModGlobal::RecuperaUltimosValoresDB(form, "X", {});
    EXPECT_EQ(vista.col(1).ancho, 1200);
    EXPECT_EQ(vista.col(2).ancho, 300);
    EXPECT_EQ(vista.col(3).ancho, 900);
    EXPECT_EQ(vista.col(3).posicion, 1);
    // Cuenta has no position row of its own, yet it ends at 2 once Saldo takes position 1.
    EXPECT_EQ(vista.col(1).posicion, 2);

    // A list view with check boxes keeps its columns.
    vista.casillas = true;
    vista.col(1).ancho = 50;
    ModGlobal::RecuperaUltimosValoresDB(form, "X", {});
    // With check boxes on, the restore leaves the columns alone, so the width of 50 set just
    // before survives.
    EXPECT_EQ(vista.col(1).ancho, 50);
}

TEST_F(RecuperaTest, ComboBoxesTakeOnlyALaterItem)
{
    struct Caso
    {
        std::string guardado;
        int esperado;
    };
    // A saved 2 is applied, with or without blanks around it. 0, -1 and a non-numeric text all
    // leave the initial item 1.
    for (const Caso &caso : {Caso{"0", 1}, Caso{"-1", 1}, Caso{"2", 2}, Caso{" 2 ", 2}, Caso{"abc", 1}}) {
        SCOPED_TRACE(caso.guardado);
        principal().exec("DELETE FROM TA_CONFIG_FORM");
        guardar("FrmComboX", "ana", {"ComboBox", "cboMoneda", "ListIndex", "Moneda", caso.guardado});
        // CboPlantilla has a saved index of 2, yet it stays at 1 in every case. The template combo
        // is never restored from these rows.
        guardar("FrmComboX", "ana", {"ComboBox", "CboPlantilla", "ListIndex", "", "2"});
        Formulario form("FrmCombo");
        auto &combo = form.agregar<Combo>("cboMoneda", "Moneda", std::vector<std::string>{"$", "U$S", "€"}, 1);
        auto &plantilla = form.agregar<Combo>("CboPlantilla", "", std::vector<std::string>{"General", "Mes", "Año"}, 1);
        ModGlobal::RecuperaUltimosValoresDB(form, "X", {});
        EXPECT_EQ(combo.elegido, caso.esperado);
        EXPECT_EQ(plantilla.elegido, 1);
    }
}

TEST_F(RecuperaTest, ArrayMembersSharingADataFieldTakeTheFirstValue)
{
    Formulario form("FrmMatriz");
    form.agregar<Caja>("Txtfields", "Codigo", "C1", 0);
    form.agregar<Caja>("Txtfields", "Desde", "primero", 1);
    form.agregar<Caja>("Txtfields", "Desde", "segundo", 2);
    form.agregar<Caja>("Txtfields", "Hasta", "h", 3);
    // Member 0 of Txtfields with the field Codigo is not saved, so the opened form keeps its own
    // C9.
    ModGlobal::GrabaUltimosValoresDB(form, "X", {});

    Formulario abierto("FrmMatriz");
    auto &codigo = abierto.agregar<Caja>("Txtfields", "Codigo", "C9", 0);
    auto &uno = abierto.agregar<Caja>("Txtfields", "Desde", "", 1);
    auto &dos = abierto.agregar<Caja>("Txtfields", "Desde", "", 2);
    auto &tres = abierto.agregar<Caja>("Txtfields", "Hasta", "", 3);
    ModGlobal::RecuperaUltimosValoresDB(abierto, "X", {});
    EXPECT_EQ(codigo.texto, "C9");
    EXPECT_EQ(uno.texto, "primero");
    // Members 1 and 2 share the DataField Desde, so both take the first saved value, primero.
    EXPECT_EQ(dos.texto, "primero");
    EXPECT_EQ(tres.texto, "h");
}

// A value a control cannot take ends the work on that control alone.
TEST_F(RecuperaTest, ControlsThatRefuseAValueAreCountedAndSkipped)
{
    guardar("FrmMalX", "ana", {"CheckBox", "chkTexto", "Value", "Activo", "abc"});
    guardar("FrmMalX", "ana", {"CheckBox", "chkCinco", "Value", "Activo", "5"});
    guardar("FrmMalX", "ana", {"OptionButton", "optMal", "Value", "optMal", "quizás"});
    guardar("FrmMalX", "ana", {"OptionButton", "optFalso", "Value", "optFalso", "0"});
    guardar("FrmMalX", "ana", {"KVDBGRID", "dbgCorta", "ColWidth", "", "900"});
    guardar("FrmMalX", "ana", {"KVDBGRID", "dbgCorta", "ColWidth", "", "800"});
    guardar("FrmMalX", "ana", {"KVDBGRID", "dbgCorta", "ColWidth", "", "0"});
    guardar("FrmMalX", "ana", {"TextBox", "txtBien", "Text", "Nombre", "llegó"});
    Formulario form("FrmMal");
    auto &texto = form.agregar<Check>("chkTexto", "Activo", 1);
    auto &cinco = form.agregar<Check>("chkCinco", "Activo", 1);
    auto &mal = form.agregar<Opcion>("optMal", true);
    auto &falso = form.agregar<Opcion>("optFalso", true);
    auto &corta = form.agregar<Grilla>("dbgCorta", 5, "", std::vector<long>{100, 100});
    auto &bien = form.agregar<Caja>("txtBien", "Nombre", "");
    ModGlobal::RecuperaUltimosValoresDB(form, "X", {});

    // The text abc sets the check to 0 without an error. The value 5 is refused and leaves 1.
    EXPECT_EQ(texto.valor, 0);
    EXPECT_EQ(cinco.valor, 1);
    EXPECT_TRUE(mal.valor);
    EXPECT_FALSE(falso.valor);
    // The grid has two columns but three saved widths. The first two widths are applied, and the
    // third stops the work on this control only.
    EXPECT_EQ(corta.anchos, (std::vector<long>{900, 800}));
    // The text box after the failing controls is still restored.
    EXPECT_EQ(bien.texto, "llegó");

    const Nota *fin = nota("RecuperaUltimosValoresDB fin");
    ASSERT_NE(fin, nullptr);
    // Controles=6 is the six controls added. FilasPrecargadas=8 matches the eight rows stored
    // above. Errores=3 matches the three failure notes.
    EXPECT_EQ(fin->detalle, "Form=FrmMal Controles=6 Consultas=8 Valores=6 Errores=3 FilasPrecargadas=8");
    std::vector<std::string> fallas;
    for (const Nota &n : notas_)
        if (n.etapa == "RecuperaUltimosValoresDB error control")
            fallas.push_back(n.detalle);
    // The three failures come from chkCinco, optMal and dbgCorta, the controls that kept their
    // values or were cut short.
    EXPECT_THAT(fallas, ::testing::ElementsAre(HasSubstr("Err=380"), HasSubstr("Err=13"),
                                               HasSubstr("Err=381 Invalid property array index Control=dbgCorta "
                                                         "Propiedad=ColWidth")));
}

TEST_F(RecuperaTest, TheFormKeepsItsPlaceOnTheScreen)
{
    struct Caso
    {
        std::string nombre;
        int borde;
        std::vector<std::pair<std::string, std::string>> guardado; // property, value
        long top, left, width, height;
    };
    // The form opens at 1500, 2000, 6000 x 4500 (twips); the screen is 12000 x 9000.
    const std::vector<Caso> casos = {
        {"returns", 2, {{"Top", "300"}, {"Left", "450"}, {"Width", "7500"}, {"Height", "6000"}}, 300, 450, 7500, 6000},
        {"fixed single",
         1,
         {{"Top", "300"}, {"Left", "450"}, {"Width", "7500"}, {"Height", "6000"}},
         300,
         450,
         6000,
         4500},
        {"fixed dialog", 3, {{"Top", "300"}, {"Width", "7500"}}, 300, 2000, 6000, 4500},
        {"tool window", 4, {{"Left", "450"}, {"Height", "6000"}}, 1500, 450, 6000, 4500},
        {"beyond the screen", 2, {{"Top", "9001"}, {"Left", "12001"}}, 0, 0, 6000, 4500},
        {"above and left", 2, {{"Top", "-15"}, {"Left", "-30"}}, 0, 0, 6000, 4500},
        {"too wide", 2, {{"Width", "20000"}}, 1500, 2000, 12000, 4500},
        {"too small", 2, {{"Width", "1000"}, {"Height", "2000"}}, 1500, 2000, 3500, 3500},
        {"nothing saved", 2, {}, 1500, 2000, 6000, 4500},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The table is emptied for each case, so no saved row carries over into the next one.
        principal().exec("DELETE FROM TA_CONFIG_FORM");
        for (const auto &[propiedad, valor] : caso.guardado)
            guardar("FrmLugar", "ana", {"FrmLugar", "FrmLugar", propiedad, "", valor});
        Formulario form("FrmLugar");
        form.borde = caso.borde;
        ModGlobal::RecuperaUltimosValoresDB(form, "", {});
        EXPECT_EQ(form.top, caso.top);
        EXPECT_EQ(form.left, caso.left);
        EXPECT_EQ(form.width, caso.width);
        EXPECT_EQ(form.height, caso.height);
    }

    // A small form is enlarged without any saved row; with a context the form is not touched.
    Formulario chico("FrmChico");
    chico.width = chico.height = 1500;
    ModGlobal::RecuperaUltimosValoresDB(chico, "EMPRESAV", {});
    EXPECT_EQ(chico.width, 1500);
    ModGlobal::RecuperaUltimosValoresDB(chico, "", {});
    // With the empty context, the 1500 x 1500 form is raised to the 3500 minimum even though no
    // row was saved.
    EXPECT_EQ(chico.width, 3500);
    EXPECT_EQ(chico.height, 3500);
}

TEST_F(RecuperaTest, EmptyContextRoundTripsPositionAndSize)
{
    Formulario form("FrmIda");
    form.top = 600;
    form.left = 750;
    form.width = 8000;
    form.height = 5000;
    // The empty context saves the four rows for the form's place, and a second instance of the
    // form reads them back.
    ModGlobal::GrabaUltimosValoresDB(form, "", {});
    Formulario otra("FrmIda");
    ModGlobal::RecuperaUltimosValoresDB(otra, "", {});
    EXPECT_EQ(otra.top, 600);
    EXPECT_EQ(otra.left, 750);
    EXPECT_EQ(otra.width, 8000);
    EXPECT_EQ(otra.height, 5000);
}

TEST_F(RecuperaTest, OnlyObjectNameRestoresThatControlAndTheFormsPlace)
{
    guardar("FrmSolo", "ana", {"TextBox", "txtUno", "Text", "Uno", "uno guardado"});
    guardar("FrmSolo", "ana", {"TextBox", "txtDos", "Text", "Dos", "dos guardado"});
    guardar("FrmSolo", "ana", {"FrmSolo", "FrmSolo", "Top", "", "300"});
    guardar("FrmSolo", "ana", {"FrmSolo", "FrmSolo", "Left", "", "450"});
    Formulario form("FrmSolo");
    auto &uno = form.agregar<Caja>("txtUno", "Uno", "");
    auto &dos = form.agregar<Caja>("txtDos", "Dos", "");
    // The upper-case name selects txtDos. txtUno is skipped, but the saved place of the form is
    // still applied.
    ModGlobal::RecuperaUltimosValoresDB(form, "", "TXTDOS");
    EXPECT_EQ(uno.texto, "");
    EXPECT_EQ(dos.texto, "dos guardado");
    EXPECT_EQ(form.top, 300);
    EXPECT_EQ(form.left, 450);
}

TEST_F(RecuperaTest, RowsOfAnotherUserOrContextAreNotApplied)
{
    guardar("FrmUsuarioEMPRESAV", "beto", {"TextBox", "txtNombre", "Text", "Nombre", "de beto"});
    guardar("FrmUsuarioEMPRESAC", "ana", {"TextBox", "txtNombre", "Text", "Nombre", "de compras"});
    guardar("FrmUsuarioEMPRESAV", "ANA", {"TextBox", "txtNombre", "Text", "Nombre", "de ana"});
    Formulario form("FrmUsuario");
    auto &caja = form.agregar<Caja>("txtNombre", "Nombre", "");
    ModGlobal::RecuperaUltimosValoresDB(form, "EMPRESAV", {});
    // beto's row and the row for another context are ignored. The row stored under ANA is applied
    // for the logged-in ana, so the user match ignores case.
    EXPECT_EQ(caja.texto, "de ana");
}

// A restore that cannot read its rows leaves every control as the load left it.
TEST_F(RecuperaTest, UnreadableRowsLeaveTheControlsAlone)
{
    guardar("FrmRota", "ana", {"TextBox", "txtNombre", "Text", "Nombre", "guardado"});
    // With the value column renamed, the query that reads the rows fails.
    principal().exec("ALTER TABLE TA_CONFIG_FORM RENAME COLUMN VALOR TO VALOR_VIEJO");
    // Every prompt is answered with Ignore, so the failed read goes on without user input.
    dialogs_->alwaysAnswerFor("", vb::Ignore);
    Formulario form("FrmRota");
    form.width = 1000;
    auto &caja = form.agregar<Caja>("txtNombre", "Nombre", "del load");
    ModGlobal::RecuperaUltimosValoresDB(form, "", {});
    EXPECT_EQ(caja.texto, "del load");
    // Width 1000 is below the 3500 minimum, yet it is kept: the enlargement is skipped too when
    // the rows cannot be read.
    EXPECT_EQ(form.width, 1000);
    // The failed read was reported in a dialog.
    EXPECT_FALSE(dialogs_->shown().empty());
}

} // namespace
} // namespace estadotest
