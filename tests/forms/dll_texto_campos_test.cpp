// Emptying a form's fields, numbering the tab order, lengths from the
// table's columns and filling the fields from a row.
#include "textos_fixture.h"

#include "forms/caja_texto_qt.h"
#include "forms/dll_texto.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/msgbox_codes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Fixture: six array text boxes (0 to 5), three loose text boxes, four labels, three option
// buttons that share the name optTipo and differ by Index, and a ticked check box. All start
// filled or set, so any emptying shows.
class Inicializa : public EntornoTextos
{
protected:
    Inicializa()
    {
        // The elements are made through CargarCajaTexto, so they belong both to txtfields and to
        // form.
        for (int i = 0; i <= 5; ++i)
            conTexto(forms::CargarCajaTexto(txtfields, form, i), "dato");
        for (const char *nombre : {"BrwTxt", "TxtTotal", "txtOtro"})
            conTexto(nuevo<QLineEdit>(nombre), "dato");
        for (const char *nombre : {"lblDesc", "lblDetalle", "lblDescripcion", "lblOtro"})
            nuevo<QLabel>(nombre)->setText("rótulo");
        for (int i = 0; i < 3; ++i) {
            opciones[i] = nuevo<QRadioButton>("optTipo");
            opciones[i]->setProperty("Index", i);
        }
        opciones[1]->setChecked(true);
        casilla = nuevo<QCheckBox>("chkTodos");
        casilla->setChecked(true);
    }

    template <class T> T *nuevo(const char *nombre)
    {
        // Children of form, deleted with it when the fixture ends.
        auto *w = new T(&form);
        w->setObjectName(nombre);
        return w;
    }
    static void conTexto(QLineEdit *caja, const char *texto) { caja->setText(texto); }
    std::string texto(const char *nombre) const
    {
        // The "text" property serves both QLineEdit and QLabel. A missing name would dereference
        // null.
        return form.findChild<QWidget *>(nombre)->property("text").toString().toStdString();
    }
    std::string elemento(int i) const { return txtfields(i).Text(); }

    QWidget form;
    forms::MatrizTextos txtfields;
    QRadioButton *opciones[3] = {};
    QCheckBox *casilla = nullptr;
};

TEST_F(Inicializa, DesdeDosVaciaLosCamposDesdeDosYLosRotulosDeDescripcion)
{
    // Desde 2 empties only array elements from index 2 on, the loose boxes BrwTxt and TxtTotal,
    // and the labels lblDesc, lblDetalle and lblDescripcion. txtOtro, lblOtro, the option buttons
    // and the check box keep their content.
    Dll_Texto::shared().ClsInicializa(form, 2);
    EXPECT_EQ(elemento(0), "dato");
    EXPECT_EQ(elemento(1), "dato");
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(elemento(i), "") << i;
    EXPECT_EQ(texto("BrwTxt"), "");
    EXPECT_EQ(texto("TxtTotal"), "");
    EXPECT_EQ(texto("txtOtro"), "dato");
    EXPECT_EQ(texto("lblDesc"), "");
    EXPECT_EQ(texto("lblDetalle"), "");
    EXPECT_EQ(texto("lblDescripcion"), "");
    EXPECT_EQ(texto("lblOtro"), "rótulo");
    EXPECT_TRUE(opciones[1]->isChecked());
    EXPECT_TRUE(casilla->isChecked());
}

TEST_F(Inicializa, SinArgumentosVaciaTodoYNombreLabelAgregaUnRotulo)
{
    // With no Desde every element is emptied. The label name matches regardless of case ("LBLOTRO"
    // empties lblOtro).
    Dll_Texto::shared().ClsInicializa(form, std::nullopt, std::string("LBLOTRO"));
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(elemento(i), "") << i;
    EXPECT_EQ(texto("lblOtro"), "");
    EXPECT_EQ(texto("txtOtro"), "dato");
}

TEST_F(Inicializa, SoloObjetoTocaSoloLosControlesDeEseNombre)
{
    Dll_Texto &t = Dll_Texto::shared();
    // Naming an object limits the routine to the controls with that name: all three option buttons
    // are cleared, while elements and labels are untouched.
    t.ClsInicializa(form, 0, std::nullopt, std::string("optTipo"));
    for (QRadioButton *b : opciones)
        EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(elemento(0), "dato");
    EXPECT_EQ(texto("lblDesc"), "rótulo");

    t.ClsInicializa(form, 0, std::nullopt, std::string("chkTodos"));
    EXPECT_EQ(casilla->checkState(), Qt::Unchecked);

    // The array name matches regardless of case, and Desde 4 still limits which elements are
    // emptied.
    t.ClsInicializa(form, 4, std::nullopt, std::string("TXTFIELDS"));
    EXPECT_EQ(elemento(3), "dato");
    EXPECT_EQ(elemento(4), "");
    EXPECT_EQ(elemento(5), "");

    // A text box that is no element of an array is emptied whatever Desde says.
    t.ClsInicializa(form, 4, std::nullopt, std::string("txtOtro"));
    EXPECT_EQ(texto("txtOtro"), "");
    t.ClsInicializa(form, 0, std::nullopt, std::string("lblOtro"));
    EXPECT_EQ(texto("lblOtro"), "");
}

class Tabulacion : public EntornoTextos
{
protected:
    // Elements 0, 1, 3 and 4 leave a gap at 2. A tab index of -1 shows an element was not
    // numbered.
    Tabulacion()
    {
        for (int i : {0, 1, 3, 4})
            txtfields.Agregar(i).setTabIndex(-1);
    }
    std::vector<int> numeros() const
    {
        std::vector<int> n;
        for (int i : {0, 1, 3, 4})
            n.push_back(txtfields(i).TabIndex());
        return n;
    }
    forms::MatrizTextos txtfields;
};

TEST_F(Tabulacion, UnHuecoNoTomaNumero)
{
    // Numbering starts at 10 and the gap at 2 is skipped, so the four elements get 10 to 13.
    Dll_Texto::shared().ClsTabindex(txtfields, std::nullopt, std::nullopt, 10);
    EXPECT_EQ(numeros(), (std::vector<int>{10, 11, 12, 13}));
}

TEST_F(Tabulacion, DesdeYHastaLimitanLosElementosNumerados)
{
    // With no starting number it begins at 0. Elements 1 and 3 get 0 and 1, while 0 and 4 are
    // outside Desde–Hasta and keep -1.
    Dll_Texto::shared().ClsTabindex(txtfields, 1, 3);
    EXPECT_EQ(numeros(), (std::vector<int>{-1, 0, 1, -1}));
    // Past the last element there are only gaps: the routine still ends.
    Dll_Texto::shared().ClsTabindex(txtfields, 3, 2147483647, 7);
    // Elements 3 and 4 get 7 and 8. Element 1 keeps the 0 from the call before.
    EXPECT_EQ(numeros(), (std::vector<int>{-1, 0, 7, 8}));
    // With Desde at the smallest int, only element 0 is in range and gets 5. The others keep their
    // earlier numbers.
    Dll_Texto::shared().ClsTabindex(txtfields, -2147483647 - 1, 0, 5);
    EXPECT_EQ(numeros(), (std::vector<int>{5, 0, 7, 8}));
}

// The next widget Tab reaches: the window itself takes no focus.
QWidget *siguienteConFoco(QWidget *w)
{
    do
        w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus);
    return w;
}

TEST_F(EntornoTextos, ClsTabindexOrdenaLaCadenaDeTabulacionDeQt)
{
    QWidget ventana;
    forms::MatrizTextos txtfields;
    // Created last to first, so Qt's own chain runs backwards.
    QLineEdit *campos[4];
    for (int i = 3; i >= 0; --i)
        campos[i] = forms::CargarCajaTexto(txtfields, ventana, i);
    // The precondition is that, before numbering, Tab from element 3 reaches element 2.
    ASSERT_EQ(siguienteConFoco(campos[3]), campos[2]);

    // After numbering from 1, Tab runs 0→1→2→3 and wraps to 0. Element 2 carries TabIndex 3.
    Dll_Texto::shared().ClsTabindex(txtfields, std::nullopt, std::nullopt, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(siguienteConFoco(campos[i]), campos[(i + 1) % 4]) << i;
    EXPECT_EQ(campos[2]->property("TabIndex").toInt(), 3);
}

// A SQLite database of its own, reached by a connection text.
class ConBase : public EntornoTextos
{
protected:
    ConBase()
    {
        // Columns of the kinds the length rule handles: VARCHAR(30), TEXT, DATE, MONEY and
        // NVARCHAR(80000). periodos has one row with a padded name and a NULL.
        adodb::sqlite::createDatabase(carpeta_.filePath("prueba.db").toStdString(), R"sql(
            CREATE TABLE articulos (nombre VARCHAR(30), notas TEXT, alta DATE, precio MONEY, largo NVARCHAR(80000));
            CREATE TABLE periodos (PeriodoDesde DATE, Importe1 MONEY, Importe2 NUMERIC(18,2), Nombre VARCHAR(20),
                                   Vacio VARCHAR(10));
            INSERT INTO periodos VALUES ('2024-03-01', 1234.5, -0.5, '  Norte  ', NULL);
        )sql");
    }
    std::string conexion() const
    {
        // Server points at the folder, and Database names the database made above in it.
        return "Provider=SQLOLEDB;Server=sqlite:" + carpeta_.path().toStdString() + ";Database=prueba";
    }
    // Each field starts with MaxLength 7 and text "previo", so any value that stays unchanged can
    // be seen.
    forms::CajaTextoModelo &campo(int indice, const char *columna, int maxLength = 7)
    {
        auto &c = txtfields.Agregar(indice);
        c.setDataField(columna);
        c.setMaxLength(maxLength);
        c.setText("previo");
        return c;
    }

    QTemporaryDir carpeta_;
    forms::MatrizTextos txtfields;
};

TEST_F(ConBase, ClsLimitaTextosTomaLargosYFechasDeLasColumnas)
{
    campo(0, "Nombre");
    campo(1, " notas ");
    campo(2, "alta").setTag("OTRO");
    campo(3, "precio");
    campo(4, "otro");
    campo(5, "NOMBRE", 2);
    campo(6, "largo");
    Dll_Texto::shared().ClsLimitaTextos(txtfields, "articulos", conexion());
    struct Esperado
    {
        int indice;
        int maxLength;
        const char *tag;
    } esperados[] = {{0, 30, ""}, {1, 50000, ""}, {2, 10, "FECHA"}, {3, 0, ""},
                     {4, 7, ""},  {5, 30, ""},    {6, 50000, ""}};
    for (const Esperado &e : esperados) {
        EXPECT_EQ(txtfields(e.indice).MaxLength(), e.maxLength) << e.indice;
        EXPECT_EQ(txtfields(e.indice).Tag(), e.tag) << e.indice;
        EXPECT_EQ(txtfields(e.indice).Text(), "previo") << e.indice;
    }
    EXPECT_TRUE(dialogos_->shown().empty());
}

TEST_F(ConBase, ClsLimitaTextosSobreUnaTablaQueNoExisteNoCambiaNada)
{
    campo(0, "nombre");
    txtfields.Agregar(3).setDataField("alta"); // a gap at 1 and 2 matters only when there are columns
    Dll_Texto::shared().ClsLimitaTextos(txtfields, "no_existe", conexion());
    // With no columns there is nothing to apply: no length changes and no dialog.
    EXPECT_EQ(txtfields(0).MaxLength(), 7);
    EXPECT_TRUE(dialogos_->shown().empty());
}

TEST_F(ConBase, ClsLimitaTextosAvisaAlOperador)
{
    dialogos_->alwaysAnswerFor("Aviso al operador", vb::OK);

    // With the table present, the gap at element 1 between 0 and 2 raises one critical notice to
    // the operator.
    campo(0, "nombre");
    campo(2, "alta");
    Dll_Texto::shared().ClsLimitaTextos(txtfields, "articulos", conexion());
    ASSERT_EQ(dialogos_->shown().size(), 1u);
    EXPECT_EQ(dialogos_->last().prompt, "Error en ClsLimitaTextos, falta un elemento de la matriz de controles");
    EXPECT_EQ(dialogos_->last().title, "Aviso al operador");
    EXPECT_EQ(dialogos_->last().icon(), vb::Critical);

    forms::MatrizTextos otra;
    otra.Agregar(0).setDataField("nombre");
    Dll_Texto::shared().ClsLimitaTextos(
        otra, "articulos", "Provider=SQLOLEDB;Server=sqlite:" + carpeta_.path().toStdString() + ";Database=no_hay");
    ASSERT_EQ(dialogos_->shown().size(), 2u);
    EXPECT_EQ(dialogos_->last().prompt.rfind("Error en ClsLimitaTextos\r\n", 0), 0u) << dialogos_->last().prompt;
    EXPECT_GT(dialogos_->last().prompt.size(), std::string("Error en ClsLimitaTextos\r\n").size());
    // otra(0) was made without campo, so its MaxLength was never set to 7. The test expects 0
    // after the failure.
    EXPECT_EQ(otra(0).MaxLength(), 0);
}

class AsignarDatos : public ConBase
{
protected:
    // One connection per test. The static cursor lets a test move past the only row.
    AsignarDatos() { cn.open(conexion()); }
    adodb::Recordset abrir(const std::string &sql)
    {
        adodb::Recordset rs;
        rs.open(sql, cn, adodb::CursorType::Static);
        return rs;
    }
    adodb::Connection cn;
};

TEST_F(AsignarDatos, LlenaCadaCampoDesdeSuColumna)
{
    campo(0, "periododesde");
    campo(1, "Importe1");
    campo(2, "IMPORTE2");
    campo(4, " Nombre ");
    campo(5, "Vacio");
    campo(6, "Falta");
    campo(7, "  ");
    adodb::Recordset rs = abrir("SELECT * FROM periodos");
    Dll_Texto::shared().ClsAsignarDatos(txtfields, rs);
    // The date shows as day/month/year and money with dot thousands and two comma decimals. Column
    // and value are both trimmed. NULL gives "". A missing or blank DataField leaves "previo".
    EXPECT_EQ(txtfields(0).Text(), "01/03/2024");
    EXPECT_EQ(txtfields(1).Text(), "1.234,50");
    EXPECT_EQ(txtfields(2).Text(), "-0,50");
    EXPECT_EQ(txtfields(4).Text(), "Norte");
    EXPECT_EQ(txtfields(5).Text(), "");
    EXPECT_EQ(txtfields(6).Text(), "previo");
    EXPECT_EQ(txtfields(7).Text(), "previo");
    EXPECT_TRUE(dialogos_->shown().empty());
}

TEST_F(AsignarDatos, SinFilaNoCambiaNada)
{
    campo(0, "Nombre");
    // A query with no rows: the fields keep their text.
    adodb::Recordset vacio = abrir("SELECT * FROM periodos WHERE 1 = 0");
    Dll_Texto::shared().ClsAsignarDatos(txtfields, vacio);
    EXPECT_EQ(txtfields(0).Text(), "previo");

    // Past the last row there is no current row: silently nothing.
    adodb::Recordset pasado = abrir("SELECT * FROM periodos");
    pasado.moveNext();
    Dll_Texto::shared().ClsAsignarDatos(txtfields, pasado);
    EXPECT_EQ(txtfields(0).Text(), "previo");
    EXPECT_TRUE(dialogos_->shown().empty());
}

TEST_F(AsignarDatos, OtroErrorAvisaYDejaLoYaLlenado)
{
    dialogos_->answer(vb::OK);
    campo(0, "Nombre");
    campo(1, "Importe1");
    // Giving the text column the name Importe1 makes filling element 1 fail. Element 0, filled
    // before it, keeps "Norte", and one critical notice goes to the programmer.
    adodb::Recordset rs = abrir("SELECT Nombre, Nombre AS Importe1 FROM periodos");
    Dll_Texto::shared().ClsAsignarDatos(txtfields, rs);
    EXPECT_EQ(txtfields(0).Text(), "Norte");
    EXPECT_EQ(txtfields(1).Text(), "previo");
    ASSERT_EQ(dialogos_->shown().size(), 1u);
    EXPECT_EQ(dialogos_->last().prompt, "Error en AsignarDatos");
    EXPECT_EQ(dialogos_->last().title, "Aviso al programador");
    EXPECT_EQ(dialogos_->last().icon(), vb::Critical);
}

} // namespace
