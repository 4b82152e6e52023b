// Saving a form's values: the rows each kind of control gives, the key and
// user they are stored under, the insert batches, and a save that fails
// halfway leaving the earlier rows.
#include "estado_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/ultimos_valores.h"

#include <gmock/gmock.h>

namespace estadotest {
namespace {

using ::testing::ElementsAre;

// Fixture that adds a helper counting, in the statements sent, the rows carried by each insert
// into TA_CONFIG_FORM.
class GrabaTest : public EstadoTest
{
protected:
    // The INSERT statements sent, each as its number of rows.
    std::vector<int> insertsEnviados(const std::vector<std::string> &enviadas, const std::string &form)
    {
        std::vector<int> filasPorInsert;
        for (const std::string &sql : enviadas) {
            // Comparing at position 0 with rfind is a prefix test. Deletes and any other statement
            // are skipped, so only inserts enter the result.
            if (sql.rfind("INSERT INTO TA_CONFIG_FORM", 0) != 0)
                continue;
            int n = 0;
            // Each row tuple opens with "('" followed by the form name, so counting those openings
            // counts rows. The search resumes at at + 1, so each opening is counted exactly once.
            for (auto at = sql.find("('" + form); at != std::string::npos; at = sql.find("('" + form, at + 1))
                ++n;
            filasPorInsert.push_back(n);
        }
        return filasPorInsert;
    }
};

TEST_F(GrabaTest, RowsGoInInsertsOfAtMostFiveHundredInGatheringOrder)
{
    struct Caso
    {
        int cajas;
        std::vector<int> inserts;
    };
    // 1200 rows give inserts of 500, 500 and 200, with the remainder going last. 500 rows fit one
    // insert exactly, and no boxes send no insert at all.
    for (const Caso &caso : {Caso{1200, {500, 500, 200}}, Caso{500, {500}}, Caso{0, {}}}) {
        SCOPED_TRACE(caso.cajas);
        Formulario form("FrmLote");
        for (int i = 0; i < caso.cajas; ++i)
            form.agregar<Caja>("txtLote", "Campo" + std::to_string(i), "v" + std::to_string(i), i);
        auto &enviadas = observar();
        // The statement list is emptied after the form is built and before the save, so only this
        // save's statements are counted.
        enviadas.clear();
        ModGlobal::GrabaUltimosValoresDB(form, "EMPRESAV", {});
        EXPECT_EQ(insertsEnviados(enviadas, "FrmLote"), caso.inserts);
        // Rows are stored under the form name followed by the context, here FrmLoteEMPRESAV.
        const auto guardadas = filas("FrmLoteEMPRESAV");
        ASSERT_EQ(guardadas.size(), static_cast<std::size_t>(caso.cajas));
        // Sampling every 97th row checks that row i holds v<i>, which means rows keep the order in
        // which they were gathered. Column 4 holds the value.
        for (int i = 0; i < caso.cajas; i += 97)
            EXPECT_EQ(guardadas[static_cast<std::size_t>(i)][4], "v" + std::to_string(i));
    }
}

TEST_F(GrabaTest, KeyAndUserDependOnTheContext)
{
    struct Caso
    {
        std::string contexto, usuario;
        bool filasDelFormulario;
    };
    // With an empty context, the rows carry the form's Top, Left, Width and Height after the
    // controls. A company context stores the control only. A context starting with @rp@ stores the
    // control under the empty user.
    for (const Caso &caso : {Caso{"", "ana", true}, Caso{"EMPRESAV", "ana", false}, Caso{"@rp@Mes", "", false}}) {
        SCOPED_TRACE(caso.contexto);
        Formulario form("FrmClave");
        form.agregar<Caja>("txtNombre", "Nombre", "Juan");
        ModGlobal::GrabaUltimosValoresDB(form, caso.contexto, {});
        // Each case reads its rows back by the key (the form name plus the context) and by the
        // user the case expects.
        const auto guardadas = filas("FrmClave" + caso.contexto, caso.usuario);
        if (caso.filasDelFormulario) {
            EXPECT_THAT(guardadas, ElementsAre(Fila{"TextBox", "txtNombre", "Text", "Nombre", "Juan"},
                                               Fila{"FrmClave", "FrmClave", "Top", "", "1500"},
                                               Fila{"FrmClave", "FrmClave", "Left", "", "2000"},
                                               Fila{"FrmClave", "FrmClave", "Width", "", "6000"},
                                               Fila{"FrmClave", "FrmClave", "Height", "", "4500"}));
        } else {
            EXPECT_THAT(guardadas, ElementsAre(Fila{"TextBox", "txtNombre", "Text", "Nombre", "Juan"}));
        }
    }
    // Every column is stored at its fitted width, whatever the user.
    EXPECT_EQ(contar("length(FORMULARIO) = 100 AND length(USUARIO) = 50 AND length(TIPOOBJETO) = 50 AND "
                     "length(NOMBRE) = 50 AND length(PROPIEDAD) = 50 AND length(DATAFIELD) = 50"),
              contar());
    // The template-style context is the one row kept under the empty user, even though the other
    // two saves ran for ana.
    EXPECT_EQ(contar("FORMULARIO = 'FrmClave@rp@Mes' AND USUARIO = ''"), 1);
}

TEST_F(GrabaTest, EachKindOfControlGivesItsRows)
{
    Formulario form("FrmTipos");
    form.agregar<Caja>("txtNombre", "Nombre", "Juan");
    form.agregar<Check>("chkActivo", "Activo", 1);
    form.agregar<Check>("chkTipo", "Tipo", 2).indice = 3;
    form.agregar<Opcion>("optDebe", true);
    form.agregar<Opcion>("optModo", false).indice = 1;
    form.agregar<Combo>("cboMoneda", "Moneda", std::vector<std::string>{"$", "U$S"}, 1);
    form.agregar<Lista>("lstSucursal", "Sucursal", std::vector<std::string>{"Centro", "Norte"},
                        std::vector<bool>{false, true});
    form.agregar<Vista>("lvwCuentas", std::vector<Columna>{{"Cuenta", 1200, 2}, {"Saldo", 900, 1}});
    form.agregar<Grilla>("dbgDatos", 50, "Codigo,Nombre", std::vector<long>{900, 1200, 1500});
    form.agregar<Etiqueta>("lblTitulo");

    // The trailing true is what adds the list box rows. The next save without it leaves them out.
    ModGlobal::GrabaUltimosValoresDB(form, "X", {}, true);
    // Rows follow the order in which the controls were added. A check or option box with an array
    // index stores that index in the DataField column, and an unindexed option stores its own name
    // there. A list box gives a List row and a Selected row for each item. A list view gives all
    // its widths, then all its positions. The grid gives its page size, its field list and one
    // width for each column, where the third width comes out as 0. The label gives no row.
    EXPECT_THAT(filas("FrmTiposX"), ElementsAre(Fila{"TextBox", "txtNombre", "Text", "Nombre", "Juan"},
                                                Fila{"CheckBox", "chkActivo", "Value", "Activo", "1"},
                                                Fila{"CheckBox", "chkTipo", "Value", "3", "2"},
                                                Fila{"OptionButton", "optDebe", "Value", "optDebe", "True"},
                                                Fila{"OptionButton", "optModo", "Value", "1", "False"},
                                                Fila{"ComboBox", "cboMoneda", "ListIndex", "Moneda", "1"},
                                                Fila{"ListBox", "lstSucursal", "List", "Sucursal", "Centro"},
                                                Fila{"ListBox", "lstSucursal", "Selected", "Sucursal", "False"},
                                                Fila{"ListBox", "lstSucursal", "List", "Sucursal", "Norte"},
                                                Fila{"ListBox", "lstSucursal", "Selected", "Sucursal", "True"},
                                                Fila{"ListView", "lvwCuentas", "ColWidth", "Cuenta", "1200"},
                                                Fila{"ListView", "lvwCuentas", "ColWidth", "Saldo", "900"},
                                                Fila{"ListView", "lvwCuentas", "ColPosition", "Cuenta", "2"},
                                                Fila{"ListView", "lvwCuentas", "ColPosition", "Saldo", "1"},
                                                Fila{"KVDBGRID", "dbgDatos", "PageSize", "", "50"},
                                                Fila{"KVDBGRID", "dbgDatos", "CamposSel", "", "Codigo,Nombre"},
                                                Fila{"KVDBGRID", "dbgDatos", "ColWidth", "", "900"},
                                                Fila{"KVDBGRID", "dbgDatos", "ColWidth", "", "1200"},
                                                Fila{"KVDBGRID", "dbgDatos", "ColWidth", "", "0"}));

    // List boxes only when asked for.
    ModGlobal::GrabaUltimosValoresDB(form, "X", {});
    EXPECT_EQ(contar("TIPOOBJETO = 'ListBox'"), 0);
    // 15 is the 19 rows above minus the 4 list box rows. The save also replaced the earlier rows
    // instead of adding to them, and context X adds no rows for the form.
    EXPECT_EQ(contar(), 15);
}

TEST_F(GrabaTest, TheCodeMemberOfTxtfieldsIsNotSaved)
{
    struct Caso
    {
        std::string nombre;
        int indice;
        std::string campo;
        bool guardado;
    };
    // In any letter case, member 0 of Txtfields is skipped when its field is Codigo, Cuenta or
    // IDCliente. The same fields at other indexes, another field at index 0, and another control
    // name are all saved.
    const std::vector<Caso> casos = {
        {"Txtfields", 0, "Codigo", false}, {"txtfields", 0, "Cuenta", false}, {"TXTFIELDS", 0, "IDCliente", false},
        {"Txtfields", 0, "Nombre", true},  {"Txtfields", 1, "Codigo", true},  {"Txtfields", 2, "IDCliente", true},
        {"txtOtro", 0, "Codigo", true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre + "(" + std::to_string(caso.indice) + ") " + caso.campo);
        Formulario form("FrmCodigo");
        form.agregar<Caja>(caso.nombre, caso.campo, "123", caso.indice);
        ModGlobal::GrabaUltimosValoresDB(form, "X", {});
        // 1u and 0u are unsigned literals, so the comparison with size() is between unsigned
        // values.
        EXPECT_EQ(filas("FrmCodigoX").size(), caso.guardado ? 1u : 0u);
    }
}

TEST_F(GrabaTest, OnlyObjectNameReplacesTheRowsOfThatNameAlone)
{
    Formulario form("FrmUno");
    auto &moneda = form.agregar<Combo>("cboMoneda", "Moneda", std::vector<std::string>{"$", "U$S", "€"}, 1);
    form.agregar<Caja>("txtNombre", "Nombre", "Juan");
    ModGlobal::GrabaUltimosValoresDB(form, "", {});
    // 6 rows: one for the combo, one for the text box, and four for the form's place, because the
    // context is empty.
    ASSERT_EQ(contar(), 6);

    moneda.elegido = 2;
    // The upper-case name still matches cboMoneda, so the match ignores case. Only cboMoneda's row
    // is replaced, and its new row is appended after the rows that were kept.
    ModGlobal::GrabaUltimosValoresDB(form, "", "CBOMONEDA");
    EXPECT_THAT(filas("FrmUno"),
                ElementsAre(Fila{"TextBox", "txtNombre", "Text", "Nombre", "Juan"},
                            Fila{"FrmUno", "FrmUno", "Top", "", "1500"}, Fila{"FrmUno", "FrmUno", "Left", "", "2000"},
                            Fila{"FrmUno", "FrmUno", "Width", "", "6000"},
                            Fila{"FrmUno", "FrmUno", "Height", "", "4500"},
                            Fila{"ComboBox", "cboMoneda", "ListIndex", "Moneda", "2"}));
}

TEST_F(GrabaTest, OtherUsersAndFormsKeepTheirRows)
{
    guardar("FrmUnoX", "beto", {"TextBox", "txtNombre", "Text", "Nombre", "de beto"});
    guardar("FrmDosX", "ana", {"TextBox", "txtNombre", "Text", "Nombre", "otro form"});
    Formulario form("FrmUno");
    form.agregar<Caja>("txtNombre", "Nombre", "de ana");
    ModGlobal::GrabaUltimosValoresDB(form, "X", {});
    // The second save replaces ana's rows instead of adding to them. beto's row under the same key
    // and ana's row for FrmDosX are untouched, which leaves 3 rows.
    ModGlobal::GrabaUltimosValoresDB(form, "X", {});
    EXPECT_EQ(contar(), 3);
    EXPECT_EQ(filas("FrmUnoX", "beto").at(0)[4], "de beto");
    EXPECT_EQ(filas("FrmUnoX", "ana").at(0)[4], "de ana");
}

// A statement the database refuses undoes the whole save: the rows of the
// last save stay, and the connection's error list tells what happened.
TEST_F(GrabaTest, ARefusedInsertLeavesThePreviousRows)
{
    // The trigger aborts any insert whose value is 'rechazado', so one chosen box makes its batch
    // fail.
    principal().exec("CREATE TRIGGER rechazo BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.VALOR = 'rechazado' "
                     "BEGIN SELECT RAISE(ABORT, 'valor rechazado'); END");
    // Box 0 fails in the first batch. Box 1100 fails in the third batch, after two batches of 500
    // rows have already gone in. Both saves must still leave the earlier rows.
    for (int rechazada : {0, 1100}) {
        SCOPED_TRACE(rechazada);
        principal().exec("DELETE FROM TA_CONFIG_FORM");
        Formulario form("FrmFalla");
        std::vector<Caja *> cajas;
        for (int i = 0; i < 1200; ++i)
            cajas.push_back(&form.agregar<Caja>("txtCampo", "C" + std::to_string(i), "antes", i));
        ModGlobal::GrabaUltimosValoresDB(form, "", {});
        ASSERT_FALSE(huboError());
        // 1204 rows are the 1200 boxes plus the four rows for the form's place.
        ASSERT_EQ(contar(), 1204);

        for (Caja *c : cajas)
            c->texto = "después";
        cajas[static_cast<std::size_t>(rechazada)]->texto = "rechazado";
        ModGlobal::GrabaUltimosValoresDB(form, "", {});
        EXPECT_TRUE(huboError());
        EXPECT_EQ(contar(), 1204);
        EXPECT_EQ(contar("VALOR = 'antes'"), 1200);
    }
}

// Outside text (a typed template name, the user) is a literal, never SQL.
TEST_F(GrabaTest, QuotesInEveryColumnStayInsideTheirLiterals)
{
    guardar("FrmOtro", "beto", {"TextBox", "txtNombre", "Text", "Nombre", "ajeno"});
    data::loginValues().gUsuarioLogeado = "o'neil";
    Formulario form("FrmComillas");
    form.agregar<Caja>("txtNombre", "Nom'bre", "D'Angelo");
    ModGlobal::GrabaUltimosValoresDB(form, "x' or 'a'='a", {});
    // Saving twice proves that the delete under the quoted key matches only this form's own rows.
    // Afterwards there is one row for o'neil plus beto's untouched row, 2 in all.
    ModGlobal::GrabaUltimosValoresDB(form, "x' or 'a'='a", {});
    EXPECT_FALSE(huboError());
    EXPECT_THAT(filas("FrmComillasx' or 'a'='a", "o'neil"),
                ElementsAre(Fila{"TextBox", "txtNombre", "Text", "Nom'bre", "D'Angelo"}));
    EXPECT_EQ(contar(), 2);
}

} // namespace
} // namespace estadotest
