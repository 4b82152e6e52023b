// The error dialog and its log, aggregate lookups, recordset closing and the
// schema checks of the data-access object.
#include "dbdll_fixture.h"

#include "demo_database.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"

#include <filesystem>
#include <regex>

namespace {

using dbdlltest::DbDllTest;

// Worked title: the source, " - ", the routine, then " Aviso al operador!!! - 5 ". The description
// is trimmed of its spaces, and the answer chosen is returned. With no style given the style is
// 18, Abort/Retry/Ignore (2) with the critical icon (16).
TEST_F(DbDllTest, ErrorDialogAnswersAndLogsOneLine)
{
    dialogs_->answer(vb::Retry);
    EXPECT_EQ(db_.TratamientoErrores(rt::Error(3704, "  Operación no permitida.  ", "ADODB.Recordset"), std::nullopt,
                                     "CierraRecordset"),
              vb::Retry);
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.style, 18);
    EXPECT_EQ(box.title, "ADODB.Recordset - CierraRecordset Aviso al operador!!! - 5 ");
    EXPECT_EQ(box.prompt, "Ha ocurrido el Siguiente Error (3704) Operación no permitida.");
    const std::regex line(
        R"(^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d Rutina: - CierraRecordset Mensaje Ha ocurrido el Siguiente Error \(3704\) .* Respondió : Reintentar$)");
    const std::string log = readLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    // The log holds a single line: a dd-mm-yyyy date and time, the routine, the message and the
    // answer word in Spanish, ending in CRLF.
    EXPECT_TRUE(std::regex_match(log.substr(0, log.size() - 2), line)) << log;
}

struct LogCase
{
    std::int32_t number;
    std::optional<std::string> rutina;
    int answer;
    const char *contains;
};

TEST_F(DbDllTest, ErrorLogLineTable)
{
    // With no routine, the line reads " Rutina:  Mensaje" with no "- ". An OK answer writes an
    // empty answer word.
    const LogCase cases[] = {
        {-2147467259, std::nullopt, vb::Yes,
         " Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147467259) x Respondió : Sí\r\n"},
        {5, "R", vb::Ignore, " Rutina: - R Mensaje Ha ocurrido el Siguiente Error (5) x Respondió : Ignorar\r\n"},
        {5, "R", vb::OK, " Respondió : \r\n"},
        {5, "R", vb::No, " Respondió : No\r\n"},
    };
    for (const LogCase &c : cases) {
        // The log is deleted before each case, so the check finds only that case's line.
        std::filesystem::remove(folder_ + "/KVERR.LOG");
        dialogs_->answer(c.answer);
        EXPECT_EQ(db_.TratamientoErrores(rt::Error(c.number, "x", "src"), vb::YesNo, c.rutina), c.answer);
        EXPECT_NE(readLog().find(c.contains), std::string::npos) << readLog();
    }
    EXPECT_EQ(dialogs_->last().style, vb::YesNo);
    // With no routine the title has no " - ", just the source followed by the warning text.
    EXPECT_EQ(dialogs_->shown()[0].title, "src Aviso al operador!!! - 5 ");
}

TEST_F(DbDllTest, ErrorZeroShowsAndWritesNothing)
{
    // Error number 0 returns 0 at once.
    EXPECT_EQ(db_.TratamientoErrores(rt::Error(0, "")), 0);
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/KVERR.LOG"));
}

TEST_F(DbDllTest, ErrorLogGoesWhereArchivoErroresSays)
{
    // The log path set here replaces KVERR.LOG in the program folder.
    db_.setArchivoErrores(rt::Variant(folder_ + "/otro.log"));
    EXPECT_EQ(db_.ArchivoErrores().toString(), folder_ + "/otro.log");
    dialogs_->answer(vb::Abort);
    db_.TratamientoErrores(rt::Error(7, "x"), std::nullopt, "R");
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/otro.log"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/KVERR.LOG"));

    // An unwritable log never disturbs the caller.
    db_.gLogErr = folder_ + "/no/existe/kverr.log";
    dialogs_->answer(vb::Ignore);
    EXPECT_EQ(db_.TratamientoErrores(rt::Error(7, "x"), std::nullopt, "R"), vb::Ignore);
}

TEST_F(DbDllTest, ArticleCodesBeginningWithZeroAreLookedForOnceMore)
{
    open(db_);
    auto &sent = watch(db_);
    // Worked example: as text, ' 123' < '045' < '0999', because a space sorts before '0'. So the
    // first MAX is '0999', which begins with zero. The second query leaves out codes whose trimmed
    // text begins with '0' and finds ' 123', read as 123.
    EXPECT_EQ(db_.BuscaMaximo("V_MA_ARTICULOS", "idarticulo").toDouble(), 123.0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1],
              "SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE substring(ltrim(idarticulo),1,1)<>'0'");

    // The caller's condition is extended, and the table name matches in any case.
    sent.clear();
    rt::Variant condicion("precio < 3");
    // The caller's condition is passed by pointer and is changed in place.
    EXPECT_EQ(db_.BuscaMaximo("v_ma_articulos", "idarticulo", {}, &condicion).toDouble(), 123.0);
    EXPECT_EQ(condicion.toString(), "precio < 3 and substring(ltrim(idarticulo),1,1)<>'0'");
    EXPECT_EQ(sent.size(), 2u);

    // Bounded: when every code begins with "0", the second answer stands.
    db_.EjecutaConsultaSQL("DELETE FROM V_MA_ARTICULOS WHERE idarticulo = ' 123'");
    EXPECT_EQ(db_.BuscaMaximo("V_MA_ARTICULOS", "idarticulo").toDouble(), 0.0);
}

TEST_F(DbDllTest, AggregateTextsAndReadings)
{
    open(db_);
    auto &sent = watch(db_);
    // The condition is trimmed. BuscaMinimo adds " with(nolock) " to its text, while BuscaMaximo
    // does not. The minimum of C where x=1 is 5.
    EXPECT_EQ(db_.BuscaMinimo("T", "C", {}, rt::Variant("  x=1  ")).toDouble(), 5.0);
    EXPECT_EQ(sent.back(), "SELECT MIN(C) AS MENOR FROM T  with(nolock)  WHERE x=1");

    EXPECT_EQ(db_.BuscaMaximo("T", "C").toDouble(), 30.0);
    EXPECT_EQ(sent.back(), "SELECT MAX(C) AS MAYOR FROM T");
    // No matching row: one row with NULL reads 0, and as Empty with the date kind.
    EXPECT_EQ(db_.BuscaMaximo("T", "C", {}, nullptr).type(), rt::VarType::Double);
    rt::Variant ninguna("x=99");
    EXPECT_EQ(db_.BuscaMaximo("T", "C", {}, &ninguna).toDouble(), 0.0);
    EXPECT_TRUE(db_.BuscaMaximo("T", "C", rt::Variant(std::int32_t(7)), &ninguna).isEmpty());

    // A blank condition leaves out WHERE entirely. " x=1" keeps its leading space and gives the
    // maximum 12 among the rows with x=1.
    EXPECT_EQ(db_.BuscaUltimoCodigo("T", "C", rt::Variant(std::int32_t(8)), "   ").toDouble(), 30.0);
    EXPECT_EQ(sent.back(), "SELECT MAX(C) AS MAYOR FROM T");
    EXPECT_EQ(db_.BuscaUltimoCodigo("T", "C", rt::Variant(std::int32_t(8)), " x=1").toDouble(), 12.0);
    EXPECT_EQ(sent.back(), "SELECT MAX(C) AS MAYOR FROM T WHERE  x=1");

    // The value's regional text is read up to its decimal comma.
    db_.EjecutaConsultaSQL("UPDATE V_MA_ARTICULOS SET precio = 12.5 WHERE idarticulo = '045'");
    // Worked example: the largest price is now 12.5, and it is read as 12.
    EXPECT_EQ(db_.BuscaMaximo("V_MA_ARTICULOS", "precio").toDouble(), 12.0);
}

TEST_F(DbDllTest, AggregatesRaiseToTheCaller)
{
    // Each failure raises to the caller and shows no dialog: a closed connection, an unknown
    // table, and a Null condition.
    EXPECT_THROW(db_.BuscaMinimo("T", "C"), rt::Error); // not open
    open(db_);
    EXPECT_THROW(db_.BuscaMaximo("NO_EXISTE", "C"), rt::Error);
    rt::Variant nula = rt::Variant::null();
    EXPECT_THROW(db_.BuscaMaximo("T", "C", {}, &nula), rt::Error);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(DbDllTest, CierraRecordsetClosesQuietly)
{
    open(db_);
    adodb::Recordset rs;
    // For a recordset that was never opened, closing does nothing and shows nothing.
    db_.CierraRecordset(rs); // closed: nothing happens
    EXPECT_TRUE(dialogs_->shown().empty());

    rs.open("SELECT * FROM T", db_.gCnn, adodb::CursorType::Keyset, adodb::LockType::Optimistic);
    rs["D"].setValue(rt::Variant("cambiado"));
    ASSERT_EQ(rs.editMode(), adodb::EditMode::InProgress);
    db_.CierraRecordset(rs);
    EXPECT_EQ(rs.state(), adodb::ObjectState::Closed);
    EXPECT_TRUE(dialogs_->shown().empty());
    // The edit was dropped, not saved.
    adodb::Recordset check;
    check.open("SELECT COUNT(*) FROM T WHERE D = 'cambiado'", db_.gCnn);
    EXPECT_EQ(check[0].value().toLong(), 0);
}

TEST_F(DbDllTest, SchemaChecksAndAddField)
{
    open(db_);
    // Table and field names are trimmed and matched in any letter case: " t " finds T and " c "
    // finds C.
    EXPECT_TRUE(db_.ExisteTablaDB(" t "));
    EXPECT_FALSE(db_.ExisteTablaDB("NO_EXISTE"));
    EXPECT_TRUE(db_.ExisteCampoDB("T", " c "));
    EXPECT_FALSE(db_.ExisteCampoDB("T", "NUEVO"));

    auto &sent = watch(db_);
    // VerCampoDB returns true even though the field is missing when it is not asked to add it.
    EXPECT_TRUE(db_.VerCampoDB("T", "NUEVO")); // not asked to add: nothing changes
    EXPECT_TRUE(sent.empty());
    db_.AddField("T", "NUEVO", "int", true, rt::Variant(0));
    ASSERT_EQ(sent.size(), 1u);
    // The default constraint is named DF_<table>_<field>.
    EXPECT_EQ(sent[0], "ALTER TABLE dbo.T ADD NUEVO int Null  CONSTRAINT DF_T_NUEVO DEFAULT (0)");
    EXPECT_TRUE(db_.gCnn.errors().empty());
    EXPECT_TRUE(db_.ExisteCampoDB("T", "NUEVO"));

    // When asked to add, VerCampoDB sends the ALTER with no default. For a table that does not
    // exist it returns true and sends nothing, so the count stays at 2.
    EXPECT_TRUE(db_.VerCampoDB("T", "OTRO", true, "varchar(5)", true));
    EXPECT_EQ(sent.back(), "ALTER TABLE dbo.T ADD OTRO varchar(5) Null ");
    EXPECT_TRUE(db_.ExisteCampoDB("T", "OTRO"));
    EXPECT_TRUE(db_.VerCampoDB("NO_EXISTE", "X", true, "int"));
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(DbDllTest, OracleColumnsAreTakenAsPresent)
{
    // Setting the provider on the shared instance is enough to make db_ treat any column as
    // present.
    DB_Dll::shared().gProveedor = "OraOLEDB.Oracle.1";
    EXPECT_TRUE(db_.ExisteCampoDB("CUALQUIERA", "X")); // not even asked: the connection is closed
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(DbDllTest, SchemaCheckOnAClosedConnectionGoesToTheSharedDialog)
{
    // On a closed connection the check goes through TratamientoErrores under the routine
    // "VerificaCampos". With Abort as the answer it returns false and writes the log line.
    dialogs_->answer(vb::Abort);
    EXPECT_FALSE(db_.ExisteTablaDB("T"));
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find(" - VerificaCampos Aviso al operador!!! - 5 "), std::string::npos);
    EXPECT_NE(readLog().find("Rutina: - VerificaCampos"), std::string::npos);
}

TEST_F(DbDllTest, UserTableOnTheDemoDatabase)
{
    // A demo database with 50 lines is built in its own subfolder and has ta_usuarios. A database
    // built from an empty script has no such table.
    demodb::DemoOptions options;
    options.folder = folder_ + "/demo";
    options.lines = 50;
    demodb::createDemoDatabases(options);
    db_.gServidor = "sqlite:" + options.folder;
    db_.gDBName = "DEMO";
    db_.OpenServerADODB(false, 3, {}, false, true);
    ASSERT_TRUE(db_.gOpenFlag);
    EXPECT_TRUE(db_.ExisteTablaDB("ta_usuarios"));

    createDatabase("vacia", "");
    DB_Dll vacia;
    open(vacia, "vacia");
    EXPECT_FALSE(vacia.ExisteTablaDB("ta_usuarios"));
}

} // namespace
