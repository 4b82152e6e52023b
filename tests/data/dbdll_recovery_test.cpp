// Recovery of a lost connection: the reopening members, the question, the
// reconnection series and its window, and the protocols of recordsets and
// statements.
#include "dbdll_recovery_fixture.h"

#include "platform/adodb/ado_error.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/connection_state.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"

#include "other_program.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Acceso = DbDllRecuperacionAcceso;
using dbdlltest::RecoveryTest;
using Boton = data::PlainFrmReconectar::Boton;

const std::string CRLF = "\r\n";

std::string preguntaReconexion(const std::string &servidor)
{
    return "SE PERDIÓ LA CONEXION CON EL SERVIDOR. (" + servidor + ") " + CRLF + CRLF +
           "¿Querés que intentemos reconectar (Sí) " + CRLF + "o cerrar la aplicación (No)?";
}

int filas(adodb::Recordset &rs)
{
    int n = 0;
    for (; !rs.eof(); rs.moveNext())
        ++n;
    return n;
}

TEST_F(RecoveryTest, OnlyConnectionErrorsAreHandledAndTheCounterIsLeftForOthers)
{
    openBase(db_);
    db_.gCnn.close();
    for (std::int32_t numero : {adodb::errnum::ObjectOpen, 5, adodb::errnum::ErrorsInCommand}) {
        int contador = 1;
        EXPECT_EQ(Acceso::PreguntaReconexion(db_, numero, contador, "AbrirRecordset"), 0) << numero;
        EXPECT_EQ(contador, 1);
    }
    EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Closed);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RecoveryTest, ASilentReopeningThatWorksAnswersOneAndResetsTheCounter)
{
    openBase(db_);
    for (std::int32_t numero :
         {adodb::errnum::Unspecified, adodb::errnum::ConnectionUnusable, adodb::errnum::ObjectClosed}) {
        db_.gCnn.close();
        db_.gOpenFlag = false;
        int contador = 0;
        EXPECT_EQ(Acceso::PreguntaReconexion(db_, numero, contador, "AbrirRecordset"), 1) << numero;
        EXPECT_EQ(contador, 0);
        EXPECT_TRUE(db_.gOpenFlag);
        EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Open);
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RecoveryTest, AFailedSilentReopeningAsksAtOnceAndNoGivesUp)
{
    openBase(db_);
    DB_Dll::shared().gServidor = "SERVIDOR1";
    takeFolder();
    dialogs_->answer(vb::No);
    int contador = 0;
    EXPECT_EQ(Acceso::PreguntaReconexion(db_, adodb::errnum::Unspecified, contador, "AbrirRecordset"), 2);
    EXPECT_EQ(contador, 1);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.title, "Conexión a la base de datos");
    EXPECT_EQ(box.prompt, preguntaReconexion("SERVIDOR1"));
    EXPECT_EQ(box.style, vb::YesNo + vb::Critical);
    EXPECT_FALSE(Acceso::preguntaEnPantalla(db_));
}

TEST_F(RecoveryTest, AtTwoTheCounterAsksWithoutASilentAttempt)
{
    openBase(db_);
    db_.gCnn.close(); // a reopening would work
    dialogs_->answer(vb::No);
    int contador = 2;
    EXPECT_EQ(Acceso::PreguntaReconexion(db_, adodb::errnum::Unspecified, contador, "AbrirRecordset"), 2);
    EXPECT_EQ(db_.gCnn.state(), adodb::ObjectState::Closed);
    EXPECT_EQ(dialogs_->shown().size(), 1u);
}

TEST_F(RecoveryTest, WhileTheQuestionIsUpFurtherErrorsGoToTheirCallers)
{
    openBase(db_);
    db_.gCnn.close();
    Acceso::preguntaEnPantalla(db_) = true;
    int contador = 2;
    EXPECT_EQ(Acceso::PreguntaReconexion(db_, adodb::errnum::Unspecified, contador, "AbrirRecordset"), 0);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RecoveryTest, YesRunsASeriesThatReconnectsOnItsThirdAttempt)
{
    openBase(db_);
    takeFolder();
    dialogs_->answer(vb::Yes);
    std::vector<bool> habilitado;
    expectWindow([&](data::PlainFrmReconectar &w) {
        w.alAtenderEventos([&](data::PlainFrmReconectar &v) {
            if (v.intento() == 3 && habilitado.size() == 2)
                restoreFolder();
            if (v.intento() > static_cast<int>(habilitado.size()))
                habilitado.push_back(v.cmdReintentarEnabled());
        });
    });
    int contador = 0;
    EXPECT_EQ(Acceso::PreguntaReconexion(db_, adodb::errnum::Unspecified, contador, "AbrirRecordset"), 1);
    EXPECT_EQ(contador, 0);
    EXPECT_TRUE(db_.gOpenFlag);
    ASSERT_TRUE(window_);
    EXPECT_EQ(window_->lblMensaje(), "Intentando reconectar con el servidor..." + CRLF + "AbrirRecordset");
    EXPECT_EQ(window_->progresos(), (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(habilitado, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(window_->descargada());
    EXPECT_EQ(pauses_, (std::vector<int>{500, 500})); // after each failed attempt
}

TEST_F(RecoveryTest, ReintentarOnTheLastAttemptStartsANewSeriesAtZero)
{
    openBase(db_);
    takeFolder();
    std::vector<std::pair<int, bool>> habilitado; // (attempt, enabled) of the first series
    expectWindow([&](data::PlainFrmReconectar &w) {
        w.pulsarEn(1, 10, Boton::Reintentar);
        w.alAtenderEventos([&](data::PlainFrmReconectar &v) {
            if (v.serie() == 1 && v.intento() > 0 && (habilitado.empty() || habilitado.back().first != v.intento()))
                habilitado.push_back({v.intento(), v.cmdReintentarEnabled()});
            if (v.serie() == 2 && v.intento() == 3)
                restoreFolder();
        });
    });
    EXPECT_TRUE(Acceso::BucleReconexion(db_, 10, "AsegurarConexion"));
    ASSERT_TRUE(window_);
    EXPECT_EQ(window_->serie(), 2);
    EXPECT_EQ(window_->progresos(), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 0, 10, 20, 30}));
    ASSERT_EQ(habilitado.size(), 10u);
    for (const auto &[intento, enabled] : habilitado)
        EXPECT_EQ(enabled, intento == 10) << intento;
    EXPECT_TRUE(window_->descargada());
}

TEST_F(RecoveryTest, ASeriesOfFourRoundsItsShares)
{
    openBase(db_);
    takeFolder();
    expectWindow([&](data::PlainFrmReconectar &w) { w.pulsarEn(2, 1, Boton::CerrarSistema); });
    EXPECT_FALSE(Acceso::BucleReconexion(db_, 4, "AbrirRecordset"));
    // 25, 50, 75, 100; the next series has ten attempts.
    EXPECT_EQ(window_->progresos(), (std::vector<int>{0, 25, 50, 75, 100, 0, 0, 10}));
}

TEST_F(RecoveryTest, CerrarSistemaLetsTheAttemptFinishThenEndsTheProgram)
{
    openBase(db_);
    takeFolder();
    db_.gCnn.close();
    dialogs_->answer(vb::Yes);
    expectWindow([](data::PlainFrmReconectar &w) { w.pulsarEn(1, 4, Boton::CerrarSistema); });
    adodb::Recordset rs;
    EXPECT_THROW(db_.AbrirRecordset("SELECT * FROM T", rs), rt::ProgramEnded);
    ASSERT_TRUE(window_);
    EXPECT_EQ(window_->progresos().back(), 40);
    EXPECT_EQ(pauses_.size(), 4u); // the fourth attempt ran to its end
    EXPECT_TRUE(window_->descargada());
}

TEST_F(RecoveryTest, AbrirRecordsetReopensAClosedConnection)
{
    openBase(db_);
    db_.gCnn.close();
    adodb::Recordset rs;
    db_.AbrirRecordset("SELECT * FROM T", rs);
    ASSERT_EQ(rs.state(), adodb::ObjectState::Open);
    EXPECT_EQ(filas(rs), 3);
    EXPECT_TRUE(db_.gOpenFlag);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RecoveryTest, AbrirRecordsetOnALostConnectionReopensSilentlyEachTime)
{
    openBase(db_);
    for (int vez = 0; vez < 3; ++vez) {
        loseTheLog();
        adodb::Recordset rs;
        db_.AbrirRecordset("SELECT * FROM T", rs);
        ASSERT_EQ(rs.state(), adodb::ObjectState::Open) << vez;
        EXPECT_EQ(filas(rs), 3);
        EXPECT_EQ(Acceso::contadorAbrirRecordset(db_), 0);
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RecoveryTest, AbrirRecordsetWithTheFolderGoneAsksAfterOneSilentAttempt)
{
    openBase(db_);
    takeFolder();
    dialogs_->answer(vb::No);
    adodb::Recordset rs;
    EXPECT_THROW(db_.AbrirRecordset("SELECT * FROM T", rs), rt::ProgramEnded);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().title, "Conexión a la base de datos");
}

TEST_F(RecoveryTest, AbrirRecordsetReconnectedByTheSeriesRunsItsQueryAgain)
{
    openBase(db_);
    takeFolder();
    db_.gCnn.close();
    dialogs_->answer(vb::Yes);
    expectWindow([&](data::PlainFrmReconectar &w) {
        w.alAtenderEventos([&](data::PlainFrmReconectar &v) {
            if (v.intento() == 3 && !std::filesystem::exists(base_))
                restoreFolder();
        });
    });
    adodb::Recordset rs;
    db_.AbrirRecordset("SELECT * FROM T", rs);
    ASSERT_EQ(rs.state(), adodb::ObjectState::Open);
    EXPECT_EQ(filas(rs), 3);
    ASSERT_TRUE(window_);
    EXPECT_TRUE(window_->descargada());
    EXPECT_EQ(window_->progresos().back(), 30);
    // The question and the window only: no error box after the reopening.
    ASSERT_EQ(dialogs_->shown().size(), 2u) << dialogs_->last().title << " / " << dialogs_->last().prompt;
    EXPECT_EQ(dialogs_->shown()[0].title, "Conexión a la base de datos");
    EXPECT_EQ(dialogs_->shown()[1].title, "frmReconectar");
}

TEST_F(RecoveryTest, ReintentaConectarAddsATimeOutOnlyWhenTheTextHasNone)
{
    struct Caso
    {
        std::string texto;
        std::string abierto;
    };
    const std::string base = "Server=sqlite:" + base_ + ";Database=prueba";
    const Caso casos[] = {
        {base, base + ";Connect Timeout=5"},
        {base + ";connect timeout=9", base + ";connect timeout=9"},
        {base + ";CONNECT TIMEOUT=1;", base + ";CONNECT TIMEOUT=1;"},
    };
    for (const Caso &c : casos) {
        DB_Dll db;
        db.OpenServerADODB(false, 3, c.texto, false, true);
        db.gCnn.close();
        EXPECT_TRUE(db.ReintentaConectar()) << c.texto;
        EXPECT_TRUE(db.gOpenFlag);
        EXPECT_EQ(db.gCnn.connectionString(), c.abierto);
        EXPECT_EQ(db.gConnString, c.texto);
        EXPECT_EQ(db.gCnn.connectionTimeout(), 5);
        EXPECT_EQ(db.gCnn.commandTimeout(), 10);
    }
}

TEST_F(RecoveryTest, ReintentaConectarWithoutAConnectionTriesNothing)
{
    DB_Dll db;
    db.gConnString = "Server=sqlite:" + base_ + ";Database=prueba";
    db.gOpenFlag = true;
    EXPECT_FALSE(db.ReintentaConectar());
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.state(), adodb::ObjectState::Closed);

    // A failure to reopen is never shown.
    openBase(db_);
    takeFolder();
    EXPECT_FALSE(db_.ReintentaConectar());
    EXPECT_FALSE(db_.gOpenFlag);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RecoveryTest, AsegurarConexionOpensWhatIsClosedAndShowsOtherFailures)
{
    openBase(db_);
    db_.gCnn.close();
    db_.gOpenFlag = false;
    EXPECT_TRUE(db_.AsegurarConexion());
    EXPECT_TRUE(db_.gOpenFlag);

    // Not a lost connection: the error dialog, whose Retry tries again.
    DB_Dll otro;
    otro.gConnString = "Provider=Desconocido.1;Data Source=x";
    dialogs_->answer(vb::Retry).answer(vb::Abort);
    EXPECT_FALSE(otro.AsegurarConexion());
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_NE(dialogs_->last().title.find("AsegurarConexion"), std::string::npos);
}

TEST_F(RecoveryTest, StatementOnALostConnectionRunsAfterTheReopening)
{
    openBase(db_);
    loseTheLog();
    long afectados = 0;
    db_.EjecutaConsultaSQL("UPDATE T SET D='nuevo' WHERE C=5", &afectados);
    EXPECT_EQ(afectados, 1);
    EXPECT_TRUE(db_.gCnn.errors().empty());
    EXPECT_TRUE(dialogs_->shown().empty());
}

// Inside a build the file's move is no lost connection to recover: nothing
// reopens into the file now at the path, and the connection keeps its open
// flag, so that a setting or a lookup read through it meets the loss instead
// of reading nothing as if the value were empty.
TEST_F(RecoveryTest, InsideABuildAMovedFileIsNotReopenedAndTheOpenFlagStays)
{
    openBase(db_);
    {
        const adodb::MappedReads build(db_.gCnn);
        loseTheLog();
        adodb::Recordset rs;
        dialogs_->answer(vb::Ignore);
        db_.AbrirRecordset("SELECT * FROM T", rs);
        EXPECT_NE(rs.state(), adodb::ObjectState::Open);
        ASSERT_TRUE(db_.gCnn.workCut());
        EXPECT_FALSE(db_.ReintentaConectar());
        EXPECT_TRUE(db_.gOpenFlag);
        EXPECT_TRUE(db_.gCnn.workCut());
    }
    // The build over, the recovery opens the path again as it always did.
    adodb::Recordset rs;
    db_.AbrirRecordset("SELECT * FROM T", rs);
    ASSERT_EQ(rs.state(), adodb::ObjectState::Open);
    EXPECT_EQ(filas(rs), 3);
}

TEST_F(RecoveryTest, StatementLostForGoodAsksAndNoEndsTheProgram)
{
    openBase(db_);
    DB_Dll::shared().gDBName = "prueba";
    DB_Dll::shared().gServidor = "SERVIDOR1";
    takeFolder();
    dialogs_->answer(vb::Yes).answer(vb::No);
    EXPECT_THROW(db_.EjecutaConsultaSQL("DELETE FROM T"), rt::ProgramEnded);
    ASSERT_EQ(dialogs_->shown().size(), 2u); // Yes tried once more, and asked again
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.title, "AVISO AL OPERADOR");
    EXPECT_EQ(box.style, vb::YesNo + vb::Critical);
    EXPECT_EQ(box.prompt, CRLF + CRLF + CRLF + "Se perdio la conexion con la base de datos prueba" + CRLF +
                              " Servidor SERVIDOR1" + CRLF + CRLF + "Elija SI para reintentar conectarse" + CRLF +
                              "Elija NO para cerrar la aplicacion" + CRLF + CRLF + CRLF);
}

TEST_F(RecoveryTest, StatementGivenUpAfterThreeReopeningsLeavesItsError)
{
    openBase(db_);
    // Every time the statement is sent, the connection is lost under it.
    int enviadas = 0;
    db_.setStatementObserver([&](const std::string &) {
        ++enviadas;
        loseTheLog();
    });
    db_.EjecutaConsultaSQL("DELETE FROM T");
    EXPECT_EQ(enviadas, 3);
    ASSERT_EQ(db_.gCnn.errors().count(), 1);
    EXPECT_EQ(db_.gCnn.errors().item(0).nativeError(), adodb::native::LostConnection);
    EXPECT_TRUE(dialogs_->shown().empty());

    db_.setStatementObserver({});
    adodb::Recordset rs;
    db_.AbrirRecordset("SELECT * FROM T", rs);
    EXPECT_EQ(filas(rs), 3); // nothing was deleted
}

TEST_F(RecoveryTest, ExistenceLookupReopensALostConnection)
{
    openBase(db_);
    loseTheLog();
    EXPECT_TRUE(db_.ExisteEnTabla("T", "5", "C", nullptr, rt::Variant(std::int32_t(3))));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RecoveryTest, ExistenceLookupAsksAfterTwoFailedReopenings)
{
    openBase(db_);
    loseTheLog();
    takeFolder();
    dialogs_->answer(vb::Yes).answer(vb::No);
    EXPECT_THROW(db_.ExisteEnTabla("T", "5", "C", nullptr, rt::Variant(std::int32_t(3))), rt::ProgramEnded);
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->last().title, "AVISO AL OPERADOR");
}

TEST_F(RecoveryTest, ExistenceLookupAtThreeReopeningsShowsTheError)
{
    openBase(db_);
    db_.setStatementObserver([&](const std::string &) { loseTheLog(); });
    dialogs_->answer(vb::Abort);
    EXPECT_FALSE(db_.ExisteEnTabla("T", "5", "C", nullptr, rt::Variant(std::int32_t(3))));
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().title, "Aviso al Operador");
    EXPECT_EQ(dialogs_->last().style, vb::AbortRetryIgnore + vb::Critical);
    EXPECT_NE(dialogs_->last().prompt.find("moved or replaced"), std::string::npos) << dialogs_->last().prompt;
}

// A file put in place of the open one is another database: the recovery
// does not open it, silently or after the question, whatever the routine
// that met the loss; one box says what happened and what to do, and the
// program ends.
TEST_F(RecoveryTest, AFileReplacedUnderTheConnectionIsNeverReopenedAndOneBoxEndsTheProgram)
{
    const std::vector<std::pair<std::string, std::function<void(DB_Dll &)>>> routines = {
        {"AbrirRecordset",
         [](DB_Dll &db) {
             adodb::Recordset rs;
             db.AbrirRecordset("SELECT * FROM T", rs);
         }},
        {"EjecutaConsultaSQL", [](DB_Dll &db) { db.EjecutaConsultaSQL("UPDATE T SET D='nuevo' WHERE C=5"); }},
        {"ExisteEnTabla", [](DB_Dll &db) { db.ExisteEnTabla("T", "5", "C", nullptr, rt::Variant(std::int32_t(3))); }},
    };
    for (const auto &[name, routine] : routines) {
        SCOPED_TRACE(name);
        DB_Dll db;
        openBase(db);
        DB_Dll::shared().gDBName = "prueba";
        DB_Dll::shared().gServidor = "SERVIDOR1";
        const std::size_t before = dialogs_->shown().size();
        replaceFile();
        dialogs_->answer(vb::OK);
        EXPECT_THROW(routine(db), rt::ProgramEnded);
        ASSERT_EQ(dialogs_->shown().size(), before + 1);
        const ui::ShownBox &box = dialogs_->last();
        EXPECT_EQ(box.title, "AVISO AL OPERADOR");
        EXPECT_EQ(box.style, vb::OKOnly + vb::Critical);
        EXPECT_EQ(box.prompt, CRLF + "La base de datos prueba (Servidor SERVIDOR1)" + CRLF +
                                  "fue movida o reemplazada mientras el programa la tenía abierta." + CRLF + CRLF +
                                  "Cierre el programa en todas las terminales y luego vuelva a abrirlo." + CRLF);
        EXPECT_FALSE(db.gOpenFlag);
        EXPECT_TRUE(db.gCnn.fileReplaced());
    }
}

// The file moved away and back while another program (one that looks at
// nothing, the shell) opened a copy at the path, committed into the log
// and still has it: the connection's close must leave the log, and the
// file's last rows are not in it.
std::unique_ptr<adodb::test::Reader> anotherProgramOnTheLog(const std::string &file)
{
    namespace fs = std::filesystem;
    const std::string aside = file + ".aparte";
    std::unique_ptr<adodb::test::Reader> other = adodb::test::anotherProgramOnACopy(
        file, aside, "UPDATE T SET D = 'otro'; COMMIT; BEGIN; SELECT COUNT(*) FROM T;");
    fs::rename(file, file + ".copia");
    fs::rename(aside, file);
    return other;
}

// The paragraph that tells the operator a close of `base` (reached through
// `server`) left its log at `file`.
std::string leftLogParagraph(const std::string &base, const std::string &server, const std::string &file)
{
    return "La base de datos " + base + " (Servidor " + server + ")" + CRLF +
           "se cerró sin sus últimas filas: no están en el archivo " + file + "." + CRLF +
           "Quedaron en su registro de cambios, que otro programa tiene abierto con otra base de datos o no dejó "
           "escribir en él." +
           CRLF;
}

const std::string CloseEverywhere =
    CRLF + "Cierre el programa en todas las terminales y luego vuelva a abrirlo." + CRLF;

// The database's own file back at its path once the other program ended,
// with no log beside it.
void putTheFileBack(const std::string &file)
{
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-wal");
    std::filesystem::remove(file + "-shm");
    std::filesystem::rename(file + ".copia", file);
}

// A close that leaves the log is told to the operator in one box naming the
// file and the server the object reached the database through, at the
// recovery's reopening (which then ends the program, as a file replaced
// does) and at the program's end.
TEST_F(RecoveryTest, ACloseThatLeavesTheLogIsToldToTheOperator)
{
    if (!adodb::test::haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const std::string file = base_ + "/prueba.db";
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "the program's end" : "the recovery's reopening");
        auto db = std::make_unique<DB_Dll>();
        openBase(*db);
        db->EjecutaConsultaSQL("UPDATE T SET D = 'mio' WHERE C = 5");
        const std::unique_ptr<adodb::test::Reader> other = anotherProgramOnTheLog(file);
        ASSERT_TRUE(other->reading());
        const std::size_t before = dialogs_->shown().size();
        dialogs_->answer(vb::OK);
        if (atTheEnd)
            db.reset();
        else
            EXPECT_THROW(db->ReintentaConectar(), rt::ProgramEnded);
        ASSERT_EQ(dialogs_->shown().size(), before + 1);
        const ui::ShownBox &box = dialogs_->last();
        EXPECT_EQ(box.title, "AVISO AL OPERADOR");
        EXPECT_EQ(box.style, vb::OKOnly + vb::Critical);
        EXPECT_EQ(box.prompt, CRLF + leftLogParagraph("prueba", "sqlite:" + base_, file) + CloseEverywhere);
        other->end();
        db.reset();
        putTheFileBack(file);
    }
}

// The report engine keeps a connection of its own on the file: the
// object's close is then not the file's last, and the log that close would
// leave is told once, by whichever of the two closes the file last: the
// object's own close where the report's went first, the program's end
// (which closes every connection still open) where the report's is still
// open, after the unload released the object. Either way the box names the
// server the object reached the database through, in the same words. The
// end tells nothing more.
TEST_F(RecoveryTest, ALeftLogIsToldOnceWithTheReportsConnectionOpenOnTheFile)
{
    if (!adodb::test::haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const std::string file = base_ + "/prueba.db";
    for (const bool reportFirst : {true, false}) {
        SCOPED_TRACE(reportFirst ? "the report's connection closed first" : "the report's connection left open");
        auto db = std::make_unique<DB_Dll>();
        openBase(*db);
        adodb::Connection report;
        report.open(db->gCnn.connectionString());
        db->EjecutaConsultaSQL("UPDATE T SET D = 'mio' WHERE C = 5");
        const std::unique_ptr<adodb::test::Reader> other = anotherProgramOnTheLog(file);
        ASSERT_TRUE(other->reading());
        const std::size_t before = dialogs_->shown().size();
        dialogs_->answer(vb::OK);
        if (reportFirst) {
            EXPECT_NO_THROW(report.close());
            db.reset();
        } else {
            db.reset();
            EXPECT_EQ(dialogs_->shown().size(), before) << "told while the report's connection had the file";
            DB_Dll::TerminaConexiones();
            EXPECT_EQ(report.state(), adodb::ObjectState::Closed);
        }
        ASSERT_EQ(dialogs_->shown().size(), before + 1);
        const ui::ShownBox &box = dialogs_->last();
        EXPECT_EQ(box.title, "AVISO AL OPERADOR");
        EXPECT_EQ(box.prompt, CRLF + leftLogParagraph("prueba", "sqlite:" + base_, file) + CloseEverywhere);
        DB_Dll::TerminaConexiones();
        EXPECT_EQ(dialogs_->shown().size(), before + 1) << "told twice";
        other->end();
        putTheFileBack(file);
    }
}

// A part of the program on a connection that fails as the close lets it
// go: the close raises before the connection's files are closed.
class FailingDependent : public adodb::detail::ConnectionDependent
{
public:
    explicit FailingDependent(const adodb::Connection &cn) : state_(cn.shared()) { state_->attach(this); }
    ~FailingDependent() { state_->detach(this); }
    FailingDependent(const FailingDependent &) = delete;
    FailingDependent &operator=(const FailingDependent &) = delete;
    void connectionClosing() override { throw std::runtime_error("the recordset could not be let go."); }

private:
    std::shared_ptr<adodb::detail::ConnectionState> state_;
};

// The program's end after the unload released the object, with the report
// engine's connection on the file whose log another program holds (its
// close the file's last, raising), the statistics object's connection, whose
// close fails, and a connection on a further database opened before them
// (closed after them). Every connection closes, the further database whole
// in its file; then one box tells the log left and the failed close, each
// database named with the server it was reached through.
TEST_F(RecoveryTest, TheEndTellsOnceEveryCloseIsOverWhatTheClosesLeftAndRaised)
{
    if (!adodb::test::haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const std::string file = base_ + "/prueba.db";
    createBaseDatabase("otra", dbdlltest::Schema);
    createBaseDatabase("estadisticas", dbdlltest::Schema);
    adodb::Connection further;
    further.open("PROVIDER=SQLOLEDB;Server=sqlite:" + base_ + ";Database =otra;");
    further.execute("UPDATE T SET D = 'mio'");
    auto db = std::make_unique<DB_Dll>();
    openBase(*db);
    DB_Dll estadisticas;
    openBase(estadisticas, "estadisticas");
    const FailingDependent failing(estadisticas.gCnn);
    adodb::Connection report;
    report.open(db->gCnn.connectionString());
    db->EjecutaConsultaSQL("UPDATE T SET D = 'mio' WHERE C = 5");
    const std::unique_ptr<adodb::test::Reader> other = anotherProgramOnTheLog(file);
    ASSERT_TRUE(other->reading());
    const std::size_t before = dialogs_->shown().size();
    dialogs_->answer(vb::OK);
    db.reset();

    DB_Dll::TerminaConexiones();
    EXPECT_EQ(report.state(), adodb::ObjectState::Closed);
    EXPECT_EQ(further.state(), adodb::ObjectState::Closed);
    EXPECT_FALSE(std::filesystem::exists(base_ + "/otra.db-wal")) << "a log left beside the further database";
    EXPECT_EQ(adodb::test::shell(base_ + "/otra.db", "SELECT COUNT(*) FROM T WHERE D = 'mio'"),
              adodb::test::shell(base_ + "/otra.db", "SELECT COUNT(*) FROM T"));
    ASSERT_EQ(dialogs_->shown().size(), before + 1);
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.title, "AVISO AL OPERADOR");
    EXPECT_EQ(box.prompt, CRLF + leftLogParagraph("prueba", "sqlite:" + base_, file) + CRLF +
                              "La conexión con la base de datos estadisticas (Servidor sqlite:" + base_ +
                              ") no se pudo cerrar: the recordset could not be let go." + CRLF + CloseEverywhere);
    other->end();
    putTheFileBack(file);
}

} // namespace
