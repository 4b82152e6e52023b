// The start-up sequence against the demo databases: a start from the command
// text, the stored-password road, the login dialog and its three attempts,
// the reconnection to another database, the ends of the program and the
// handling of errors inside the sequence.
#include "inicio_fixture.h"

#include "data/db_dll.h"
#include "data/login_form.h"
#include "data/login_values.h"
#include "lookup_lists/dll_consulta.h"
#include "platform/errors/end_program.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/utility/dll_funciones.h"
#include "services/estadisticas.h"
#include "services/settings.h"
#include "startup/claves_inicio.h"
#include "startup/conectar_estadisticas.h"
#include "startup/verifica_conexion.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using iniciotest::InicioTest;

// Shown once, before the first login form, when the command text's user or password fails, as the
// dialog tests below check.
const std::string AvisoClaveIncorrecta =
    "El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente";
// The last box, after the third failed form.
const std::string AvisoDemasiados =
    "Demasiados intentos para iniciar sesion!\r\nComuniquese con el administrador de sistemas";

// As text, to compare with the ID column that scalar returns.
std::string idControlAcceso()
{
    return std::to_string(data::loginValues().gIdControlAcceso);
}

// ADMIN's own password in the command text, so no form is needed; ParametroAdicional becomes the
// mode and Caja the cash desk.
TEST_F(InicioTest, StartFromTheCommandTextConnectsAndRecordsTheRun)
{
    ASSERT_TRUE(iniciar(claves("@Usuario=ADMIN;@Password=demo1234;@ParametroAdicional=V;@Caja=2;talvex@")));

    DB_Dll &db = DB_Dll::shared();
    const data::LoginValues &login = data::loginValues();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gDBName, "DEMO");
    EXPECT_EQ(db.gServidor, servidor());
    EXPECT_TRUE(db.gEsAdmin);
    EXPECT_EQ(login.gUsuarioLogeado, "ADMIN");
    EXPECT_EQ(login.gModo, "V");
    EXPECT_EQ(login.gCaja, "2");
    // Built from the environment values SetUp gives, upper-cased: "equipo1" and "ana" give
    // "EQUIPO1|ANA".
    EXPECT_EQ(login.gPuesto, "EQUIPO1|ANA");
    // Built from the database name DEMO.
    EXPECT_EQ(login.gConnStringODBC, "DSN=DEMO; UID=DEMO; PWD=DEMO");

    // The statistics database gives the command time-out of the shared connection.
    ASSERT_TRUE(ModGlobal::gDBEstadisticas);
    EXPECT_TRUE(ModGlobal::gDBEstadisticas->gOpenFlag);
    EXPECT_EQ(ModGlobal::gTimeOut, 60);
    EXPECT_EQ(db.gCnn.commandTimeout(), 60);
    EXPECT_EQ(db.gCnn.isolationLevel(), adodb::IsolationLevel::ReadUncommitted);

    // The settings are loaded and the run has its one entry row.
    EXPECT_TRUE(ModGlobal::gCfgCargada);
    EXPECT_EQ(ModGlobal::gPeriodo, 3);
    ASSERT_EQ(cuenta("CONTROL_ACCESO"), 1);
    // The run's id is the ID of its single access row.
    EXPECT_EQ(principal().scalar("SELECT ID FROM CONTROL_ACCESO"), idControlAcceso());
    EXPECT_EQ(principal().scalar("SELECT Usuario FROM CONTROL_ACCESO"), "ADMIN");

    // The lookup and print-destination objects have their values.
    const std::string carpeta = folder_ + "/";
    EXPECT_EQ(Dll_Consulta::shared().CadenaConexion, db.gConnString);
    EXPECT_TRUE(Dll_Consulta::shared().Activa);
    EXPECT_EQ(Dll_Consulta::shared().ArchivoConsultas, carpeta + "consultas.kvx");
    // The lookup file is written into the test's program folder.
    EXPECT_EQ(fs::file_size(carpeta + "consultas.kvx"), 13222u);
    EXPECT_EQ(KorvelPrint2::DestinoImpresion::instance().CarpetaPrograma, carpeta);
    EXPECT_EQ(ModGlobal::valoresInicio().ArchivoAyuda, carpeta + "htmlhelp/talvexplus.chm");
    EXPECT_EQ(ModGlobal::valoresInicio().gFlatToolbars.toDouble(), 1.0);

    // The notice came and went; nothing asked the user.
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_FALSE(notice_->isOpen());
    const auto &llamadas = notice_->calls();
    // At least the opening, the shown line and the closing; only the first two and the last are
    // checked.
    ASSERT_GE(llamadas.size(), 3u);
    EXPECT_EQ(llamadas[0].what, "CartelInicio");
    EXPECT_EQ(llamadas[0].args, (std::vector<std::string>{"Conectando Base de Datos", "False"}));
    EXPECT_EQ(llamadas[1].what, "CartelMostrar");
    EXPECT_EQ(llamadas[1].args, (std::vector<std::string>{"Iniciando Aplicacion", "trelvox", "Espere por favor"}));
    EXPECT_EQ(llamadas.back().what, "CartelCerrar");
}

TEST_F(InicioTest, ProgramArgumentsAreTheCommandTextWhenNoneIsGiven)
{
    // The section is named by the machine and user pair, and its FlatToolbars=0 overrides the 1.0
    // seen in the first test.
    escribirIni("[EQUIPO1|ANA]\nFlatToolbars=0\n");
    ModGlobal::setArgumentosPrograma(
        {"@Server=" + servidor() + ";@DbName=DEMO;", "@Usuario=CONSULTA;", "@Password=consulta1;"});
    ASSERT_TRUE(iniciar(""));
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "CONSULTA");
    EXPECT_FALSE(DB_Dll::shared().gEsAdmin);
    EXPECT_EQ(ModGlobal::valoresInicio().gFlatToolbars.toDouble(), 0.0);
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 1);
}

TEST_F(InicioTest, IniConnectionSectionIsUsedOnlyWhenAllowed)
{
    const Dll_Funciones f;
    // The user and password are stored encoded, as CodificaClave gives them.
    escribirIni("[EQUIPO1|ANABaseDeDatos]\nServidor=" + servidor() + "\nDbName=DEMO\nUsuario=" +
                f.CodificaClave("ADMIN") + "\nUserPassWord=" + f.CodificaClave("demo1234") + "\n");
    std::string conexion;
    // Called directly with true so the ini connection section may be read; a ProgramEnded here
    // would fail the test.
    ModGlobal::VerificaConexion(true, "", conexion, 3);
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "ADMIN");
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 1);
}

TEST_F(InicioTest, DatabaseNameAsPasswordTakesTheStoredOne)
{
    // "demo", the database name, is given as the password, and the user's stored password
    // "consulta1" is taken instead.
    ASSERT_TRUE(iniciar(claves("@Usuario=consulta;@Password=demo;")));
    EXPECT_EQ(data::loginValues().gPasswordLogeado, "consulta1");
    EXPECT_FALSE(DB_Dll::shared().gEsAdmin);
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 1);
}

TEST_F(InicioTest, DatabaseNameUserLogsInWithTheDatabasePassword)
{
    // The user named like the database logs in with the database name as its password, without a
    // form.
    ASSERT_TRUE(iniciar(claves("@Usuario=DEMO;@Password=demo;")));
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "DEMO");
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 1);
}

TEST_F(InicioTest, StoredPasswordLookupEscapesTheUserName)
{
    std::vector<std::string> enviadas;
    // Every statement sent on the shared connection is recorded.
    DB_Dll::shared().setStatementObserver([&](const std::string &sql) { enviadas.push_back(sql); });
    // OK for the warning box; the queued form is then cancelled.
    dialogs_->answer(vb::OK);
    cancelarDialogo();
    EXPECT_FALSE(iniciar(claves("@Usuario=x' OR '1'='1;@Password=DEMO;")));
    bool vista = false;
    for (const std::string &sql : enviadas)
        vista = vista || sql.find("Nombre = 'x'' OR ''1''''1'") != std::string::npos;
    EXPECT_TRUE(vista);
    // No row: the marker stays and the check fails.
    EXPECT_EQ(data::loginValues().gPasswordLogeado, "* *");
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->shown()[0].prompt, AvisoClaveIncorrecta);
    EXPECT_EQ(dialogs_->shown()[1].kind, "Form");
}

TEST_F(InicioTest, ThreeWrongAttemptsEndTheProgram)
{
    for (int i = 0; i < 3; ++i)
        confirmarDialogo("CONSULTA", "mala" + std::to_string(i));
    // Five OKs: the warning, one box after each of the three forms, and the final box.
    dialogs_->answer(vb::OK).answer(vb::OK).answer(vb::OK).answer(vb::OK).answer(vb::OK);

    EXPECT_FALSE(iniciar(claves("@Usuario=CONSULTA;@Password=otra;")));

    const auto &cajas = dialogs_->shown();
    ASSERT_EQ(cajas.size(), 8u); // the warning, three windows and their boxes, the last word
    EXPECT_EQ(cajas[0].prompt, AvisoClaveIncorrecta);
    EXPECT_EQ(cajas[0].title, "Atencion!");
    EXPECT_EQ(cajas[0].style, vb::Critical + vb::OKOnly);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cajas[1 + 2 * i].kind, "Form");
        EXPECT_EQ(cajas[2 + 2 * i].prompt, "Usuario o Clave incorrecta");
        EXPECT_EQ(cajas[2 + 2 * i].title, "Atencion");
        EXPECT_EQ(cajas[2 + 2 * i].style, vb::Information + vb::OKOnly);
    }
    EXPECT_EQ(cajas[7].prompt, AvisoDemasiados);
    EXPECT_EQ(cajas[7].title, "Atencion!");
    EXPECT_EQ(cajas[7].style, vb::Critical + vb::OKOnly);

    // Three rows, one per failed form; the failed command-text check before them adds none.
    const auto filas = principal().rows("SELECT Tipo_accion, SYSTEMUSER, IdComplemento FROM V_MV_CPTEACCIONES");
    ASSERT_EQ(filas.size(), 3u);
    for (const auto &fila : filas) {
        EXPECT_EQ(fila[0], "A");
        EXPECT_EQ(fila[1], "Intento de inicio de sesion fallido");
        EXPECT_EQ(fila[2], "0");
    }
    // Nobody logged in, so no run was recorded.
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 0);
}

TEST_F(InicioTest, CancelledDialogEndsTheProgramWithoutABox)
{
    // Only the warning takes an answer; the cancelled form ends the program with no further box.
    dialogs_->answer(vb::OK);
    cancelarDialogo();
    EXPECT_FALSE(iniciar(claves("@Usuario=ADMIN;@Password=mala;")));
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->shown()[0].prompt, AvisoClaveIncorrecta);
    EXPECT_EQ(dialogs_->shown()[1].kind, "Form");
    // A cancelled form writes no failed-attempt row.
    EXPECT_EQ(cuenta("V_MV_CPTEACCIONES"), 0);
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 0);
}

TEST_F(InicioTest, FailedAdministratorDoesNotKeepTheAdministratorFlag)
{
    // The connection step reads ADMIN's row; the wrong password must not leave him an administrator.
    dialogs_->answer(vb::OK).answer(vb::OK);
    std::string mostrado;
    confirmarDialogo("ADMIN", "tampoco");
    dialogs_->answerForm("frmAcceso", [&](ui::ModalForm &f) {
        auto &form = dynamic_cast<data::LoginForm &>(f);
        // Records what the second form shows as the user; it is expected to be the last user
        // typed.
        mostrado = form.text(data::LoginBox::TxtUserId);
        form.setText(data::LoginBox::TxtUserId, "DEMO");
        form.setText(data::LoginBox::TxtUserPassword, "DEMO");
        form.setAceptar(true);
        return 1;
    });
    ASSERT_TRUE(iniciar(claves("@Usuario=ADMIN;@Password=mala;")));
    EXPECT_EQ(mostrado, "ADMIN");
    EXPECT_FALSE(DB_Dll::shared().gEsAdmin);
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "DEMO");
    // Only the first form's failure is recorded.
    EXPECT_EQ(cuenta("V_MV_CPTEACCIONES"), 1);
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 1);
    EXPECT_FALSE(notice_->isOpen());
}

TEST_F(InicioTest, DialogNamingAnotherDatabaseReconnectsAndCountsAgain)
{
    // OTRA is the same company, where ADMIN has another password.
    fs::copy_file(fs::path(folder_) / "DEMO.db", fs::path(folder_) / "OTRA.db");
    const Dll_Funciones f;
    {
        configtest::Archivo otra(folder_ + "/OTRA.db");
        // The inner block closes this handle before the start-up opens OTRA.
        otra.exec("UPDATE TA_USUARIOS SET Password = '" + f.CodificaClave("otra") + "' WHERE NOMBRE = 'ADMIN'");
    }
    // Three OKs: two warnings, counted below, and one box after a failed form.
    dialogs_->answer(vb::OK).answer(vb::OK).answer(vb::OK);
    confirmarDialogo("ADMIN", "demo1234", std::string("OTRA")); // valid here: go to OTRA
    confirmarDialogo("ADMIN", "mala");                          // a new series there
    confirmarDialogo("ADMIN", "otra");

    ASSERT_TRUE(iniciar(claves("@Usuario=ADMIN;@Password=mala;")));

    EXPECT_EQ(DB_Dll::shared().gDBName, "OTRA");
    EXPECT_EQ(data::loginValues().gConnStringODBC, "DSN=OTRA; UID=OTRA; PWD=OTRA");
    const auto &cajas = dialogs_->shown();
    int avisos = 0;
    for (const auto &caja : cajas)
        avisos += caja.prompt == AvisoClaveIncorrecta;
    EXPECT_EQ(avisos, 2);
    EXPECT_TRUE(DB_Dll::shared().gEsAdmin);
    configtest::Archivo otra(folder_ + "/OTRA.db");
    EXPECT_EQ(otra.scalar("SELECT count(*) FROM CONTROL_ACCESO"), "1");
    // Only the failed "mala" form is recorded in OTRA.
    EXPECT_EQ(otra.scalar("SELECT count(*) FROM V_MV_CPTEACCIONES"), "1");
    // DEMO gets no access row once the run has moved to OTRA.
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 0);
}

TEST_F(InicioTest, EmptyCommandTextAsksForTheConnection)
{
    std::string usuarioMostrado = "?";
    dialogs_->answerForm("frmAcceso", [&](ui::ModalForm &f) {
        auto &form = dynamic_cast<data::LoginForm &>(f);
        usuarioMostrado = form.text(data::LoginBox::TxtUserId);
        form.setText(data::LoginBox::TxtServidor, servidor());
        form.setText(data::LoginBox::TxtDbName, "NO_EXISTE");
        form.setAceptar(true);
        return 1;
    });
    // No to the connection-error box ends the program.
    dialogs_->answerFor("Error de Conexion", vb::No);

    EXPECT_FALSE(iniciar(""));

    // With no command text the form opens with an empty user.
    EXPECT_EQ(usuarioMostrado, "");
    // "1" is the cash desk when none is given.
    EXPECT_EQ(data::loginValues().gCaja, "1");
    EXPECT_FALSE(DB_Dll::shared().gOpenFlag);
    // The login form and the connection-error box.
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->shown()[1].title, " Error de Conexion a Base de Datos");
}

TEST_F(InicioTest, OracleServerBuildsTheConnectionTextUnlessOneIsGiven)
{
    const std::string texto = "@Server=#ORA1;@DbName=BASE;@Usuario=pepe;@Password=clave;";
    const std::string dada = "Provider=OraOLEDB.Oracle.1;Data Source=OTRA;";
    for (const std::string &inicial : {std::string(), dada}) {
        SCOPED_TRACE(inicial);
        // Queued on each pass, since each run takes one answer.
        dialogs_->answer(vb::No);
        std::string conexion = inicial;
        EXPECT_THROW(ModGlobal::VerificaConexion(false, texto, conexion, 3), rt::ProgramEnded);
        // With an empty text the connection text is built from the database, user and password; a
        // given one is kept as it is.
        EXPECT_EQ(conexion,
                  inicial.empty() ? "Provider=OraOLEDB.Oracle.1;Data Source=BASE;User Id=pepe;Password=clave;" : dada);
        // The leading "#" of the server is not kept.
        EXPECT_EQ(DB_Dll::shared().gServidor, "ORA1");
    }
}

TEST_F(InicioTest, OpenConnectionIsKeptAndTheRunIsRecordedAgain)
{
    ASSERT_TRUE(iniciar(claves("@Usuario=ADMIN;@Password=demo1234;@Caja=2;")));
    const long primera = data::loginValues().gIdControlAcceso;
    // With the connection still open, the new server, database and cash desk are ignored, yet the
    // run gets a new access row.
    ASSERT_TRUE(iniciar("@Server=sqlite:/nada;@DbName=NADA;@Caja=9;"));
    EXPECT_EQ(data::loginValues().gCaja, "2");
    EXPECT_EQ(DB_Dll::shared().gDBName, "DEMO");
    EXPECT_EQ(cuenta("CONTROL_ACCESO"), 2);
    EXPECT_GT(data::loginValues().gIdControlAcceso, primera);
}

TEST_F(InicioTest, FurtherDatabaseByValues)
{
    fs::copy_file(fs::path(folder_) / "DEMO.db", fs::path(folder_) / "OTRA.db");
    ASSERT_TRUE(iniciar(claves("@Usuario=ADMIN;@Password=demo1234;")));
    DB_Dll &db = DB_Dll::shared();

    // The report request closes the shared connection and starts again with values.
    ModGlobal::ClavesInicio claves;
    claves.Servidor = servidor();
    claves.DbName = "OTRA";
    claves.Usuario = "ADMIN";
    claves.Password = "demo1234";
    claves.Caja = "3";
    // Closed and flagged shut first; as the test above shows, an open connection would otherwise
    // be kept and OTRA never reached.
    db.gCnn.close();
    db.gOpenFlag = false;
    std::string conexion;
    ModGlobal::VerificaConexion(claves, conexion, 3);
    EXPECT_EQ(db.gDBName, "OTRA");
    EXPECT_EQ(data::loginValues().gCaja, "3");
    configtest::Archivo otra(folder_ + "/OTRA.db");
    EXPECT_EQ(otra.scalar("SELECT count(*) FROM CONTROL_ACCESO"), "1");
}

// A notice window whose lines fail with a chosen error.
class NoticeQueFalla : public ui::RecordingNoticeDisplay
{
public:
    explicit NoticeQueFalla(int numero) : numero_(numero) {}
    void CartelMostrar(bool &Cancelado, const ui::NoticeLine &L1, const ui::NoticeLine &l2,
                       const ui::NoticeLine &l3) override
    {
        // Recorded first, so the failing line still appears in the calls.
        RecordingNoticeDisplay::CartelMostrar(Cancelado, L1, l2, l3);
        throw rt::Error(numero_, "falla");
    }

private:
    int numero_;
};

TEST_F(InicioTest, ErrorFiveSkipsTheOperationAndOtherErrorsEndTheProgram)
{
    // 13 first: it ends the program before anything is connected.
    for (int numero : {13, 5}) {
        SCOPED_TRACE(numero);
        // A raw pointer is kept to read the calls after ownership has moved to the notice service.
        auto *notice = new NoticeQueFalla(numero);
        auto previo = ui::setNoticeDisplay(std::unique_ptr<ui::NoticeDisplay>(notice));
        const bool siguio = iniciar(claves("@Usuario=ADMIN;@Password=demo1234;"));
        // Copied before the previous display is restored, which discards this one.
        const auto llamadas = notice->calls();
        ui::setNoticeDisplay(std::move(previo));

        // The handler closed the notice right after the failing line.
        ASSERT_GE(llamadas.size(), 3u);
        EXPECT_EQ(llamadas[1].what, "CartelMostrar");
        EXPECT_EQ(llamadas[2].what, "CartelCerrar");
        EXPECT_TRUE(dialogs_->shown().empty());
        // After error 5 the run goes on to the end: one access row and an open connection.
        EXPECT_EQ(siguio, numero == 5);
        EXPECT_EQ(cuenta("CONTROL_ACCESO"), numero == 5 ? 1 : 0);
        // Error 13 leaves nothing connected, so the second pass starts unconnected too.
        EXPECT_EQ(DB_Dll::shared().gOpenFlag, numero == 5);
    }
}

} // namespace
