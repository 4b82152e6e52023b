// The access log's entry and exit times in the form the suite's columns keep:
// "dd/mm/yy hh:mm" where the column is text (the suite's other programs read
// that text back), a date where it is a date column. Each column is judged
// by its own declared type, so a log whose two columns differ gets both
// forms. Read back with a plain SQLite handle and, for a date column,
// through the program's own data layer as a date.
#include "audit_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/variant.h"
#include "startup/ingreso_egreso.h"

#include <string>

namespace {

using audittest::AuditTest;

class FormasControlAcceso : public AuditTest
{
protected:
    // The access log made again with `ingreso` and `egreso` as the declared
    // types of its two time columns.
    void tabla(const std::string &ingreso, const std::string &egreso)
    {
        principal().exec("DROP TABLE CONTROL_ACCESO; CREATE TABLE CONTROL_ACCESO (ID INTEGER PRIMARY KEY "
                         "AUTOINCREMENT, Maquina TEXT COLLATE TSQL, Usuario TEXT COLLATE TSQL, Formulario TEXT "
                         "COLLATE TSQL, Tarea TEXT COLLATE TSQL, Ingreso " +
                         ingreso + ", NombreUsuario TEXT COLLATE TSQL, EGRESO " + egreso + ")");
    }
};

// Whether `texto` holds the present minute as the column's form says.
::testing::AssertionResult esAhora(const std::string &texto, bool fecha)
{
    if (fecha ? audittest::esEsteMinuto(texto) : audittest::esEsteMinutoEnTexto(texto))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << texto << "\" is not this minute as "
                                         << (fecha ? "a date" : "the log's text");
}

TEST_F(FormasControlAcceso, EachTimeColumnGetsTheFormItsDeclaredTypeKeeps)
{
    struct Caso
    {
        const char *ingreso;
        const char *egreso;
        bool ingresoFecha, egresoFecha;
    };
    const Caso casos[] = {
        {"TEXT COLLATE TSQL", "TEXT COLLATE TSQL", false, false}, // the demo schema
        {"varchar(14)", "nvarchar(20)", false, false},
        {"datetime", "datetime", true, true},
        {"smalldatetime", "DATETIME2", true, true},
        {"datetime", "char(14)", true, false},
        {"varchar(20)", "smalldatetime", false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.ingreso) + " / " + c.egreso);
        tabla(c.ingreso, c.egreso);
        data::loginValues().gUsuarioLogeado = "ana";
        ModGlobal::RegistraIngresoTarea();
        const std::string id = std::to_string(data::loginValues().gIdControlAcceso);
        ASSERT_NE(id, "0");
        ModGlobal::RegistraEgreso();

        const auto fila = unaFila("SELECT Ingreso, EGRESO FROM CONTROL_ACCESO WHERE ID = " + id);
        ASSERT_EQ(fila.size(), 2u);
        EXPECT_TRUE(esAhora(fila[0].value_or(""), c.ingresoFecha));
        EXPECT_TRUE(esAhora(fila[1].value_or(""), c.egresoFecha));

        // A date column reads back through the program's own layer as a date
        // of this minute; a text column as the text itself.
        adodb::Recordset rs =
            DB_Dll::shared().gCnn.execute("SELECT Ingreso, EGRESO FROM CONTROL_ACCESO WHERE ID = " + id);
        const struct
        {
            const char *columna;
            bool fecha;
            std::string guardado;
        } leidas[] = {{"Ingreso", c.ingresoFecha, fila[0].value_or("")},
                      {"EGRESO", c.egresoFecha, fila[1].value_or("")}};
        for (const auto &l : leidas) {
            const rt::Variant v = rs[l.columna].value();
            if (l.fecha) {
                ASSERT_EQ(v.type(), rt::VarType::Date) << l.columna;
                EXPECT_EQ(v.toDate().toIso(), l.guardado) << l.columna;
            } else {
                EXPECT_EQ(v.type(), rt::VarType::String) << l.columna;
                EXPECT_EQ(v.toString(), l.guardado) << l.columna;
            }
        }
        rs.close();
        EXPECT_TRUE(dialogs_->shown().empty());
    }
}

// The text takes the workstation's date separator, as the suite's other
// programs write it there; a date column is the same whatever the settings.
TEST_F(FormasControlAcceso, TheTextTakesTheRegionalDateSeparator)
{
    rt::RegionalSettings puntos;
    puntos.shortDate = "dd.mm.yyyy";
    const rt::RegionalScope regional(puntos);
    for (const bool fecha : {false, true}) {
        SCOPED_TRACE(fecha ? "date columns" : "text columns");
        tabla(fecha ? "datetime" : "TEXT COLLATE TSQL", fecha ? "datetime" : "TEXT COLLATE TSQL");
        data::loginValues().gUsuarioLogeado = "ana";
        ModGlobal::RegistraIngresoTarea();
        ModGlobal::RegistraEgreso();
        const auto fila = unaFila("SELECT Ingreso, EGRESO FROM CONTROL_ACCESO");
        ASSERT_EQ(fila.size(), 2u);
        for (const auto &valor : fila) {
            const std::string texto = valor.value_or("");
            EXPECT_TRUE(fecha ? audittest::esEsteMinuto(texto) : audittest::esEsteMinutoEnTexto(texto, ".")) << texto;
        }
    }
}

} // namespace
