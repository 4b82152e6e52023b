// Opening the data-access object: the texts it builds, the connection-error
// box and its retry through the login window, and the file choice of a
// database file.
#include "dbdll_fixture.h"

#include "data/connection_texts.h"
#include "data/login_form.h"
#include "data/login_values.h"
#include "platform/adodb/connection_text.h"
#include "platform/adodb/provider_settings.h"
#include "platform/errors/msgbox_codes.h"

#include <filesystem>

namespace {

using dbdlltest::DbDllTest;

// Inputs for the five DB_Dll fields, then the connection text they should build.
struct TextCase
{
    const char *servidor, *base, *usuario, *clave, *extendido, *esperado;
};

TEST(DbDllConnectionText, BuildsTheTextsAsWritten)
{
    // Worked bracing: "{a}b" begins with a brace, so it is wrapped in braces and its '}' doubled,
    // which gives "{{a}}b}". " 'q" is braced for its leading space. "a}b=c d" keeps its shape and
    // is not braced.
    const TextCase cases[] = {
        {"SRV", "DB", "DB", "DB", "", "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=DB;Pwd=DB;Connect Timeout=5;"},
        {"#ORA", "DB", "DB", "DB", "", "Provider=OraOLEDB.Oracle.1;Data Source=DB;User Id=DB;Password=DB;"},
        // "#" anywhere selects Oracle; neither the server nor the extra text appears.
        {"SRV#2", "D", "U", "P", "App=x;", "Provider=OraOLEDB.Oracle.1;Data Source=D;User Id=U;Password=P;"},
        // A time-out already named in any letter case is not named twice.
        {"SRV", "DB", "U", "xconnect timeout=9", "",
         "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd=xconnect timeout=9;"},
        {"SRV", "DB", "U", "P", "App=x;",
         "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd=P;Connect Timeout=5;App=x;"},
        // Only values that would change the text's shape are braced.
        {"SRV", "DB", "U", "x;Database=Otra", "",
         "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd={x;Database=Otra};Connect Timeout=5;"},
        {"SRV", "DB", "U", "{a}b", "",
         "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd={{a}}b};Connect Timeout=5;"},
        {"SRV", "DB", "U", " 'q", "", "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd={ 'q};Connect Timeout=5;"},
        {"SRV", "DB", "U", "a}b=c d", "",
         "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd=a}b=c d;Connect Timeout=5;"},
    };
    // No driver answers, so every open fails at once.
    const adodb::ProviderSettings saved = adodb::providerSettings();
    // Both ODBC driver names are set to one that no driver has, so each open fails at once. The
    // settings saved above are put back after the loop.
    adodb::providerSettings().odbcDriverSqlServer = "trelvox-test-no-such-driver";
    adodb::providerSettings().odbcDriverOracle = "trelvox-test-no-such-driver";
    for (const TextCase &c : cases) {
        DB_Dll db;
        db.gServidor = c.servidor;
        db.gDBName = c.base;
        db.gUsuario = c.usuario;
        db.gUserPassWord = c.clave;
        db.gExtended = c.extendido;
        // A server that does not answer fails silently with MuestraError False.
        db.OpenServerADODB(false, 3, {}, false, false);
        EXPECT_EQ(db.gConnString, c.esperado) << c.clave;
        EXPECT_FALSE(db.gOpenFlag);
    }
    adodb::providerSettings() = saved;
}

TEST(DbDllConnectionText, EveryValueReadsBackWhole)
{
    // Round trip: each value is built into a SQL Server text, parsed back by
    // adodb::ConnectionText, and comes out whole. A value like "x;Database=Otra" never takes the
    // place of the real Database or Server.
    const std::string values[] = {"x;Database=Otra", "{a}}b", "}", " ;", "\"q\"", "plain", "'", "a=b"};
    for (const std::string &v : values) {
        const auto ct = adodb::ConnectionText::parse(data::sqlServerConnectionText("SRV", "DB", "U", v, ""));
        EXPECT_EQ(ct.value({"Pwd"}), v);
        EXPECT_EQ(ct.value({"Database"}), "DB") << v;
        EXPECT_EQ(ct.value({"Server"}), "SRV") << v;
    }
}

TEST_F(DbDllTest, OpensTheSqliteDatabaseNamedByTheBuiltText)
{
    // The built text names SQLOLEDB even though the server is a SQLite folder. The connection
    // opens with a client-side cursor and shows no dialog.
    open(db_);
    EXPECT_EQ(db_.gProveedor, "SQLOLEDB");
    EXPECT_EQ(db_.gConnString, "PROVIDER=SQLOLEDB;Server=" + sqliteServer() +
                                   ";Database =prueba;UId=prueba;Pwd=prueba;Connect Timeout=5;");
    EXPECT_EQ(db_.gCnn.cursorLocation(), adodb::CursorLocation::Client);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(DbDllTest, GivenTextIsOpenedUnchangedAndAnOpenInstanceIsReopened)
{
    open(db_);
    const std::string text = "Server=" + sqliteServer() + ";Database=prueba";
    // When a text is given, it is opened exactly as given and stored unchanged in gConnString,
    // even though db_ is already open.
    db_.OpenServerADODB(false, 3, text, false, true);
    EXPECT_TRUE(db_.gOpenFlag);
    EXPECT_EQ(db_.gConnString, text);
    EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Open);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(DbDllTest, MissingFolderAsksAndNoGivesUp)
{
    // The folder does not exist, so the open fails. The message names the shared instance's server
    // and user (SRVX, usr), not db_'s own.
    db_.gServidor = "sqlite:" + folder_ + "/no-existe";
    db_.gDBName = "prueba";
    db_.gUsuario = "prueba";
    db_.gUserPassWord = "prueba";
    DB_Dll::shared().gServidor = "SRVX";
    DB_Dll::shared().gUsuario = "usr";
    dialogs_->answer(vb::No);
    db_.OpenServerADODB();

    EXPECT_FALSE(db_.gOpenFlag);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const ui::ShownBox &box = dialogs_->last();
    // In MsgBox style values, 20 is the Yes/No buttons (4) with the critical icon (16).
    EXPECT_EQ(box.style, 20);
    EXPECT_EQ(box.title, " Error de Conexion a Base de Datos");
    EXPECT_EQ(box.prompt.rfind(" Estado de Sql: ", 0), 0u) << box.prompt;
    EXPECT_NE(box.prompt.find("\rCodigo Nativo: 4060\r\r\nNombre de Proceso: "), std::string::npos) << box.prompt;
    EXPECT_NE(box.prompt.find("por ejemplo : SRVX\\"), std::string::npos);
    EXPECT_NE(box.prompt.find("para el usuario usr existe\r\n\r\n\r\n"), std::string::npos);
    const std::string ending = " - Desea Intentarlo Nuevamente??? ";
    EXPECT_EQ(box.prompt.substr(box.prompt.size() - ending.size()), ending);
}

TEST_F(DbDllTest, YesShowsTheLoginWindowAndOpensWhatItReturns)
{
    // The login window is filled with these logged-in values and with db_'s current server. After
    // it is accepted, the user and password become the database name typed in, not the values
    // shown.
    data::loginValues().gUsuarioLogeado = "ana";
    data::loginValues().gPasswordLogeado = "clave";
    db_.gServidor = "sqlite:" + folder_ + "/no-existe";
    db_.gDBName = "prueba";
    dialogs_->answer(vb::Yes);
    std::string shownServer, shownUser, shownPassword;
    dialogs_->answerForm("frmAcceso", [&](ui::ModalForm &f) {
        auto &form = dynamic_cast<data::LoginForm &>(f);
        shownServer = form.text(data::LoginBox::TxtServidor);
        shownUser = form.text(data::LoginBox::TxtUserId);
        shownPassword = form.text(data::LoginBox::TxtUserPassword);
        form.setText(data::LoginBox::TxtServidor, sqliteServer());
        form.setText(data::LoginBox::TxtDbName, "prueba");
        form.setAceptar(true);
        return 1;
    });
    db_.OpenServerADODB();

    EXPECT_EQ(shownServer, "sqlite:" + folder_ + "/no-existe");
    EXPECT_EQ(shownUser, "ana");
    EXPECT_EQ(shownPassword, "clave");
    EXPECT_TRUE(db_.gOpenFlag);
    EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Open);
    EXPECT_EQ(db_.gServidor, sqliteServer());
    EXPECT_EQ(db_.gUsuario, "prueba");
    EXPECT_EQ(db_.gUserPassWord, "prueba");
    // Both the Yes answer and the form answer must have been used.
    EXPECT_TRUE(dialogs_->allAnswersUsed());
}

TEST_F(DbDllTest, CancelledLoginWindowOpensNothing)
{
    // With true as the first argument the login window is shown. Returning 0 cancels it, so the
    // connection stays closed.
    dialogs_->answerForm("frmAcceso", [](ui::ModalForm &) { return 0; });
    db_.gServidor = sqliteServer();
    db_.gDBName = "prueba";
    db_.OpenServerADODB(true);
    EXPECT_FALSE(db_.gOpenFlag);
    EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Closed);
}

TEST_F(DbDllTest, OracleChoiceMarksTheServer)
{
    // Choosing platform 1 makes the server "#ora1", which selects Oracle. The text given in the
    // call gives way to the built Oracle text, with user and password both "BASE".
    dialogs_->answerForm("frmAcceso", [](ui::ModalForm &f) {
        auto &form = dynamic_cast<data::LoginForm &>(f);
        form.setText(data::LoginBox::TxtServidor, "ora1");
        form.setText(data::LoginBox::TxtDbName, "BASE");
        form.setCboPlataformaDB(1);
        form.setAceptar(true);
        return 1;
    });
    db_.OpenServerADODB(true, 3, "Server=" + sqliteServer() + ";Database=prueba", false, false);
    EXPECT_EQ(db_.gProveedor, "OraOLEDB.Oracle.1");
    EXPECT_EQ(db_.gServidor, "#ora1");
    EXPECT_EQ(db_.gConnString, "Provider=OraOLEDB.Oracle.1;Data Source=BASE;User Id=BASE;Password=BASE;");
}

TEST_F(DbDllTest, FailureWithoutProviderErrorShowsItsDescription)
{
    // An unknown provider fails with no provider error list, so only the error's description is
    // shown, with style 0 and just an OK button.
    dialogs_->answer(vb::OK);
    db_.OpenServerADODB(false, 3, "Provider=Desconocido.1;Data Source=x", false, true);
    EXPECT_FALSE(db_.gOpenFlag);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().style, 0);
    EXPECT_EQ(dialogs_->last().prompt, "Provider cannot be found. It may not be properly installed.");
}

TEST_F(DbDllTest, LocalFileIsChosenThenOpened)
{
    // OpenLocalADODB asks for a file under the title "Buscar Base de Datos". It stores the answer
    // in gDBName and builds the provider's text with an empty user and password.
    db_.gProveedor = "Microsoft.Jet.OLEDB.4.0";
    dialogs_->answerText(folder_ + "/prueba.db");
    db_.OpenLocalADODB();
    EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Open);
    EXPECT_EQ(db_.gDBName, folder_ + "/prueba.db");
    EXPECT_EQ(db_.gConnString,
              "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + folder_ + "/prueba.db;User Id=;Password=;");
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().title, "Buscar Base de Datos");
    EXPECT_FALSE(db_.gOpenFlag); // this way of opening leaves the flag alone
}

TEST_F(DbDllTest, LocalFileChoiceCancelledOpensNothing)
{
    db_.gProveedor = "Microsoft.Jet.OLEDB.4.0";
    // An empty answer is a cancelled choice, and nothing is opened.
    dialogs_->answerText("");
    db_.OpenLocalADODB();
    EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Closed);
}

TEST_F(DbDllTest, MissingLocalFileAsksForAnotherOne)
{
    db_.gProveedor = "Microsoft.Jet.OLEDB.4.0";
    // gDBName names a file that is not there, so the box asks for another, and the answer takes
    // its place.
    db_.gDBName = folder_ + "/falta.mdb";
    dialogs_->answerText(folder_ + "/prueba.db");
    db_.OpenLocalADODB();
    EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Open);
    EXPECT_EQ(db_.gDBName, folder_ + "/prueba.db");
}

} // namespace
