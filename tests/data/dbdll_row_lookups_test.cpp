// The row lookups (ExisteEnTabla, ExisteEnTablaST, DatosTabla) and the
// administrator decision that reads the user table through DatosTabla.
#include "dbdll_recovery_fixture.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"

namespace {

using dbdlltest::RecoveryTest;

// Schema each test starts from. T holds a code with leading spaces, a code with an apostrophe and
// a row with a Null name. SS_MA_CUENTAS is a view that hides the 'RESERVADA' account. TA_USUARIOS
// marks the administrator with '1', '0', 'SI' and '1.0'.
const char *const Filas = R"sql(
CREATE TABLE T (Codigo VARCHAR(10), Nombre VARCHAR(40), Fecha DATE, Importe MONEY, X INTEGER);
INSERT INTO T VALUES ('   7', 'Siete', '2024-05-12', 12, 1), ('O''Brien', 'Irlandés', '2023-01-01', 5, 2),
                     ('9', NULL, '2022-02-02', 12.5, 3);
CREATE TABLE MA_CUENTAS (IDCUENTA VARCHAR(10) PRIMARY KEY, DESCRIPCION VARCHAR(40));
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE IDCUENTA <> 'RESERVADA';
INSERT INTO MA_CUENTAS VALUES ('1000', 'Caja'), ('RESERVADA', 'Secreta');
CREATE TABLE TA_USUARIOS (NOMBRE VARCHAR(20), SISTEMA VARCHAR(10), Password VARCHAR(20), Administrador VARCHAR(5));
INSERT INTO TA_USUARIOS VALUES ('ana', 'S', 'x', '1'), ('beto', 'S', 'x', '0'), ('carla', 'S', 'x', 'SI'),
                               ('dora', 'S', 'x', '1.0');
)sql";

// Every test gets a fresh "filas" database built from Filas, so rows changed by one test never
// reach another.
class RowLookupTest : public RecoveryTest
{
protected:
    void SetUp() override
    {
        // The recovery fixture's own setup runs before the database is created.
        RecoveryTest::SetUp();
        createBaseDatabase("filas", Filas);
    }
};

// Kind codes passed as the tipo argument. In the field-type classes, 8 is text, 7 is a date and 5
// is a number.
const rt::Variant Texto(std::int32_t(8));
const rt::Variant Fecha(std::int32_t(7));
const rt::Variant Numero(std::int32_t(5));

// One lookup: its inputs, the exact statement it must send, and whether a row must be found.
struct ExisteCase
{
    std::string valor;
    std::string campo;
    rt::Variant tipo;
    std::string condicion;
    std::string sentencia;
    bool encontrada;
};

TEST_F(RowLookupTest, ExisteEnTablaBuildsItsStatementByKind)
{
    openBase(db_, "filas");
    // Text kind trims the value and doubles its apostrophes, so " 7 " matches as '7' and the
    // injected text stays inside one literal and finds nothing. Number kind 5 keeps only the
    // integer part ("12,50" sends 12), while kind 3 keeps 12.5. Kind 4 turns "abc" into 0. "
    // 12/05/2024 " is read day first and sent as '2024-05-12'. Kind 2 writes field = value
    // unquoted. A non-empty condition replaces the value test entirely.
    const ExisteCase casos[] = {
        {" 7 ", "Codigo", Texto, "", "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='7'", true},
        {"O'Brien", "Codigo", Texto, "", "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='O''Brien'",
         true},
        {"x' OR '1'='1", "Codigo", Texto, "",
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='x'' OR ''1''=''1'", false},
        {"12,50", "Importe", Numero, "", "SELECT TOP 1 * FROM T with(nolock)  WHERE Importe = 12", true},
        {"12.5", "Importe", rt::Variant(std::int32_t(3)), "",
         "SELECT TOP 1 * FROM T with(nolock)  WHERE Importe = 12.5", true},
        {"abc", "X", rt::Variant(std::int32_t(4)), "", "SELECT TOP 1 * FROM T with(nolock)  WHERE X = 0", false},
        {" 12/05/2024 ", "Fecha", Fecha, "", "SELECT TOP 1 * FROM T with(nolock)  WHERE Fecha = '2024-05-12' ", true},
        {"X + 1", "3", rt::Variant(std::int32_t(2)), "", "SELECT TOP 1 * FROM T with(nolock)  WHERE 3 = X + 1", true},
        {"ignorado", "Codigo", Texto, "X=1", "SELECT TOP 1 * FROM T with(nolock)  WHERE X=1", true},
        {"", "Codigo", Texto, " where X=2", "SELECT TOP 1 * FROM T with(nolock)   where X=2", true},
        {"", "Codigo", Texto, "X=9", "SELECT TOP 1 * FROM T with(nolock)  WHERE X=9", false},
    };
    // watch records each statement sent on db_. Clearing it before every case makes each lookup
    // prove it sends exactly one statement.
    auto &sent = watch(db_);
    for (const ExisteCase &c : casos) {
        sent.clear();
        EXPECT_EQ(db_.ExisteEnTabla("T", c.valor, c.campo, nullptr, c.tipo, c.condicion), c.encontrada) << c.valor;
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.sentencia);
    }
    // None of the cases may raise a dialog.
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RowLookupTest, AConditionThatBeginsWithWhereGetsAnotherOne)
{
    openBase(db_, "filas");
    auto &sent = watch(db_);
    // Unlike " where X=2" above, this condition gets a second WHERE, so the statement fails. Abort
    // closes the error dialog and the lookup answers false.
    dialogs_->answer(vb::Abort);
    EXPECT_FALSE(db_.ExisteEnTabla("T", "", "Codigo", nullptr, Texto, "WHERE X=1"));
    EXPECT_EQ(sent.at(0), "SELECT TOP 1 * FROM T with(nolock)  WHERE WHERE X=1");
    EXPECT_EQ(dialogs_->last().title, "Aviso al Operador");
}

TEST_F(RowLookupTest, ADateKindThatIsNoDateIsReportedAndRetryRebuilds)
{
    openBase(db_, "filas");
    // Retry rebuilds the statement, which fails the same way, and the second dialog is answered
    // with Abort. That is why two dialogs are expected.
    dialogs_->answer(vb::Retry).answer(vb::Abort);
    EXPECT_FALSE(db_.ExisteEnTabla("T", "no es fecha", "Fecha", nullptr, Fecha));
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->last().title, "Aviso al Operador");
    EXPECT_EQ(dialogs_->last().style, vb::AbortRetryIgnore + vb::Critical);
    EXPECT_EQ(dialogs_->last().prompt, "Type mismatch");
}

TEST_F(RowLookupTest, ExisteEnTablaGoesThroughTheViewsAndSTDoesNot)
{
    openBase(db_, "filas");
    // The shared object is opened as well because ExisteEnTablaST reads its connection, not db_'s.
    openBase(DB_Dll::shared(), "filas");
    auto &sent = watch(db_);
    // The lookup reads the view, which hides RESERVADA, so nothing is found. ExisteEnTablaST reads
    // the table itself, without TOP 1 or trimming.
    EXPECT_FALSE(db_.ExisteEnTabla("MA_CUENTAS", "RESERVADA", "IDCUENTA"));
    EXPECT_EQ(sent.back(),
              "SELECT TOP 1  * FROM SS_MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(IDCUENTA)) ='RESERVADA'");
    EXPECT_TRUE(db_.ExisteEnTablaST("MA_CUENTAS", "RESERVADA", "IDCUENTA"));
    EXPECT_EQ(sent.back(), "SELECT * FROM MA_CUENTAS with(nolock)   WHERE IDCUENTA ='RESERVADA'");
}

TEST_F(RowLookupTest, ExisteEnTablaSTReadsTheSharedConnection)
{
    openBase(DB_Dll::shared(), "filas");
    auto &sent = watch(db_); // this instance is not connected at all
    // No trimming here: "   7" matches the stored code and " 7" does not. "5,9" sends 5, which
    // shows truncation rather than rounding. Kind 20 writes the number unquoted.
    const ExisteCase casos[] = {
        {"   7", "Codigo", Texto, "", "SELECT * FROM T with(nolock)   WHERE Codigo ='   7'", true},
        {" 7", "Codigo", Texto, "", "SELECT * FROM T with(nolock)   WHERE Codigo =' 7'", false},
        {"12/05/2024", "Fecha", Fecha, "", "SELECT * FROM T with(nolock)   WHERE Fecha = '2024-05-12' ", true},
        {"5,9", "Importe", Numero, "", "SELECT * FROM T with(nolock)   WHERE Importe = 5", true},
        {"3", "X", rt::Variant(std::int32_t(20)), "", "SELECT * FROM T with(nolock)   WHERE X = 3", true},
        {"", "", Texto, "X=2", "SELECT * FROM T with(nolock)   WHERE X=2", true},
    };
    for (const ExisteCase &c : casos) {
        sent.clear();
        EXPECT_EQ(db_.ExisteEnTablaST("T", c.valor, c.campo, nullptr, c.tipo, c.condicion), c.encontrada) << c.valor;
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.sentencia);
    }
}

TEST_F(RowLookupTest, AHandedRecordsetStaysOpenOnTheRow)
{
    openBase(db_, "filas");
    adodb::Recordset rs;
    // A handed recordset is left open on the found row, read-only by default.
    EXPECT_TRUE(db_.ExisteEnTabla("T", "O'Brien", "Codigo", &rs));
    ASSERT_EQ(rs.state(), adodb::ObjectState::Open);
    EXPECT_EQ(rs["Nombre"].value().toString(), "Irlandés");
    EXPECT_EQ(rs.lockType(), adodb::LockType::ReadOnly);

    // Not read-only: reopened with the cursor and lock it already had, and
    // the row can be changed through it.
    adodb::Recordset editable;
    // Keyset cursor with optimistic locking. Passing false as the last argument keeps both, so the
    // row can be updated and DatosTabla reads the new name back.
    editable.open("SELECT * FROM T", db_.gCnn, adodb::CursorType::Keyset, adodb::LockType::Optimistic);
    EXPECT_TRUE(db_.ExisteEnTabla("T", "7", "Codigo", &editable, Texto, "", false));
    ASSERT_EQ(editable.state(), adodb::ObjectState::Open);
    EXPECT_EQ(editable.lockType(), adodb::LockType::Optimistic);
    editable["Nombre"].setValue(rt::Variant("SIETE"));
    editable.update();
    EXPECT_EQ(db_.DatosTabla("T", "7", "Nombre").toString(), "SIETE");

    // A miss still leaves the recordset open, positioned at BOF.
    EXPECT_FALSE(db_.ExisteEnTabla("T", "nada", "Codigo", &rs));
    EXPECT_EQ(rs.state(), adodb::ObjectState::Open);
    EXPECT_TRUE(rs.bof());
}

// One DatosTabla call reading Nombre: its key, kind, condition, trim choice, the expected
// statement and the expected text.
struct DatosCase
{
    std::string valor;
    std::string campo;
    rt::Variant tipo;
    std::string condicion;
    bool usaTrim;
    std::string sentencia;
    std::string resultado;
};

TEST_F(RowLookupTest, DatosTablaBuildsItsStatementAndAnswersText)
{
    openBase(db_, "filas");
    // usaTrim false compares the value untrimmed. A condition is appended after " AND " as
    // written, but a blank one is dropped. O'Brien has X=2, so X=1 finds no row and reads "". The
    // Null name reads "". An unknown kind like "otro" writes the value unquoted.
    const DatosCase casos[] = {
        {" 7 ", "Codigo", Texto, "", true, "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='7' ",
         "Siete"},
        {"   7", "Codigo", Texto, "", false, "SELECT TOP 1 * FROM T with(nolock)  WHERE Codigo ='   7' ", "Siete"},
        {"O'Brien", "Codigo", Texto, " X=2 ", true,
         "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='O''Brien'  AND  X=2 ", "Irlandés"},
        {"O'Brien", "Codigo", Texto, "X=1", true,
         "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='O''Brien'  AND X=1", ""},
        {"01/01/2023", "Fecha", Fecha, "  ", true, "SELECT TOP 1 * FROM T with(nolock)  WHERE Fecha = '2023-01-01' ",
         "Irlandés"},
        {"3abc", "X", Numero, "", true, "SELECT TOP 1 * FROM T with(nolock)  WHERE X = 3", ""}, // Null reads ""
        {"2", "X", rt::Variant("otro"), "", true, "SELECT TOP 1 * FROM T with(nolock)  WHERE X = 2", "Irlandés"},
        {"nadie", "Codigo", Texto, "", true, "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='nadie' ",
         ""},
    };
    auto &sent = watch(db_);
    for (const DatosCase &c : casos) {
        sent.clear();
        const rt::Variant r = db_.DatosTabla("T", c.valor, "Nombre", c.campo, c.tipo, c.condicion, c.usaTrim);
        // Whenever a statement runs, the answer is text, even when no row or a Null matched, never
        // Empty.
        EXPECT_FALSE(r.isEmpty()) << c.valor;
        EXPECT_EQ(r.toString(), c.resultado) << c.valor;
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.sentencia);
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RowLookupTest, DatosTablaTakesTheApostropheKindAsText)
{
    openBase(db_, "filas");
    // tipo is taken by reference: the apostrophe kind is rewritten to the text code 8, and the
    // lookup quotes the value.
    rt::Variant tipo("'");
    EXPECT_EQ(db_.DatosTabla("T", "7", "Nombre", "Codigo", tipo).toString(), "Siete");
    EXPECT_TRUE(tipo.isNumeric());
    EXPECT_EQ(tipo.toLong(), 8);
}

TEST_F(RowLookupTest, DatosTablaShowsAMissingColumnUnlessItIgnoresErrors)
{
    openBase(db_, "filas");
    dialogs_->answer(vb::Abort);
    // A missing column yields Empty plus one critical dialog carrying the data layer's message.
    const rt::Variant r = db_.DatosTabla("T", "7", "NoExiste");
    EXPECT_TRUE(r.isEmpty());
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().title, "Aviso al Operador");
    EXPECT_EQ(dialogs_->last().style, vb::AbortRetryIgnore + vb::Critical);
    // The data layer's own description of a field the row does not have.
    EXPECT_EQ(dialogs_->last().prompt,
              "Item cannot be found in the collection corresponding to the requested name or ordinal.");

    // With the last argument true, the same error gives an empty string and no new dialog.
    const rt::Variant ignorado = db_.DatosTabla("T", "7", "NoExiste", "Codigo", Texto, "", true, true);
    EXPECT_TRUE(ignorado.isString());
    EXPECT_EQ(ignorado.toString(), "");
    EXPECT_EQ(dialogs_->shown().size(), 1u);
}

TEST_F(RowLookupTest, DatosTablaWithoutAConnectionAnswersEmpty)
{
    DB_Dll db;
    db.gConnString = "Provider=Desconocido.1;Data Source=x";
    dialogs_->answer(vb::Abort).answer(vb::Abort); // the connection check, then the query
    // Empty comes back when the connection could not open, and the open flag stays false.
    EXPECT_TRUE(db.DatosTabla("T", "7", "Nombre").isEmpty());
    EXPECT_FALSE(db.gOpenFlag);
}

// One login: the user name, the administrator flag before opening, and the flag expected after.
struct AdminCase
{
    std::string usuario;
    bool antes;
    bool esperado;
};

TEST_F(RowLookupTest, TheUserTableDecidesTheAdministrator)
{
    // ana ('1') and dora ('1.0') are administrators; beto ('0') and carla ('SI') are not. " ana "
    // still matches ana. nadie has no row, which clears a flag that was true.
    const AdminCase casos[] = {
        {"ana", false, true},   {" ana ", false, true}, {"beto", true, false},
        {"carla", true, false}, {"dora", false, true},  {"nadie", true, false},
    };
    DB_Dll &compartido = DB_Dll::shared();
    for (const AdminCase &c : casos) {
        data::loginValues().gUsuarioLogeado = c.usuario;
        // A new connection makes each pass really open the database and run the user check again.
        compartido.gCnn = adodb::Connection();
        compartido.gEsAdmin = c.antes;
        compartido.gServidor = "sqlite:" + base_;
        compartido.gDBName = compartido.gUsuario = compartido.gUserPassWord = "filas";
        compartido.OpenServerADODB();
        ASSERT_TRUE(compartido.gOpenFlag);
        EXPECT_EQ(compartido.gEsAdmin, c.esperado) << c.usuario;
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(RowLookupTest, WithoutAUserTableTheFlagStaysAndSilentOpeningsMakeAdministrators)
{
    DB_Dll &compartido = DB_Dll::shared();
    compartido.gServidor = "sqlite:" + base_;
    compartido.gDBName = compartido.gUsuario = compartido.gUserPassWord = "prueba";
    // The "prueba" database has no user table, so opening leaves whatever flag was set before.
    for (bool antes : {true, false}) {
        compartido.gCnn = adodb::Connection();
        compartido.gEsAdmin = antes;
        compartido.OpenServerADODB();
        EXPECT_EQ(compartido.gEsAdmin, antes);
    }

    // The statistics connection asks the shared object's database: it has
    // the user table now, and a silent opening makes its user an administrator.
    compartido.gCnn = adodb::Connection();
    compartido.gDBName = compartido.gUsuario = compartido.gUserPassWord = "filas";
    data::loginValues().gUsuarioLogeado = "beto";
    compartido.OpenServerADODB();
    EXPECT_FALSE(compartido.gEsAdmin);
    DB_Dll estadisticas;
    estadisticas.gServidor = "sqlite:" + base_;
    estadisticas.gDBName = estadisticas.gUsuario = estadisticas.gUserPassWord = "prueba";
    // Opened with the fourth argument true and the fifth false. It reaches "prueba", yet it
    // becomes an administrator even though the shared object's user beto is not one.
    estadisticas.OpenServerADODB(false, 3, {}, true, false);
    EXPECT_TRUE(estadisticas.gEsAdmin);
    // Without the user check every opening makes an administrator.
    DB_Dll otra;
    otra.gServidor = "sqlite:" + base_;
    otra.gDBName = otra.gUsuario = otra.gUserPassWord = "prueba";
    // Fifth argument true and fourth false: administrator as well.
    otra.OpenServerADODB(false, 3, {}, false, true);
    EXPECT_TRUE(otra.gEsAdmin);
    EXPECT_TRUE(dialogs_->shown().empty());
}

} // namespace
