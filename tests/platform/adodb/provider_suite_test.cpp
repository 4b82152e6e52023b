// The same cases on both providers: SQLite directly, and SQLite through its
// ODBC driver, so that the ODBC path the SQL Server installations take is
// real code under test.
#include "test_database.h"

#include "platform/adodb/command.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace adodb::test {
namespace {

// Provider policy for the typed suite; it is always available and opens the test database directly
// through SQLite. The fixture uses only available() and text().
struct SqliteProvider
{
    static bool available() { return true; }
    static std::string text(const TestDatabase &db) { return db.sqliteText(); }
};

struct OdbcProvider
{
    // Available only when prepareOdbc() reports true; when it is false, SetUp skips every test for
    // this type instead of failing it.
    static bool available() { return prepareOdbc(); }
    static std::string text(const TestDatabase &db) { return db.odbcText(); }
};

// Each test gets a new database built from SalesSchema and a connection opened on it with P's
// text, and the typed suite runs every test body once per provider type.
template <class P> class ProviderSuite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here stops the test body from running, and cn is then never opened.
        if (!P::available())
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        // Several tests later call open() with no argument and expect this same text to be used
        // again.
        cn.open(P::text(db));
    }

    long count(const std::string &sql)
    {
        // Reads the first field of the first row as a long, so it suits single-value queries such
        // as COUNT(*).
        Recordset rs = cn.execute(sql);
        return rs[0].value().toLong();
    }

    // The error a call raises, with the connection's error list kept for inspection.
    template <class F> rt::Error errorOf(F &&f)
    {
        try {
            // Only rt::Error is caught and returned by value, so any other exception passes
            // through and fails the test.
            f();
        } catch (const rt::Error &e) {
            return e;
        }
        // When f returns normally, this records a nonfatal failure and returns an error numbered
        // 0, so the caller's check on number() fails as well.
        ADD_FAILURE() << "no error raised";
        return rt::Error(0, "");
    }

    // db is declared before cn, so cn is destroyed first and db is destroyed after it.
    TestDatabase db{SalesSchema};
    Connection cn;
};

using Providers = ::testing::Types<SqliteProvider, OdbcProvider>;
class ProviderNames
{
public:
    // Gives the typed tests readable suffixes instead of indices. Any type other than
    // SqliteProvider is named ODBC.
    template <class T> static std::string GetName(int) { return std::is_same_v<T, SqliteProvider> ? "SQLite" : "ODBC"; }
};
TYPED_TEST_SUITE(ProviderSuite, Providers, ProviderNames);

TYPED_TEST(ProviderSuite, OpenAndCloseFollowTheObjectStates)
{
    Connection &cn = this->cn;
    EXPECT_EQ(cn.state(), ObjectState::Open);
    // Both providers report the SQLite dialect, because the ODBC driver also sits on SQLite.
    EXPECT_EQ(cn.dialect(), Dialect::SQLite);
    EXPECT_EQ(this->errorOf([&] { cn.open(TypeParam::text(this->db)); }).number(), errnum::ObjectOpen);
    cn.close();
    EXPECT_EQ(cn.state(), ObjectState::Closed);
    // A second close is an error (ObjectClosed), not a silent no-op.
    EXPECT_EQ(this->errorOf([&] { cn.close(); }).number(), errnum::ObjectClosed);
    EXPECT_EQ(this->errorOf([&] { cn.execute("SELECT 1"); }).number(), errnum::ConnectionUnusable);
    // The text it was opened with opens it again.
    cn.open();
    // The three clientes rows the schema starts with are read again through the reopened
    // connection.
    EXPECT_EQ(this->count("SELECT COUNT(*) FROM clientes"), 3);
}

TYPED_TEST(ProviderSuite, ExecuteReportsRecordsAffected)
{
    long affected = 0;
    this->cn.execute("INSERT INTO notas (texto, orden) VALUES ('uno', 1)", &affected);
    EXPECT_EQ(affected, 1);
    // No count is asked for here, but this row leaves two rows in notas, so the update below
    // reports 2.
    this->cn.execute("INSERT INTO notas (texto, orden) VALUES ('dos', 2)");
    this->cn.execute("UPDATE notas SET orden = orden + 10", &affected);
    EXPECT_EQ(affected, 2);
    this->cn.execute("DELETE FROM notas WHERE orden = 999", &affected);
    // affected held 2 before this call and must now read 0, which shows a delete that matches
    // nothing still overwrites it.
    EXPECT_EQ(affected, 0);
    Recordset none = this->cn.execute("DELETE FROM notas", &affected);
    EXPECT_EQ(affected, 2);
    // A statement that returns no rows yields a recordset that is already closed.
    EXPECT_EQ(none.state(), ObjectState::Closed);
}

TYPED_TEST(ProviderSuite, TransactionsCommitAndRollBack)
{
    Connection &cn = this->cn;
    // The first begin on the connection returns 1.
    EXPECT_EQ(cn.beginTrans(), 1);
    cn.execute("INSERT INTO notas (texto) VALUES ('descartada')");
    cn.rollbackTrans();
    // A count of 0 proves the rolled-back insert left nothing behind.
    EXPECT_EQ(this->count("SELECT COUNT(*) FROM notas"), 0);

    cn.beginTrans();
    cn.execute("INSERT INTO notas (texto) VALUES ('guardada')");
    cn.commitTrans();
    EXPECT_EQ(this->count("SELECT COUNT(*) FROM notas"), 1);

    // The commit above ended the transaction, so a second commit raises NoTransaction.
    EXPECT_EQ(this->errorOf([&] { cn.commitTrans(); }).number(), errnum::NoTransaction);
    // A second connection sees what the first committed.
    Connection other;
    other.open(TypeParam::text(this->db));
    Recordset rs = other.execute("SELECT texto FROM notas");
    // notas holds a single row at this point, so the first row must be the committed one.
    EXPECT_EQ(rs["texto"].value().toString(), "guardada");
}

TYPED_TEST(ProviderSuite, TenThousandRowsInsertedInOneTransaction)
{
    Command cmd;
    cmd.setActiveConnection(this->cn);
    // The two ? placeholders take the two appended parameters in the order they were appended.
    cmd.setCommandText("INSERT INTO notas (texto, orden) VALUES (?, ?)");
    cmd.parameters().append(cmd.createParameter("texto", DataType::VarChar, ParameterDirection::Input, 30));
    cmd.parameters().append(cmd.createParameter("orden", DataType::Integer));
    this->cn.beginTrans();
    for (int i = 0; i < 10000; ++i) {
        cmd.parameters()[0].setValue("nota " + std::to_string(i));
        // Parameter lookup by name ignores case, so "ORDEN" finds the parameter created as
        // "orden".
        cmd.parameters()["ORDEN"].setValue(i);
        long affected = 0;
        cmd.execute(&affected);
        // Because this is an ASSERT, the first bad count ends the test instead of reporting up to
        // 10000 failures.
        ASSERT_EQ(affected, 1);
    }
    this->cn.commitTrans();
    EXPECT_EQ(this->count("SELECT COUNT(*) FROM notas"), 10000);
    Recordset rs = this->cn.execute("SELECT texto FROM notas WHERE orden = 9999");
    // The row with orden 9999 comes from the last pass of the loop, i = 9999.
    EXPECT_EQ(rs["texto"].value().toString(), "nota 9999");
}

TYPED_TEST(ProviderSuite, OpenSchemaListsTablesViewsAndColumns)
{
    Recordset tables = this->cn.openSchema(SchemaEnum::Tables);
    std::map<std::string, std::string> kinds;
    // Names are gathered into a map, so the order the provider lists tables in is never relied on.
    for (; !tables.eof(); tables.moveNext())
        kinds[tables["TABLE_NAME"].value().toString()] = tables["TABLE_TYPE"].value().toString();
    EXPECT_EQ(kinds["clientes"], "TABLE");
    EXPECT_EQ(kinds["facturas"], "TABLE");
    EXPECT_EQ(kinds["v_clientes"], "VIEW");

    // Restricted to one table named in another letter case.
    Recordset cols = this->cn.openSchema(
        SchemaEnum::Columns, {rt::Variant(this->db.name()), rt::Variant(), rt::Variant("CLIENTES"), rt::Variant()});
    // One entry per column of clientes, in the order the schema rows must arrive. maxLength is
    // null where no character length may be reported.
    struct Expected
    {
        const char *name;
        DataType type;
        rt::Variant maxLength;
    };
    const Expected expected[] = {
        {"codigo", DataType::Integer, rt::Variant::null()},  {"nombre", DataType::VarChar, rt::Variant(20)},
        {"saldo", DataType::Currency, rt::Variant::null()},  {"alta", DataType::DBTimeStamp, rt::Variant::null()},
        {"activo", DataType::Boolean, rt::Variant::null()},  {"tasa", DataType::Double, rt::Variant::null()},
        {"importe", DataType::Numeric, rt::Variant::null()},
    };
    for (const Expected &e : expected) {
        ASSERT_FALSE(cols.eof()) << e.name;
        EXPECT_EQ(cols["COLUMN_NAME"].value().toString(), e.name);
        // DATA_TYPE is compared with the integer value of the DataType enumerator.
        EXPECT_EQ(cols["DATA_TYPE"].value().toLong(), static_cast<int>(e.type)) << e.name;
        // Null-ness is compared first, and the length only for non-null entries; nombre, for
        // example, must report 20.
        EXPECT_EQ(cols["CHARACTER_MAXIMUM_LENGTH"].value().isNull(), e.maxLength.isNull()) << e.name;
        if (!e.maxLength.isNull()) {
            EXPECT_EQ(cols["CHARACTER_MAXIMUM_LENGTH"].value().toLong(), e.maxLength.toLong());
        }
        cols.moveNext();
    }
    // Exactly seven column rows must arrive; an eighth row fails here.
    EXPECT_TRUE(cols.eof());
}

TYPED_TEST(ProviderSuite, FieldsAnswerByNameInAnyCaseWithTheirTypes)
{
    Recordset rs;
    rs.open("SELECT * FROM clientes ORDER BY codigo", this->cn, CursorType::Static, LockType::ReadOnly);
    Fields &f = rs.fields();
    // Addresses are compared, so every spelling of a name must return a reference to the one Field
    // object.
    EXPECT_EQ(&f["NOMBRE"], &f["nombre"]);
    EXPECT_EQ(&f["Nombre"], &f[1]);
    EXPECT_EQ(rs["NOMBRE"].value().toString(), "Almacén Norte");
    // Just evaluating the lookup of an unknown name raises ItemNotFound.
    EXPECT_EQ(this->errorOf([&] { rs["no_existe"]; }).number(), errnum::ItemNotFound);

    struct Case
    {
        const char *name;
        DataType type;
        long definedSize;
        rt::VarType valueType;
    };
    // importe is declared Numeric but its value is expected as a Currency variant, with a defined
    // size of 19.
    const Case cases[] = {
        {"codigo", DataType::Integer, 4, rt::VarType::Long},
        {"nombre", DataType::VarChar, 20, rt::VarType::String},
        {"saldo", DataType::Currency, 8, rt::VarType::Currency},
        {"alta", DataType::DBTimeStamp, 16, rt::VarType::Date},
        {"activo", DataType::Boolean, 2, rt::VarType::Boolean},
        {"tasa", DataType::Double, 8, rt::VarType::Double},
        {"importe", DataType::Numeric, 19, rt::VarType::Currency},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rs[c.name].type(), c.type) << c.name;
        EXPECT_EQ(rs[c.name].definedSize(), c.definedSize) << c.name;
        EXPECT_EQ(rs[c.name].value().type(), c.valueType) << c.name;
    }
    EXPECT_EQ(rs["saldo"].value().toCurrency(), rt::Currency::parse("1500.25"));
    EXPECT_EQ(rs["alta"].value().toDate().toIso(), "2023-04-05 10:30:00");
    // 13 is the length of "Almacén Norte" counted in characters.
    EXPECT_EQ(rs["nombre"].actualSize(), 13);
    rs.moveLast();
    // The last row by codigo has null saldo and alta, and both must read back as null variants.
    EXPECT_TRUE(rs["saldo"].value().isNull());
    EXPECT_TRUE(rs["alta"].value().isNull());
}

TYPED_TEST(ProviderSuite, AddNewUpdateAndDeleteWriteThroughTheTable)
{
    Recordset rs;
    // doble is computed from saldo, and the WHERE clause leaves rows 2 and 3 in the recordset
    // before the add.
    rs.open("SELECT codigo, nombre, saldo, alta, saldo * 2 AS doble FROM clientes WHERE codigo > 1", this->cn,
            CursorType::Keyset, LockType::Optimistic);
    rs.addNew();
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    rs["codigo"] = 7;
    rs["nombre"] = "Nuevo";
    rs["saldo"] = rt::Currency::parse("10.5");
    rs["alta"] = rt::DateTime::fromYmd(2024, 2, 29);
    rs.update();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(rs["nombre"].value().toString(), "Nuevo");
    // 3 is the two rows with codigo > 1 plus the one just added.
    EXPECT_EQ(rs.recordCount(), 3);

    // Edit the first row: moving on saves the pending edit.
    rs.moveFirst();
    // This is an ASSERT so that the edits below are certain to target codigo 2.
    ASSERT_EQ(rs["codigo"].value().toLong(), 2);
    rs["nombre"] = "Bazar Sur Renovado";
    // originalValue keeps the value read from the table while the new one is still pending.
    EXPECT_EQ(rs["nombre"].originalValue().toString(), "Bazar Sur");
    rs.moveNext();
    // A computed column is not the table's to write.
    EXPECT_EQ(this->errorOf([&] {
                      // The assignment is accepted, and only update() raises NotUpdatable. The
                      // cancelUpdate below discards that pending edit before the delete.
                      rs["doble"] = 1;
                      rs.update();
                  })
                  .number(),
              errnum::NotUpdatable);
    rs.cancelUpdate();
    rs.deleteRecord();
    // After the delete the recordset is not at eof, since the added row still follows.
    EXPECT_FALSE(rs.eof());
    rs.moveNext();
    rs.close();

    Recordset check;
    check.open("SELECT codigo, nombre, saldo, alta FROM clientes ORDER BY codigo", this->cn, CursorType::Static);
    std::vector<std::string> names;
    for (; !check.eof(); check.moveNext())
        names.push_back(check["nombre"].value().toString());
    // Row 3 was deleted, so codigos 1, 2 and 7 remain in order.
    EXPECT_EQ(names, (std::vector<std::string>{"Almacén Norte", "Bazar Sur Renovado", "Nuevo"}));
    check.moveLast();
    EXPECT_EQ(check["saldo"].value().toCurrency(), rt::Currency::parse("10.5"));
    // A date with no time part formats as the date alone, unlike the full timestamp checked
    // earlier.
    EXPECT_EQ(check["alta"].value().toDate().toIso(), "2024-02-29");
}

TYPED_TEST(ProviderSuite, RowsWithoutAKeyAreFoundByTheirValues)
{
    this->cn.execute("INSERT INTO notas VALUES ('a', 1)");
    this->cn.execute("INSERT INTO notas VALUES ('b', NULL)");
    Recordset rs;
    // The table is opened by bare name. notas has no key, so updates and deletes must find rows by
    // matching every column value, including the NULL orden.
    rs.open("notas", this->cn, CursorType::Keyset, LockType::Optimistic);
    // The test expects the last row to be 'b' with its NULL orden, so the match must compare that
    // NULL correctly.
    rs.moveLast();
    rs["texto"] = "b2";
    rs.update();
    rs.moveFirst();
    rs.deleteRecord();
    rs.close();
    Recordset check = this->cn.execute("SELECT texto FROM notas");
    EXPECT_EQ(check["texto"].value().toString(), "b2");
    check.moveNext();
    // Only 'b2' is left: 'a' was deleted and 'b' was renamed in place.
    EXPECT_TRUE(check.eof());
}

TYPED_TEST(ProviderSuite, AViewIsWrittenThroughItsTriggers)
{
    Recordset rs;
    // A Static cursor with Optimistic locking still writes, here through the view's triggers to
    // clientes.nombre.
    rs.open("SELECT * FROM v_clientes WHERE codigo = 2", this->cn, CursorType::Static, LockType::Optimistic);
    rs["razon"] = "Por la vista";
    rs.update();
    rs.addNew();
    rs["codigo"] = 8;
    rs["razon"] = "Alta por vista";
    rs.update();
    rs.close();
    Recordset check = this->cn.execute("SELECT nombre FROM clientes WHERE codigo IN (2, 8) ORDER BY codigo");
    EXPECT_EQ(check["nombre"].value().toString(), "Por la vista");
    check.moveNext();
    EXPECT_EQ(check["nombre"].value().toString(), "Alta por vista");
}

TYPED_TEST(ProviderSuite, ConstraintFailuresCarryTheServersNativeNumbers)
{
    struct Case
    {
        const char *sql;
        std::int32_t number;
        int nativeError;
    };
    // Each case pairs the adodb error number with the native error the first entry of errors()
    // must carry.
    const Case cases[] = {
        {"INSERT INTO clientes (codigo, nombre) VALUES (1, 'Repetido')", errnum::IntegrityViolation, 2627},
        {"INSERT INTO facturas VALUES (11, 99, 1)", errnum::IntegrityViolation, 547},
        {"INSERT INTO clientes (codigo, nombre) VALUES (9, 'Un nombre mucho más largo que veinte')",
         errnum::DataOverflow, 8152},
    };
    for (const Case &c : cases) {
        rt::Error e = this->errorOf([&] { this->cn.execute(c.sql); });
        EXPECT_EQ(e.number(), c.number) << c.sql;
        // The connection's error list outlives the throw, so it is inspected after errorOf
        // returns.
        ASSERT_GE(this->cn.errors().count(), 1) << c.sql;
        const Error &first = this->cn.errors()[0];
        EXPECT_EQ(first.nativeError(), c.nativeError) << c.sql;
        EXPECT_EQ(first.number(), c.number);
        EXPECT_FALSE(first.description().empty());
        EXPECT_FALSE(first.source().empty());
    }
    // After the loop the list belongs to the last case, the overlong name, so the SQL state is
    // checked only for that case.
    EXPECT_EQ(this->cn.errors()[0].sqlState(), "22001");
    // The next call that succeeds clears the list.
    this->cn.execute("SELECT 1");
    EXPECT_EQ(this->cn.errors().count(), 0);
}

TYPED_TEST(ProviderSuite, ClosedRecordsetRaises3704)
{
    Recordset rs = this->cn.execute("SELECT * FROM clientes");
    rs.close();
    // std::function gives the lambdas one type, so one loop can feed each of them to errorOf.
    const std::function<void()> calls[] = {
        [&] { rs.eof(); }, [&] { rs.moveNext(); }, [&] { rs.fields(); }, [&] { rs.close(); }, [&] { rs.recordCount(); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(this->errorOf(call).number(), errnum::ObjectClosed);
    Recordset never;
    EXPECT_EQ(this->errorOf([&] { never.moveFirst(); }).number(), errnum::ObjectClosed);
}

TYPED_TEST(ProviderSuite, ForwardOnlyStreamsAndStaticNavigatesBothWays)
{
    Recordset stream = this->cn.execute("SELECT codigo FROM clientes ORDER BY codigo");
    EXPECT_EQ(stream.cursorType(), CursorType::ForwardOnly);
    // A forward-only stream reports -1 records because it does not count ahead.
    EXPECT_EQ(stream.recordCount(), -1);
    Field &codigo = stream["codigo"];
    stream.moveNext();
    // From the second row, going back is refused with CannotFetchBackward instead of being
    // emulated.
    EXPECT_EQ(this->errorOf([&] { stream.movePrevious(); }).number(), errnum::CannotFetchBackward);
    stream.moveFirst(); // asks again; fields taken before still answer
    EXPECT_EQ(codigo.value().toLong(), 1);
    long seen = 0;
    for (; !stream.eof(); stream.moveNext())
        ++seen;
    // After the restart the loop sees all three rows.
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(this->errorOf([&] { stream.moveNext(); }).number(), errnum::NoCurrentRecord);
    // Past the end, both moving on and reading a field raise NoCurrentRecord.
    EXPECT_EQ(this->errorOf([&] { stream["codigo"].value(); }).number(), errnum::NoCurrentRecord);

    Recordset rs;
    rs.setCursorLocation(CursorLocation::Client);
    rs.open("SELECT codigo FROM clientes ORDER BY codigo", this->cn, CursorType::ForwardOnly);
    // With a client cursor, a forward-only request comes back Static with a real count of 3.
    EXPECT_EQ(rs.cursorType(), CursorType::Static);
    EXPECT_EQ(rs.recordCount(), 3);
    rs.moveLast();
    EXPECT_EQ(rs["codigo"].value().toLong(), 3);
    rs.movePrevious();
    rs.movePrevious();
    rs.movePrevious();
    // Starting from the last row (3), three steps back visit 2 and 1 and then pass the first row,
    // so bof is set.
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(this->errorOf([&] { rs.movePrevious(); }).number(), errnum::NoCurrentRecord);

    Recordset empty = this->cn.execute("SELECT codigo FROM clientes WHERE codigo < 0");
    EXPECT_TRUE(empty.eof());
    // An empty result is at eof and bof at once.
    EXPECT_TRUE(empty.bof());
}

TYPED_TEST(ProviderSuite, PendingEditBlocksCloseUntilCancelled)
{
    Recordset rs;
    rs.open("SELECT * FROM clientes", this->cn, CursorType::Keyset, LockType::Optimistic);
    // Assigning a field starts an edit without any explicit call.
    rs["nombre"] = "Sin guardar";
    EXPECT_EQ(rs.editMode(), EditMode::InProgress);
    // A pending edit makes close fail with NotAllowed. Only cancelUpdate lets it proceed, and the
    // count of 0 below shows nothing was written.
    EXPECT_EQ(this->errorOf([&] { rs.close(); }).number(), errnum::NotAllowed);
    rs.cancelUpdate();
    rs.close();
    EXPECT_EQ(this->count("SELECT COUNT(*) FROM clientes WHERE nombre = 'Sin guardar'"), 0);

    Recordset readOnly = this->cn.execute("SELECT * FROM clientes");
    // A recordset from execute refuses the assignment itself, not a later update().
    EXPECT_EQ(this->errorOf([&] { readOnly["nombre"] = "x"; }).number(), errnum::NotUpdatable);
}

TYPED_TEST(ProviderSuite, RemovedFileIsALostConnectionAndReopenRecovers)
{
    namespace fs = std::filesystem;
    fs::path moved = fs::path(this->db.folder()) / "aparte.db";
    // The file is renamed while the connection stays open.
    fs::rename(this->db.file(), moved);
    rt::Error e = this->errorOf([&] { this->cn.execute("SELECT COUNT(*) FROM clientes"); });
    EXPECT_EQ(e.number(), errnum::Unspecified);
    ASSERT_EQ(this->cn.errors().count(), 1);
    // The loss yields exactly one error entry, with native error 11.
    EXPECT_EQ(this->cn.errors()[0].nativeError(), 11);
    // Still lost on the next call; the program reopens with the same text.
    EXPECT_EQ(this->errorOf([&] { this->cn.execute("SELECT 1"); }).number(), errnum::Unspecified);
    // The file is put back before reopening, and open() with no text uses the text given first.
    fs::rename(moved, this->db.file());
    this->cn.close();
    this->cn.open();
    EXPECT_EQ(this->count("SELECT COUNT(*) FROM clientes"), 3);
}

TYPED_TEST(ProviderSuite, DeletedFileIsALostConnectionAndReopenRecovers)
{
    namespace fs = std::filesystem;
    // A closed connection leaves the whole database in its main file, which
    // is kept under a second name and comes back as itself.
    this->cn.close();
    fs::path kept = fs::path(this->db.folder()) / "copia.db";
    // The hard link keeps the file's data reachable once the original path is removed.
    fs::create_hard_link(this->db.file(), kept);
    this->cn.open();
    fs::remove(this->db.file());
    rt::Error e = this->errorOf([&] { this->cn.execute("SELECT COUNT(*) FROM clientes"); });
    EXPECT_EQ(e.number(), errnum::Unspecified);
    ASSERT_GE(this->cn.errors().count(), 1);
    EXPECT_EQ(this->cn.errors()[0].nativeError(), 11);
    // The entry's number is compared with the raw 32-bit value.
    EXPECT_EQ(this->cn.errors()[0].number(), -2147467259);
    // A second hard link brings the data back under the original path before the reopen.
    fs::create_hard_link(kept, this->db.file());
    this->cn.close();
    this->cn.open();
    EXPECT_EQ(this->count("SELECT COUNT(*) FROM clientes"), 3);
}

} // namespace
} // namespace adodb::test
