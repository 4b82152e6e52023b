// Statements and queries through the data-access object: the restricted
// views, the "@Admin_" marker, and what a failing statement leaves behind.
#include "dbdll_fixture.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"

namespace {

using dbdlltest::DbDllTest;

struct ViewCase
{
    const char *sql;
    bool confidencialidad;
    const char *esperado;
};

TEST(DbDllViews, NonAdministratorReadsTheRestrictedViews)
{
    const ViewCase cases[] = {
        {"SELECT * FROM MA_CUENTAS WHERE X=1", false, "SELECT * FROM SS_MA_CUENTAS WHERE X=1"},
        {"select * from ma_cuentas where x=1", false, "select * from SS_MA_CUENTAS where x=1"},
        // Each written form, the brace only for the accounts table.
        {"SELECT MA_CUENTAS.X FROM(MA_CUENTAS JOIN V_TA_CAJAS ON 1=1),MA_CUENTAS.Y {MA_CUENTAS.Z}", false,
         "SELECT SS_MA_CUENTAS.X FROM(SS_MA_CUENTAS JOIN SS_V_TA_CAJAS ON 1=1),SS_MA_CUENTAS.Y {SS_MA_CUENTAS.Z}"},
        {"SELECT a FROM (V_TA_CAJAS.X) {V_TA_CAJAS.Y}", false, "SELECT a FROM (SS_V_TA_CAJAS.X) {V_TA_CAJAS.Y}"},
        // A literal holding the marker lifts nothing and is kept as written.
        {"SELECT * FROM MA_CUENTAS WHERE D='@admin_ MA_CUENTAS '", false,
         "SELECT * FROM SS_MA_CUENTAS WHERE D='@admin_ MA_CUENTAS '"},
        {"SELECT * FROM MA_CUENTAS WHERE D=N'x''@Admin_y'", false,
         "SELECT * FROM SS_MA_CUENTAS WHERE D=N'x''@Admin_y'"},
        // A marker before the name keeps the table, and a marker anywhere keeps it throughout.
        {"SELECT * FROM @admin_MA_CUENTAS WHERE X=1", false, "SELECT * FROM MA_CUENTAS WHERE X=1"},
        {"SELECT * FROM MA_CUENTAS A JOIN (MA_CUENTAS B) ON 1=1 JOIN @Admin_T ON 1=1", false,
         "SELECT * FROM MA_CUENTAS A JOIN (MA_CUENTAS B) ON 1=1 JOIN T ON 1=1"},
        // The journal while the setting is off: no view at all.
        {"SELECT * FROM MV_ASIENTOS , MA_CUENTAS WHERE 1=1 AND @Admin_X=1", false,
         "SELECT * FROM MV_ASIENTOS , MA_CUENTAS WHERE 1=1 AND X=1"},
        {"SELECT * FROM MV_ASIENTOS , MA_CUENTAS WHERE 1=1", true,
         "SELECT * FROM SS_MV_ASIENTOS , SS_MA_CUENTAS WHERE 1=1"},
        // The journal named only inside a value does not switch the views off.
        {"SELECT * FROM MA_CUENTAS WHERE D='MV_ASIENTOS'", false, "SELECT * FROM SS_MA_CUENTAS WHERE D='MV_ASIENTOS'"},
        // A name at the end has no recognised form.
        {"SELECT * FROM V_TA_CAJAS", false, "SELECT * FROM V_TA_CAJAS"},
        {"SELECT * FROM V_TA_DEPOSITO WHERE 1=1 UNION SELECT * FROM V_TA_FAMILIAS WHERE 1=1", false,
         "SELECT * FROM SS_V_TA_DEPOSITO WHERE 1=1 UNION SELECT * FROM SS_V_TA_FAMILIAS WHERE 1=1"},
        {"SELECT * FROM AC_CUENTASDIARIO_CCOSTO X, AC_CUENTASDIARIO Y", false,
         "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO X, SS_AC_CUENTASDIARIO Y"},
        // A comment's apostrophe is not a literal.
        {"SELECT * FROM MA_CUENTAS -- it's\nWHERE D='a'", false, "SELECT * FROM SS_MA_CUENTAS -- it's\nWHERE D='a'"},
    };
    DB_Dll db;
    for (const ViewCase &c : cases) {
        data::loginValues().gSSConfidencialidad = c.confidencialidad;
        EXPECT_EQ(db.SS_TSinonimos(c.sql), c.esperado) << c.sql;
    }
    data::loginValues().gSSConfidencialidad = false;
}

TEST(DbDllViews, AdministratorOnlyLosesMarkers)
{
    DB_Dll db;
    db.gEsAdmin = true;
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM MA_CUENTAS WHERE @ADMIN_X='@Admin_'"),
              "SELECT * FROM MA_CUENTAS WHERE X='@Admin_'");
}

TEST(DbDllViews, FiltraSentenciaDropsWhatOracleCannotRun)
{
    DB_Dll db;
    const char *dropped[] = {"set nocount on; SELECT 1", "IF NOT EXISTS (SELECT 1) SELECT 2"};
    for (const char *text : dropped) {
        std::string sql = text;
        EXPECT_EQ(db.FiltraSentencia(sql), "");
        EXPECT_EQ(sql, "");
    }
    std::string kept = "UPDATE T SET D='set nocount'";
    EXPECT_EQ(db.FiltraSentencia(kept), "UPDATE T SET D='set nocount'");
}

TEST_F(DbDllTest, AbrirRecordsetSendsTheViewAndReadsIt)
{
    open(db_);
    auto &sent = watch(db_);
    std::string sql = "SELECT * FROM MA_CUENTAS WHERE X=1";
    adodb::Recordset rs;
    db_.AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, "SELECT * FROM SS_MA_CUENTAS WHERE X=1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], sql);
    ASSERT_EQ(rs.state(), adodb::ObjectState::Open);
    EXPECT_EQ(rs.recordCount(), 1); // the reserved account stays hidden
    EXPECT_EQ(rs.cursorLocation(), adodb::CursorLocation::Client);

    // A literal holding the marker lifts nothing and stays as written.
    sql = "SELECT * FROM MA_CUENTAS WHERE DESCRIPCION<>'@admin_'";
    db_.AbrirRecordset(sql, rs);
    EXPECT_EQ(sent.back(), "SELECT * FROM SS_MA_CUENTAS WHERE DESCRIPCION<>'@admin_'");
    EXPECT_EQ(rs.recordCount(), 2);

    // Opening again on an open recordset closes it first.
    db_.gEsAdmin = true;
    db_.AbrirRecordset("SELECT * FROM MA_CUENTAS WHERE X=1", rs);
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(sent.back(), "SELECT * FROM MA_CUENTAS WHERE X=1");
}

TEST_F(DbDllTest, AbrirRecordsetOnAConnectionThatCannotOpenReportsIt)
{
    // Not a lost connection (no such provider): the connection check reports
    // it and the query reports that there is no connection.
    db_.gConnString = "Provider=Desconocido.1;Data Source=x";
    dialogs_->answer(vb::Abort).answer(vb::Abort);
    adodb::Recordset rs;
    db_.AbrirRecordset("SELECT * FROM T", rs);
    EXPECT_EQ(rs.state(), adodb::ObjectState::Closed);
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_NE(dialogs_->shown()[0].title.find("AsegurarConexion"), std::string::npos);
    EXPECT_NE(dialogs_->last().prompt.find("(-2147221503) No hay conexión con la base de datos."), std::string::npos)
        << dialogs_->last().prompt;
    EXPECT_NE(dialogs_->last().title.find("AbrirRecordset"), std::string::npos);
}

TEST_F(DbDllTest, AbrirRecordsetIgnoreGoesOnAndRetryRunsAgain)
{
    open(db_);
    db_.gEsAdmin = true;
    adodb::Recordset rs;
    dialogs_->answer(vb::Retry).answer(vb::Ignore);
    db_.AbrirRecordset("SELECT * FROM NO_EXISTE", rs);
    EXPECT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(rs.state(), adodb::ObjectState::Closed);
}

TEST_F(DbDllTest, StatementsLoseMarkersButKeepTheirTables)
{
    open(db_);
    auto &sent = watch(db_);
    std::string sql = "UPDATE @Admin_MV_ASIENTOS SET IDCUENTA='@Admin_' WHERE ID=1";
    long afectados = -1;
    db_.EjecutaConsultaSQL(sql, &afectados);
    EXPECT_EQ(sql, "UPDATE MV_ASIENTOS SET IDCUENTA='@Admin_' WHERE ID=1");
    EXPECT_EQ(afectados, 1);
    EXPECT_TRUE(db_.gCnn.errors().empty());

    std::string update = "UPDATE MV_ASIENTOS SET IMPORTE = 1 WHERE ID=2";
    db_.EjecutaConsultaSQL(update, &afectados);
    EXPECT_EQ(update, "UPDATE MV_ASIENTOS SET IMPORTE = 1 WHERE ID=2");
    EXPECT_EQ(afectados, 1); // the reserved row is reached: the table, not its view
    EXPECT_EQ(sent.back(), update);

    // A statement that returns rows hands them over.
    adodb::Recordset rs;
    db_.EjecutaConsultaSQL("SELECT IMPORTE FROM @Admin_MV_ASIENTOS WHERE ID=2", nullptr, &rs);
    ASSERT_EQ(rs.state(), adodb::ObjectState::Open);
    EXPECT_EQ(rs["IMPORTE"].value().toDouble(), 1.0);
}

struct MarkerCase
{
    const char *sql, *esperado;
};

TEST(DbDllMarker, OnlyCreateAndDropBatchesMoveToTheViews)
{
    // The marker step is seen through what a closed connection is asked to run.
    const MarkerCase cases[] = {
        {"CREATE TABLE #T (A INT) INSERT INTO #T SELECT A FROM MA_CUENTAS WHERE 1=1 DROP TABLE #T",
         "CREATE TABLE #T (A INT) INSERT INTO #T SELECT A FROM SS_MA_CUENTAS WHERE 1=1 DROP TABLE #T"},
        {"CREATE TABLE #T (A INT) DELETE FROM #T WHERE A IN (SELECT A FROM MA_CUENTAS WHERE 1=1) DROP TABLE #T",
         "CREATE TABLE #T (A INT) DELETE FROM #T WHERE A IN (SELECT A FROM MA_CUENTAS WHERE 1=1) DROP TABLE #T"},
        {"CREATE TABLE #T (A INT) SELECT * FROM MA_CUENTAS , @admin_X DROP TABLE #T",
         "CREATE TABLE #T (A INT) SELECT * FROM MA_CUENTAS , X DROP TABLE #T"},
        // Words inside values do not classify the statement.
        {"INSERT INTO T (D) VALUES ('CREATE DROP') SELECT * FROM MA_CUENTAS WHERE 1=1",
         "INSERT INTO T (D) VALUES ('CREATE DROP') SELECT * FROM MA_CUENTAS WHERE 1=1"},
        // A longer word counts.
        {"CREATED DROPPED SELECT * FROM MA_CUENTAS WHERE 1=1", "CREATED DROPPED SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
    };
    ui::ScopedScriptedDialogs dialogs;
    DB_Dll db;
    for (const MarkerCase &c : cases) {
        std::string sql = c.sql;
        db.EjecutaConsultaSQL(sql);
        EXPECT_EQ(sql, c.esperado) << c.sql;
    }
}

TEST_F(DbDllTest, DuplicateKeyReturnsWithItsNativeNumberInTheList)
{
    open(db_);
    db_.EjecutaConsultaSQL("INSERT INTO MA_CUENTAS (IDCUENTA) VALUES ('1000')");
    ASSERT_EQ(db_.gCnn.errors().count(), 1);
    EXPECT_EQ(db_.gCnn.errors().item(0).nativeError(), 2627);
    EXPECT_TRUE(dialogs_->shown().empty());

    // A truncation that stopped the statement stays: nothing was written.
    db_.EjecutaConsultaSQL("INSERT INTO MV_ASIENTOS (ID, DETALLE) VALUES (9, 'demasiado largo')");
    ASSERT_EQ(db_.gCnn.errors().count(), 1);
    EXPECT_EQ(db_.gCnn.errors().item(0).nativeError(), 8152);
    EXPECT_TRUE(dialogs_->shown().empty());
    db_.EjecutaConsultaSQL("INSERT INTO MV_ASIENTOS (ID, DETALLE) SELECT 9 AS TRANSITO, 'demasiado largo'");
    ASSERT_EQ(db_.gCnn.errors().count(), 1);
    EXPECT_EQ(db_.gCnn.errors().item(0).nativeError(), 8152);
}

TEST_F(DbDllTest, StatementOnAClosedConnectionLeavesItsError)
{
    db_.EjecutaConsultaSQL("DELETE FROM T");
    ASSERT_EQ(db_.gCnn.errors().count(), 1);
    EXPECT_EQ(db_.gCnn.errors().item(0).number(), 3709);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(DbDllTest, HandlersReadTheirOwnInstance)
{
    // The shared object holds a failure; this instance's statement succeeds and is judged by its own list.
    open(DB_Dll::shared());
    DB_Dll::shared().EjecutaConsultaSQL("INSERT INTO MA_CUENTAS (IDCUENTA) VALUES ('1000')");
    ASSERT_EQ(DB_Dll::shared().gCnn.errors().count(), 1);
    open(db_);
    db_.EjecutaConsultaSQL("INSERT INTO MA_CUENTAS (IDCUENTA) VALUES ('1000')");
    ASSERT_EQ(db_.gCnn.errors().count(), 1);
    db_.EjecutaConsultaSQL("INSERT INTO MV_ASIENTOS (ID, DETALLE) VALUES (9, 'corto')");
    EXPECT_TRUE(db_.gCnn.errors().empty());
    EXPECT_EQ(DB_Dll::shared().gCnn.errors().count(), 1);
}

TEST_F(DbDllTest, LoudTwinShowsUnusualFailuresOnly)
{
    // A connection that cannot be opened (no such provider): the connection
    // check reports it, then the statement is not sent.
    db_.gConnString = "Provider=Desconocido.1;Data Source=x";
    std::string sql = "DELETE FROM T";
    dialogs_->answer(vb::Abort).answer(vb::OK);
    db_.EjecutaConsultaRSQL(sql);
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->last().prompt, "No hay conexión con el servidor. Intentá de nuevo en unos segundos.");
    EXPECT_EQ(dialogs_->last().style, 48);
    EXPECT_EQ(db_.gCnn.errors().count(), 1);

    open(db_);
    std::string dup = "INSERT INTO MA_CUENTAS (IDCUENTA) VALUES ('1000')";
    db_.EjecutaConsultaRSQL(dup);
    EXPECT_EQ(dialogs_->shown().size(), 2u); // a key violation is the caller's to read
    std::string largo = "INSERT INTO MV_ASIENTOS (ID, DETALLE) VALUES (9, 'demasiado largo')";
    dialogs_->answer(vb::OK);
    db_.EjecutaConsultaRSQL(largo);
    ASSERT_EQ(dialogs_->shown().size(), 3u);
    EXPECT_EQ(dialogs_->last().title, "Aviso al operador!!!");
    EXPECT_EQ(dialogs_->last().style, 16);
}

} // namespace
