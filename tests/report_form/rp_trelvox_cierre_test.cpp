// The main window's unload: the close box and "CERRAR" run the same steps,
// save the values under the mode in force, delete only this workstation's
// work rows, write the exit time and end, also with the connection lost.
#include "ventana_fixture.h"

#include "controls/bars/barra_widget.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"

#include <QCheckBox>

#include <functional>

namespace ventanatest {
namespace {

class Cierre : public VentanaTest
{
protected:
    void SetUp() override
    {
        VentanaTest::SetUp();
        principal().exec("INSERT INTO CONTROL_ACCESO (ID, Usuario, Ingreso) VALUES (7, 'ana', '2024-01-01 08:00')");
        data::loginValues().gIdControlAcceso = 7;
    }

    void filasDeTrabajo(const std::string &puesto)
    {
        const std::string clave = "'" + escapar(puesto) + "'";
        principal().exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA) VALUES (" + clave + ", '1'), (" + clave + ", '2')");
        principal().exec("INSERT INTO AUX_TMP (USUARIO, Cuenta) VALUES (" + clave + ", '1')");
    }
    long filas(const std::string &tabla, const std::string &puesto)
    {
        return std::stol(principal()
                             .scalar("SELECT COUNT(*) FROM " + tabla + " WHERE USUARIO = '" + escapar(puesto) + "'")
                             .value_or("0"));
    }
    static std::string escapar(const std::string &t)
    {
        std::string out;
        for (char c : t)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }
    std::optional<std::string> egreso() { return principal().scalar("SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = 7"); }
};

// The three ways to the unload: the close box, a click of "Cerrar" and the Esc key.
struct Via
{
    const char *nombre;
    std::function<void(Rp_Trelvox &)> cerrar;
};

const std::vector<Via> &vias()
{
    static const std::vector<Via> v{
        {"close box",
         [](Rp_Trelvox &w) {
             w.close();
             EXPECT_TRUE(w.ProgramaTerminado());
         }},
        {"Cerrar", [](Rp_Trelvox &w) { EXPECT_THROW(w.TBarRep1_click("Cerrar"), rt::ProgramEnded); }},
        {"Esc", [](Rp_Trelvox &w) { EXPECT_THROW(w.TBarRep1->KeyAnalisis(27), rt::ProgramEnded); }},
    };
    return v;
}

TEST_F(Cierre, EveryWayOutSavesDeletesTheWorkstationRowsAndEnds)
{
    for (const Via &via : vias()) {
        SCOPED_TRACE(via.nombre);
        principal().exec("DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP; DELETE FROM TA_CONFIG_FORM;"
                         "UPDATE CONTROL_ACCESO SET EGRESO = NULL");
        data::loginValues().gPuesto = "  PC1|ANA ";
        filasDeTrabajo("PC1|ANA");
        filasDeTrabajo("PC2|BETO");
        Rp_Trelvox &v = cargar("CNC");
        v.Campo("CUENTA_DESDE").setText("3001");
        v.show();
        via.cerrar(v);

        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(filas("AUX_MAYORES", "PC1|ANA"), 0);
        EXPECT_EQ(filas("AUX_TMP", "PC1|ANA"), 0);
        EXPECT_EQ(filas("AUX_MAYORES", "PC2|BETO"), 2);
        EXPECT_EQ(filas("AUX_TMP", "PC2|BETO"), 1);
        EXPECT_TRUE(egreso().has_value());
        // Saved under the database name and the mode in force ("C" after "CNC").
        EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'Rp_TrelvoxEMPRESAC' "
                                     "AND USUARIO = 'ana' AND NOMBRE = 'txtfields' AND DATAFIELD = 'CUENTA_DESDE'"),
                  "3001");
        // The shared objects were released.
        EXPECT_FALSE(DB_Dll::shared().gOpenFlag);
        DB_Dll::releaseShared();
        DB_Dll &db = DB_Dll::shared();
        db.gEsAdmin = true;
        db.gServidor = "sqlite:" + folder_;
        db.gDBName = db.gUsuario = db.gUserPassWord = "EMPRESA";
        db.OpenServerADODB(false, 3, {}, false, true);
        ASSERT_TRUE(db.gOpenFlag);
    }
    EXPECT_TRUE(cajas().empty());
}

TEST_F(Cierre, AWorkstationKeyWithAnApostropheStillFindsItsRows)
{
    data::loginValues().gPuesto = "PC'1|O'HARA";
    filasDeTrabajo("PC'1|O'HARA");
    filasDeTrabajo("PC2|BETO");
    Rp_Trelvox &v = cargar("V");
    int cancelar = 0;
    EXPECT_THROW(v.Form_Unload(cancelar), rt::ProgramEnded);
    EXPECT_EQ(filas("AUX_MAYORES", "PC'1|O'HARA"), 0);
    EXPECT_EQ(filas("AUX_TMP", "PC'1|O'HARA"), 0);
    EXPECT_EQ(filas("AUX_MAYORES", "PC2|BETO"), 2);
    EXPECT_TRUE(egreso().has_value());
}

TEST_F(Cierre, WithTheConnectionLostTheProgramStillEnds)
{
    data::loginValues().gPuesto = "PC1|ANA";
    filasDeTrabajo("PC1|ANA");
    Rp_Trelvox &v = cargar("V");
    v.show();
    DB_Dll::shared().gCnn.close();
    dialogs_->alwaysAnswerFor("", vb::No);
    int cancelar = 0;
    EXPECT_THROW(v.Form_Unload(cancelar), rt::ProgramEnded);
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(filas("AUX_MAYORES", "PC1|ANA"), 2);
    EXPECT_FALSE(egreso().has_value());
}

} // namespace
} // namespace ventanatest
