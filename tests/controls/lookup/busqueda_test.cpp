// The lookup box's own connection, its settings and the search, on a small
// SQLite database of its own.
#include "caja_prueba.h"

#include "environment.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>

namespace {

using lookup::Control;
using lookuptest::Caja;

// 150 customers whose names hold "ab", a few that test the word order and
// an apostrophe, models named more than once, articles priced in two lists.
std::string esquema()
{
    // Statements for the whole test database, run once per suite.
    std::string sql = R"sql(
CREATE TABLE VT_CLIENTES (Codigo TEXT PRIMARY KEY, Razon_Social TEXT, Dada_De_Baja INTEGER DEFAULT 0);
CREATE TABLE MA_MODELOS (IDMODELO INTEGER PRIMARY KEY, NOMBRE TEXT);
CREATE TABLE V_MA_ARTICULOS (IDARTICULO TEXT PRIMARY KEY, DESCRIPCION TEXT);
CREATE TABLE V_MA_PRECIOS (IDARTICULO TEXT, IDLISTA TEXT, PRECIO NUMERIC);
INSERT INTO VT_CLIENTES VALUES ('X1', 'xab yy cdz', 0), ('X2', 'cd ab', 0), ('X3', 'O''Brien SA', 0),
    ('LARGO', 'Tabacos Largo', 1);
INSERT INTO MA_MODELOS (NOMBRE) VALUES ('Sedan'), ('Sedan'), ('Coupe'), ('Sedan XL');
INSERT INTO V_MA_ARTICULOS VALUES ('A1', 'Tornillo ab'), ('A2', 'Tuerca ab'), ('A3', 'Arandela ab');
INSERT INTO V_MA_PRECIOS VALUES ('A1', '   7', 10), ('A2', '  17', 12), ('A3', '7', 3);
)sql";
    // Codes 0001 to 0150 carry names numbered the other way: code 0001 is "Cliente ab 150" and
    // code 0150 is "Cliente ab 001".
    for (int i = 1; i <= 150; ++i) {
        char fila[96];
        std::snprintf(fila, sizeof fila, "INSERT INTO VT_CLIENTES VALUES ('%04d', 'Cliente ab %03d', 0);\n", i,
                      151 - i);
        sql += fila;
    }
    return sql;
}

class BusquedaTest : public ::testing::Test
{
protected:
    // The database and its folder are made once and shared by every test of the suite.
    // TearDownTestSuite deletes the folder object.
    static void SetUpTestSuite()
    {
        carpeta_ = new QTemporaryDir;
        const std::string carpeta = carpeta_->path().toStdString();
        adodb::sqlite::createDatabase(carpeta + "/busqueda.db", esquema());
        // The settings table goes in through the provider, which knows the
        // collation that ignores case and trailing blanks.
        adodb::Connection cn;
        cn.open(conexion("busqueda"));
        cn.execute("CREATE TABLE TA_CONFIGURACION (GRUPO TEXT COLLATE TSQL NOT NULL DEFAULT 'DATOS', "
                   "CLAVE TEXT COLLATE TSQL NOT NULL, VALOR TEXT COLLATE TSQL, VALORAUX TEXT COLLATE TSQL)");
        cn.close();
    }
    static void TearDownTestSuite()
    {
        delete carpeta_;
        carpeta_ = nullptr;
    }
    static std::string conexion(const std::string &base)
    {
        // The Database value names a file in the shared folder, as busqueda.db and the later
        // no_existe.db show.
        return "Provider=SQLOLEDB.1;Server=sqlite:" + carpeta_->path().toStdString() + ";Database =" + base +
               ";UID=sa;PWD=clave;";
    }
    void SetUp() override
    {
        // Before each test body the box opens its own connection, which must end up open.
        caja.setgConnString(conexion("busqueda"));
        caja.AbrirConexion();
        ASSERT_TRUE(caja.ConexionAbierta());
    }
    void ejecutar(const std::string &sql)
    {
        // A separate connection, so statements go in without the box.
        adodb::Connection cn;
        cn.open(conexion("busqueda"));
        cn.execute(sql);
    }
    std::vector<std::string> filas()
    {
        std::vector<std::string> r;
        for (int i = 0; i < caja.lista().ListCount(); ++i)
            r.push_back(caja.lista().List(i));
        return r;
    }
    // Busqueda reads the search text from Buscar. Returns the first listed row, or an empty text
    // when nothing is listed.
    std::string buscar(const std::string &texto)
    {
        caja.Buscar = texto;
        caja.Busqueda();
        return caja.lista().ListCount() ? caja.lista().List(0) : std::string();
    }

    static QTemporaryDir *carpeta_;
    ui::ScopedScriptedDialogs dialogos;
    Caja caja;
};

QTemporaryDir *BusquedaTest::carpeta_ = nullptr;

TEST_F(BusquedaTest, OneSearchListsAHundredRowsInDescriptionOrder)
{
    caja.fuente("VT_CLIENTES", "Razon_Social", "Codigo");
    caja.c().setVisible(Control::LstBusqueda, false);
    buscar("Cliente ab");
    // All 150 names match, but the list holds 100 in description order, and the search makes the
    // hidden list visible.
    ASSERT_EQ(caja.lista().ListCount(), 100);
    EXPECT_TRUE(caja.c().Visible(Control::LstBusqueda));
    // Each row is the description, 50 blanks and the code. "Cliente ab 001" belongs to code 0150,
    // since 151 - 150 = 1, and the hundredth row, "Cliente ab 100", belongs to 0051.
    EXPECT_EQ(caja.lista().List(0), "Cliente ab 001" + rt::Space(50) + "0150");
    EXPECT_EQ(caja.lista().List(99), "Cliente ab 100" + rt::Space(50) + "0051");
    EXPECT_EQ(caja.Buscar, "") << "each search consumes Buscar";
}

TEST_F(BusquedaTest, WordsMatchInOrderAndTypedApostrophesArePlainText)
{
    caja.fuente("VT_CLIENTES", "Razon_Social", "Codigo");
    struct Caso
    {
        const char *buscado;
        std::vector<std::string> descripciones;
    };
    // "ab cd" finds "xab yy cdz" but not "cd ab", so the words must appear in the typed order. "_"
    // and "%" keep their LIKE meaning, and a text with quotes and semicolons finds nothing and
    // raises no error.
    const Caso casos[] = {
        {"ab cd", {"xab yy cdz"}},
        {"O'Brien", {"O'Brien SA"}},
        {"'; drop table VT_CLIENTES; --", {}},
        {"X_", {"O'Brien SA", "cd ab", "xab yy cdz"}}, // "_" is any one character: codes X1, X2, X3
        {"%rien", {"O'Brien SA"}},
    };
    for (const Caso &caso : casos) {
        buscar(caso.buscado);
        std::vector<std::string> descripciones;
        for (int i = 0; i < caja.lista().ListCount(); ++i)
            descripciones.push_back(caja.lista().Descripcion(i));
        EXPECT_EQ(descripciones, caso.descripciones) << caso.buscado;
    }
    // No case raised an error dialog.
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(BusquedaTest, TheFilterFollowsTheSearchConditions)
{
    // The extra filter is added to the condition and drops the customer with Dada_De_Baja 1.
    caja.fuente("VT_CLIENTES", "Razon_Social", "Codigo", "and Dada_De_Baja = 0");
    buscar("Tabacos");
    EXPECT_EQ(caja.lista().ListCount(), 0);
    caja.fuente("VT_CLIENTES", "Razon_Social", "Codigo");
    buscar("Tabacos");
    EXPECT_EQ(caja.lista().ListCount(), 1);
}

TEST_F(BusquedaTest, ModelsAreListedOnceWithTheNameOnBothSides)
{
    // The code field is NOMBRE too. The two "Sedan" rows collapse into one, the lower-case search
    // still matches, and "Coupe" is left out.
    caja.fuente("MA_MODELOS", "NOMBRE", "NOMBRE");
    buscar("sedan");
    EXPECT_EQ(filas(),
              (std::vector<std::string>{"Sedan" + rt::Space(50) + "Sedan", "Sedan XL" + rt::Space(50) + "Sedan XL"}));
}

TEST_F(BusquedaTest, APriceListSearchesTheArticlesPricedInIt)
{
    caja.fuente("V_MA_ARTICULOS", "DESCRIPCION", "IDarticulo");
    // "7" matches only the list stored as "   7". Neither "  17" nor the unpadded "7" is taken, so
    // A2 and A3 drop out.
    caja.idLista = "7";
    buscar("ab");
    EXPECT_EQ(filas(), (std::vector<std::string>{"Tornillo ab" + rt::Space(50) + "A1"}));
}

TEST_F(BusquedaTest, AnEmptySearchRunsNoStatementAndLeavesTheListEmpty)
{
    // A source that does not exist: any statement would fail, silently.
    caja.fuente("NO_EXISTE", "x", "y");
    // The stale row must go even though no statement runs.
    caja.lista().AddItem("viejo", "1", "viejo");
    buscar("");
    EXPECT_EQ(caja.lista().ListCount(), 0);
    caja.fuente("VT_CLIENTES", "Razon_Social", "Codigo");
    caja.lista().AddItem("viejo", "1", "viejo");
    // A search with no match also clears the earlier row.
    buscar("zzz no hay");
    EXPECT_EQ(caja.lista().ListCount(), 0);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(BusquedaTest, TypingInTheTextBoxSearchesAndTheRowsGiveBackTheirCodes)
{
    caja.fuente("VT_CLIENTES", "Razon_Social", "Codigo");
    // Each typed key searches. TextoIngresado and CodigoNoConfirmado hold the text typed so far.
    caja.teclear("xab");
    ASSERT_EQ(caja.lista().ListCount(), 1);
    EXPECT_EQ(caja.TextoIngresado, "xab");
    EXPECT_EQ(caja.CodigoNoConfirmado, "xab");
    caja.lista().setListIndex(0);
    caja.LstBusqueda_DblClick();
    // The code comes from the row's data, not from its displayed text.
    EXPECT_EQ(caja.codigoAlElegir, "X1");
}

TEST_F(BusquedaTest, TheSwitchesComeFromTheSettings)
{
    EXPECT_FALSE(caja.DeshabilitarBCTodos);
    EXPECT_FALSE(caja.DeshabilitarBCArticulos);
    std::string campo = "DeshabilitaBusquedaCodigo", aux = "previo";
    // With no matching setting, sp_Cfg returns one blank and clears aux. Both arguments are passed
    // by reference.
    EXPECT_EQ(caja.sp_Cfg(campo, aux), " ");
    EXPECT_EQ(aux, "");

    ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('DeshabilitaBusquedaCodigo', 'si', NULL), "
             "('Mensaje_Respuesta', '', 'Gracias'), ('DeshabilitaBusquedaCodigoArt', 'NO', 'x')");
    // The switches are read when the connection opens, so a new box is needed to see the inserted
    // rows.
    Caja otra;
    otra.setgConnString(caja.gConnString());
    otra.AbrirConexion();
    // "si" turns the all-searches switch on, and "NO" leaves the articles switch off.
    EXPECT_TRUE(otra.DeshabilitarBCTodos);
    EXPECT_FALSE(otra.DeshabilitarBCArticulos);
    campo = "DeshabilitaBusquedaCodigoArt";
    EXPECT_EQ(otra.sp_Cfg(campo, aux), "NO");
    EXPECT_EQ(aux, "x");
    // The key matches regardless of case, and with VALOR empty the result is the VALORAUX text.
    campo = "mensaje_respuesta";
    EXPECT_EQ(otra.sp_Cfg(campo, aux), "Gracias");
    EXPECT_TRUE(dialogos->shown().empty());
    // The settings table is shared by the suite, so its rows are removed for the tests that
    // follow.
    ejecutar("DELETE FROM TA_CONFIGURACION");
}

TEST_F(BusquedaTest, AConnectionTextWithoutDatabaseShowsTheBoxDialogAndNoLog)
{
    const auto temp = testsupport::variable("TEMP");
    QTemporaryDir tmp;
    // TEMP points to an empty folder, so any log the box wrote there would show up.
    setenv("TEMP", tmp.path().toUtf8().constData(), 1);

    Caja sinBase;
    sinBase.setgConnString("Provider=SQLOLEDB.1;Server=sqlite:" + tmp.path().toStdString() + ";UID=sa;");
    // Abort answers the single error dialog, whose number is 5 and whose style is the
    // TratamientoErrores default.
    dialogos->answer(vb::Abort);
    sinBase.AbrirConexion();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->last().style, vb::AbortRetryIgnore + vb::Critical);
    const std::string titulo = dialogos->last().title;
    EXPECT_TRUE(titulo.ends_with(" Aviso al operador!!! ")) << titulo;
    EXPECT_EQ(dialogos->last().prompt.rfind("Ha ocurrido el Siguiente Error (5) ", 0), 0u);
    EXPECT_FALSE(sinBase.ConexionAbierta());
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path().toStdString())) << "the box keeps no log";
    // Gives TEMP its earlier value back.
    testsupport::restore("TEMP", temp);
}

TEST_F(BusquedaTest, AfterIgnoreOnAConnectionThatCannotOpenTheNextCheckTriesAgain)
{
    Caja caida;
    caida.setgConnString(conexion("no_existe"));
    // After Ignore, the box runs nothing more on the closed connection.
    dialogos->answer(vb::Ignore);
    caida.AbrirConexion();
    EXPECT_EQ(dialogos->shown().size(), 1u) << "nothing runs on the closed connection after Ignore";
    EXPECT_FALSE(caida.ConexionAbierta());

    // The database appears; the next availability check opens it.
    adodb::sqlite::createDatabase(carpeta_->path().toStdString() + "/no_existe.db", "CREATE TABLE t (a);");
    // Two Abort answers are queued, one for each failing switch read.
    dialogos->answer(vb::Abort).answer(vb::Abort);
    caida.AbrirConexion();
    // This second call opens the connection, but each settings read shows a dialog titled for
    // sp_Cfg, and DeshabilitarBCTodos stays off.
    ASSERT_EQ(dialogos->shown().size(), 3u) << "its two switch reads fail: no settings table there";
    const std::string fin = " - sp_Cfg Aviso al operador!!! ";
    EXPECT_TRUE(dialogos->last().title.ends_with(fin)) << dialogos->last().title;
    EXPECT_FALSE(caida.DeshabilitarBCTodos);
    EXPECT_TRUE(caida.ConexionAbierta());
}

TEST_F(BusquedaTest, AnEmptyConnectionTextOpensNothing)
{
    Caja vacia;
    // A text of blanks only counts as empty: nothing is opened and nothing is shown.
    vacia.setgConnString("   ");
    vacia.AbrirConexion();
    EXPECT_FALSE(vacia.ConexionAbierta());
    EXPECT_TRUE(dialogos->shown().empty());
}

} // namespace
