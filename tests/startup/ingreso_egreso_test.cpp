// The access log of a run: the entry row, the exit time, the release at
// shut-down.
#include "audit_fixture.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "services/estadisticas.h"
#include "startup/ingreso_egreso.h"
#include "startup/liberar_objetos.h"

namespace {

using audittest::AuditTest;

class EntryTest : public AuditTest
{
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        // Earlier runs, so that the new row's ID is not the first one by chance.
        for (int i = 0; i < 4; ++i)
            principal().exec("INSERT INTO CONTROL_ACCESO (Usuario, Ingreso) VALUES ('OTRO', '2020-01-01 08:00:00')");
        principal().exec("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('M1', 'Informes de ventas', "
                         "'C:\\KV\\TRELVOX.EXE'), ('M2', 'Compras', 'C:\\KV\\COMPRAS.EXE')");
    }

    std::vector<std::optional<std::string>> filaNueva()
    {
        return unaFila("SELECT ID, Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, EGRESO "
                       "FROM CONTROL_ACCESO WHERE Usuario <> 'OTRO'");
    }
};

TEST_F(EntryTest, TheRowOfAUserWithAGrantedTask)
{
    principal().exec("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ana', 'M2'), ('ana', 'M1')");
    // The demo collation, as the suite's server, ignores trailing blanks.
    data::loginValues().gUsuarioLogeado = "ana ";
    ModGlobal::RegistraIngresoTarea();

    const auto fila = filaNueva();
    ASSERT_EQ(fila.size(), 8u);
    EXPECT_EQ(fila[0], "5");
    EXPECT_EQ(data::loginValues().gIdControlAcceso, 5);
    EXPECT_EQ(fila[1], rt::UCase(rt::Trim(Dll_Equipo().NombreEquipo())));
    EXPECT_EQ(fila[2], "ANA");
    EXPECT_EQ(fila[3], "TRELVOX");
    EXPECT_EQ(fila[4], "INFORMES DE VENTAS");
    // The demo's column is text: the log's own "dd/mm/yy hh:mm".
    EXPECT_TRUE(audittest::esEsteMinutoEnTexto(fila[5].value_or(""))) << fila[5].value_or("");
    EXPECT_EQ(fila[6], "ana ");
    EXPECT_FALSE(fila[7]);
}

TEST_F(EntryTest, TheTaskWithoutAGrantedEntryDependsOnTheLogin)
{
    struct Caso
    {
        const char *login;
        const char *usuario;
        const char *tarea;
    };
    // The fixture's database is EMPRESA; the start-up logs in with its name.
    const Caso casos[] = {{"EMPRESA", "ana", "TRELVOX"},
                          {"empresa", "", "TRELVOX"},
                          {"hbyxqwkaey ylmkqz kp", "ana", "TRELVOX"},
                          {"OTRA", "ana", ""}};
    for (const Caso &c : casos) {
        principal().exec("DELETE FROM CONTROL_ACCESO");
        DB_Dll::shared().gUsuario = c.login;
        data::loginValues().gUsuarioLogeado = c.usuario;
        ModGlobal::RegistraIngresoTarea();
        const auto fila = unaFila("SELECT Tarea, Usuario FROM CONTROL_ACCESO");
        ASSERT_EQ(fila.size(), 2u);
        EXPECT_EQ(fila[0], c.tarea) << c.login;
        // An empty logged user takes the login of the connection.
        EXPECT_EQ(fila[1], rt::UCase(*c.usuario ? c.usuario : c.login));
    }
}

TEST_F(EntryTest, AUserNameWithAnApostropheIsLoggedWithoutItAndKeptWhole)
{
    principal().exec("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('O''Brien', 'M1')");
    data::loginValues().gUsuarioLogeado = "O'Brien";
    ModGlobal::RegistraIngresoTarea();

    const auto fila = filaNueva();
    ASSERT_EQ(fila.size(), 8u);
    EXPECT_EQ(fila[2], "OBRIEN");
    EXPECT_EQ(fila[4], "INFORMES DE VENTAS");
    EXPECT_EQ(fila[6], "OBrien");
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "O'Brien");
}

TEST_F(EntryTest, AGivenProgramNameIsLoggedAndSearchedInTheMenu)
{
    principal().exec("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ana', 'M2'), ('ana', 'M1')");
    data::loginValues().gUsuarioLogeado = "ana";
    ModGlobal::RegistraIngresoTarea("compras");
    const auto fila = filaNueva();
    ASSERT_EQ(fila.size(), 8u);
    EXPECT_EQ(fila[3], "COMPRAS");
    EXPECT_EQ(fila[4], "COMPRAS");
}

TEST_F(EntryTest, TheExitTimeIsWrittenOnce)
{
    data::loginValues().gUsuarioLogeado = "ana";
    ModGlobal::RegistraIngresoTarea();
    const std::string id = std::to_string(data::loginValues().gIdControlAcceso);

    ModGlobal::RegistraEgreso();
    const auto egreso = principal().scalar("SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = " + id);
    EXPECT_TRUE(audittest::esEsteMinutoEnTexto(egreso.value_or(""))) << egreso.value_or("(null)");

    principal().exec("UPDATE CONTROL_ACCESO SET EGRESO = '2000-01-01 00:00:00' WHERE ID = " + id);
    ModGlobal::RegistraEgreso();
    EXPECT_EQ(principal().scalar("SELECT EGRESO FROM CONTROL_ACCESO WHERE ID = " + id), "2000-01-01 00:00:00");
    EXPECT_EQ(cuenta("CONTROL_ACCESO WHERE EGRESO IS NULL"), 4);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(EntryTest, NoRowUnderTheSuitesMainProgram)
{
    data::setExecutableName("ZO000DO");
    data::loginValues().gUsuarioLogeado = "ana";
    ModGlobal::RegistraIngresoTarea();
    ModGlobal::RegistraEgreso();

    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 4);
    EXPECT_EQ(cuenta("CONTROL_ACCESO WHERE EGRESO IS NOT NULL"), 0);
    EXPECT_EQ(data::loginValues().gIdControlAcceso, 0);
}

TEST_F(EntryTest, ARefusedEntryRowNeverTakesAnotherRowsId)
{
    // A log that refuses the row: the batch logs it in AUX_ERR, whose new ID
    // must not become this run's access-log row.
    principal().exec("CREATE TRIGGER no_ingreso BEFORE INSERT ON CONTROL_ACCESO WHEN NEW.Usuario = 'ANA' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    dialogs_->answerFor("Aviso al Operador!", vb::OK);
    data::loginValues().gUsuarioLogeado = "ana";
    data::loginValues().gIdControlAcceso = 3;
    ModGlobal::RegistraIngresoTarea();

    EXPECT_EQ(cuenta("AUX_ERR"), 1);
    EXPECT_EQ(data::loginValues().gIdControlAcceso, 0);
    ModGlobal::RegistraEgreso();
    EXPECT_EQ(cuenta("CONTROL_ACCESO WHERE EGRESO IS NOT NULL"), 0);
}

TEST_F(EntryTest, AFailedExitUpdateShowsItsDescription)
{
    data::loginValues().gIdControlAcceso = 1;
    principal().exec("DROP TABLE CONTROL_ACCESO");
    dialogs_->answer(vb::OK);
    ModGlobal::RegistraEgreso();

    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().style, vb::OKOnly);
    EXPECT_EQ(dialogs_->last().title, "");
    EXPECT_NE(dialogs_->last().prompt.find("CONTROL_ACCESO"), std::string::npos) << dialogs_->last().prompt;
}

class ReleaseTest : public EntryTest
{
protected:
    void TearDown() override
    {
        for (auto o : {ModGlobal::ObjetoGlobal::DllIni, ModGlobal::ObjetoGlobal::DllFunciones,
                       ModGlobal::ObjetoGlobal::DllDisplay, ModGlobal::ObjetoGlobal::DllTexto,
                       ModGlobal::ObjetoGlobal::DllEquipo, ModGlobal::ObjetoGlobal::DestinoImpresion})
            ModGlobal::setLiberador(o, {});
        ModGlobal::setLiberador(ModGlobal::ObjetoGlobal::DBDll, [] { DB_Dll::releaseShared(); });
        EntryTest::TearDown();
    }
};

TEST_F(ReleaseTest, TheExitTimeFirstThenTheObjectsInOrder)
{
    data::loginValues().gUsuarioLogeado = "ana";
    ModGlobal::RegistraIngresoTarea();
    std::vector<std::string> liberados;
    const std::pair<ModGlobal::ObjetoGlobal, const char *> objetos[] = {
        {ModGlobal::ObjetoGlobal::DestinoImpresion, "DestinoImpresion"},
        {ModGlobal::ObjetoGlobal::DllTexto, "Dll_Texto"},
        {ModGlobal::ObjetoGlobal::DllIni, "Dll_Ini"},
        {ModGlobal::ObjetoGlobal::DllEquipo, "Dll_Equipo"},
        {ModGlobal::ObjetoGlobal::DllDisplay, "Dll_Display"},
        {ModGlobal::ObjetoGlobal::DllFunciones, "Dll_Funciones"},
    };
    for (const auto &[objeto, nombre] : objetos)
        ModGlobal::setLiberador(objeto, [&liberados, n = std::string(nombre)] { liberados.push_back(n); });
    ModGlobal::setLiberador(ModGlobal::ObjetoGlobal::DBDll, [&] {
        // The exit time is in by the time the data-access object goes.
        EXPECT_EQ(cuenta("CONTROL_ACCESO WHERE EGRESO IS NOT NULL"), 1);
        liberados.push_back("DB_Dll");
        DB_Dll::releaseShared();
    });

    ModGlobal::LiberarObjetos();

    EXPECT_EQ(liberados, (std::vector<std::string>{"Dll_Ini", "Dll_Funciones", "Dll_Display", "Dll_Texto", "DB_Dll",
                                                   "Dll_Equipo", "DestinoImpresion"}));
    EXPECT_TRUE(ModGlobal::gDBEstadisticas);
}

} // namespace
