// What only the SQLite provider does: procedures of the registry, Jet texts,
// database names that resolve to files beside the opened one.
#include "test_database.h"

#include "platform/adodb/command.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/error.h"
#include "platform/tsql/procedure_registry.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <unistd.h>

namespace adodb::test {
namespace {

rt::Error errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rt::Error &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return rt::Error(0, "");
}

TEST(SqliteProvider, StoredProcedureCommandPassesItsInputParameters)
{
    tsql::ProcedureRegistry::global().add("KV_PRUEBA_ALTA", [](tsql::ProcedureContext &, const tsql::Values &args) {
        tsql::ProcedureResult r;
        r.resultQuery = "SELECT nombre, ?1 * 2 AS doble FROM clientes WHERE codigo = ?2";
        r.resultParams = {args.at(1), args.at(0)};
        return r;
    });
    TestDatabase db(SalesSchema);
    Connection cn;
    cn.open(db.sqliteText());
    Command cmd;
    cmd.setActiveConnection(cn);
    cmd.setCommandText("dbo.KV_PRUEBA_ALTA");
    cmd.setCommandType(CommandType::StoredProc);
    cmd.parameters().append(cmd.createParameter("@codigo", DataType::Integer, ParameterDirection::Input, 0, 2));
    cmd.parameters().append(cmd.createParameter("@valor", DataType::Integer, ParameterDirection::Input, 0, 21));
    Recordset rs = cmd.execute();
    ASSERT_EQ(rs.state(), ObjectState::Open);
    EXPECT_EQ(rs["NOMBRE"].value().toString(), "Bazar Sur");
    EXPECT_EQ(rs["doble"].value().toLong(), 42);

    cmd.setCommandText("KV_NO_EXISTE");
    errorOf([&] { cmd.execute(); });
    EXPECT_EQ(cn.errors()[0].nativeError(), 2812);
}

TEST(SqliteProvider, OpensTheFileInWriteAheadLogMode)
{
    TestDatabase db(SalesSchema);
    Connection cn;
    cn.open(db.sqliteText());
    cn.execute("UPDATE clientes SET nombre = nombre");
    // Readers of the report connections do not block the writer: the log file sits beside the database.
    EXPECT_TRUE(std::filesystem::exists(db.file() + "-wal"));
}

TEST(SqliteProvider, MissingDatabaseAndForeignFilesFailToOpen)
{
    TestDatabase db("");
    Connection cn;
    rt::Error missing = errorOf([&] { cn.open("Server=sqlite:" + db.folder() + ";Database=NO_ESTA;"); });
    EXPECT_EQ(missing.number(), errnum::Unspecified);
    EXPECT_EQ(cn.errors()[0].nativeError(), 4060);
    EXPECT_EQ(cn.state(), ObjectState::Closed);

    // Jet texts report Jet's own numbers in SQLState, which the program tests.
    errorOf([&] { cn.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db.folder() + "/no.mdb;"); });
    EXPECT_EQ(cn.errors()[0].sqlState(), "3024");
    std::string access = db.folder() + "/viejo.mdb";
    std::ofstream(access) << std::string(4096, '\x01');
    errorOf([&] { cn.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + access + ";User Id=admin;"); });
    EXPECT_EQ(cn.errors()[0].sqlState(), "3051");
}

TEST(SqliteProvider, JetTextOpensASqliteFileAndNamesMatchWithoutCase)
{
    TestDatabase db(SalesSchema, "Empresa");
    Connection cn;
    cn.open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + db.file() + ";User Id=admin;Password=;");
    EXPECT_EQ(cn.provider(), "Microsoft.Jet.OLEDB.4.0");
    cn.close();
    cn.open("Server=sqlite:" + db.folder() + ";Database=EMPRESA;");
    EXPECT_EQ(cn.defaultDatabase(), "EMPRESA");
}

TEST(SqliteProvider, DataSourceNamesAndDefaultDatabaseReachFilesBeside)
{
    TestDatabase main(SalesSchema, "SUITE_DSN_PRUEBA");
    sqlite::createDatabase(main.folder() + "/KV_ESTADISTICAS_PRUEBA.db",
                           "CREATE TABLE visitas (n INTEGER); INSERT INTO visitas VALUES (5);");
    Connection cn;
    cn.open(main.sqliteText());

    // A report text names the opened database as a data source.
    Connection report;
    report.open("DSN=suite_dsn_prueba; UID=u; PWD=p");
    EXPECT_EQ(report.dialect(), Dialect::SQLite);
    Recordset rs = report.execute("SELECT COUNT(*) AS n FROM clientes");
    EXPECT_EQ(rs["n"].value().toLong(), 3);

    // ... and a further database that lives beside it.
    Connection stats;
    stats.open("DSN=KV_ESTADISTICAS_PRUEBA;UID=u;PWD=p;");
    EXPECT_EQ(stats.execute("SELECT n FROM visitas")["n"].value().toLong(), 5);

    cn.setDefaultDatabase("kv_estadisticas_prueba");
    EXPECT_EQ(cn.execute("SELECT n FROM visitas")["n"].value().toLong(), 5);
    EXPECT_THROW(cn.setDefaultDatabase("NO_EXISTE"), rt::Error);
    EXPECT_EQ(cn.errors()[0].nativeError(), 911);
}

TEST(SqliteProvider, ClosingTheConnectionClosesItsRecordsets)
{
    TestDatabase db(SalesSchema);
    Connection cn;
    cn.open(db.sqliteText());
    Recordset stream = cn.execute("SELECT * FROM clientes");
    Recordset rs;
    rs.open("clientes", cn, CursorType::Static);
    Connection sameConnection = rs.activeConnection();
    EXPECT_TRUE(sameConnection == cn);
    cn.close();
    EXPECT_EQ(stream.state(), ObjectState::Closed);
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    EXPECT_EQ(errorOf([&] { stream.moveNext(); }).number(), errnum::ObjectClosed);
}

TEST(SqliteProvider, AliasedColumnsWriteToTheColumnBehindTheAlias)
{
    TestDatabase db(SalesSchema);
    Connection cn;
    cn.open(db.sqliteText());
    Recordset rs;
    rs.open("SELECT codigo AS id, nombre AS razon FROM clientes WHERE codigo = 3", cn, CursorType::Keyset,
            LockType::Optimistic);
    rs["razon"] = "Ciclos Oeste";
    rs.update();
    rs.close();
    EXPECT_EQ(cn.execute("SELECT nombre FROM clientes WHERE codigo = 3")["nombre"].value().toString(), "Ciclos Oeste");
}

TEST(SqliteProvider, ClientCursorConnectionGivesStaticRecordsets)
{
    TestDatabase db(SalesSchema);
    Connection cn;
    cn.setCursorLocation(CursorLocation::Client);
    cn.open(db.sqliteText());
    Recordset rs = cn.execute("SELECT codigo FROM clientes");
    EXPECT_EQ(rs.cursorType(), CursorType::Static);
    EXPECT_EQ(rs.recordCount(), 3);
    // Expression columns take their type from the values.
    Recordset sums = cn.execute("SELECT COUNT(*) AS n, SUM(tasa) AS t, MAX(nombre) AS m FROM clientes");
    EXPECT_EQ(sums["n"].type(), DataType::Integer);
    EXPECT_EQ(sums["t"].type(), DataType::Double);
    EXPECT_EQ(sums["m"].type(), DataType::VarChar);
}

} // namespace
} // namespace adodb::test

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

// Whatever makes the path stop naming the file opened is seen at the next
// statement; what leaves it naming the same file (its permissions set again,
// other files of its folder coming and going, SQLite's own journal) is not a
// loss. The same under a random run of harmless changes before the one that
// takes the file away.
TEST(SqliteProvider, WhatTakesTheFileAwayIsSeenAtTheNextStatement)
{
    struct Away
    {
        const char *what;
        std::function<void(const TestDatabase &)> takeAway;
        std::function<void(const TestDatabase &)> putBack;
    };
    const testsupport::ScratchFolder links("sqlite-enlace-");
    const fs::path link = links.file("enlace");
    const std::vector<Away> aways = {
        {"renamed in its folder", [](const TestDatabase &db) { fs::rename(db.file(), db.file() + ".aparte"); },
         [](const TestDatabase &db) { fs::rename(db.file() + ".aparte", db.file()); }},
        {"its folder renamed", [](const TestDatabase &db) { fs::rename(db.folder(), db.folder() + "-movida"); },
         [](const TestDatabase &db) { fs::rename(db.folder() + "-movida", db.folder()); }},
        {"replaced by another file",
         [](const TestDatabase &db) {
             fs::copy_file(db.file(), db.file() + ".copia");
             fs::rename(db.file() + ".copia", db.file());
         },
         [](const TestDatabase &) {}},
        {"removed", [](const TestDatabase &db) { fs::remove(db.file()); }, [](const TestDatabase &) {}},
        {"reached through a link pointed elsewhere",
         [&](const TestDatabase &) {
             fs::remove(link);
             fs::create_directory_symlink(links.path(), link);
         },
         [](const TestDatabase &) {}},
    };
    std::mt19937 rng(95);
    for (int round = 0; round < 3; ++round) {
        for (const Away &away : aways) {
            SCOPED_TRACE(std::string(away.what) + ", round " + std::to_string(round));
            TestDatabase db(SalesSchema);
            fs::remove(link);
            fs::create_directory_symlink(db.folder(), link);
            std::string text = db.sqliteText();
            if (std::string(away.what).find("link") != std::string::npos)
                text.replace(text.find(db.folder()), db.folder().size(), link.string());
            Connection cn;
            cn.open(text);
            std::string trail;
            const int harmless = std::uniform_int_distribution<int>(0, 6)(rng);
            for (int step = 0; step < harmless; ++step) {
                const fs::path other = fs::path(db.folder()) / ("otro" + std::to_string(step % 2) + ".txt");
                switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                case 0:
                    trail += " permissions set again;";
                    fs::permissions(db.file(), fs::status(db.file()).permissions());
                    break;
                case 1:
                    trail += " another file written;";
                    std::ofstream(other) << step;
                    break;
                case 2:
                    trail += " another file's permissions changed;";
                    std::ofstream(other, std::ios::app) << step;
                    fs::permissions(other, fs::perms::owner_read | fs::perms::owner_write);
                    break;
                default:
                    trail += " a row written;";
                    cn.execute("UPDATE clientes SET nombre = nombre");
                }
                ASSERT_TRUE(answers(cn)) << "lost after:" << trail;
            }
            away.takeAway(db);
            EXPECT_FALSE(answers(cn)) << "after:" << trail;
            away.putBack(db);
        }
    }
}

// A streamed statement that fails on a row, and a caller that goes on moving
// (Ignore on the error box): SQLite runs a statement stepped again after a
// failure from its first row, which handed out 1 2 1 2 ... for as long as the
// caller went on. Every move past the failed row fails again, the current row
// stays the last one read, and a build ending with the recordset open (which
// reads its rows left into memory) does not start it over either.
TEST(SqliteProvider, AStreamThatFailedOnARowNeverHandsOutItsRowsAgain)
{
    for (const int failsAt : {2, 3, 6}) {
        SCOPED_TRACE("the statement fails at row " + std::to_string(failsAt));
        TestDatabase db(SalesSchema);
        Connection cn;
        cn.open(db.sqliteText());
        cn.execute("CREATE TABLE filas (orden INTEGER PRIMARY KEY, texto TEXT)");
        for (int i = 1; i <= 8; ++i)
            cn.execute("INSERT INTO filas (orden, texto) VALUES (" + std::to_string(i) + ", 'fila " +
                       std::to_string(i) + "')");
        // abs() of the least integer is an overflow: the row fails as it is stepped to.
        Recordset rs = cn.execute("SELECT CASE WHEN orden >= " + std::to_string(failsAt) +
                                  " THEN abs(-9223372036854775807 - 1) ELSE texto END FROM filas ORDER BY orden");
        std::string read = rs[0].value().toString();
        int failures = 0;
        auto goOn = [&](int moves) {
            for (int i = 0; i < moves && !rs.eof(); ++i) {
                try {
                    rs.moveNext();
                    if (!rs.eof())
                        read += "|" + rs[0].value().toString();
                } catch (const rt::Error &) {
                    ++failures;
                    // The caller reads on where it stands.
                    read += "|(" + rs[0].value().toString() + ")";
                }
            }
        };
        goOn(failsAt + 3);
        {
            const ScatteredReads build(cn);
        }
        goOn(3);
        std::string expected = "fila 1";
        for (int i = 2; i < failsAt; ++i)
            expected += "|fila " + std::to_string(i);
        const std::string last = "|(fila " + std::to_string(failsAt - 1) + ")";
        for (int i = 0; i < 8; ++i)
            expected += last;
        EXPECT_EQ(read, expected);
        EXPECT_EQ(failures, 8);
        EXPECT_FALSE(rs.eof());
        rs.close();
        cn.close();
    }
}

} // namespace
} // namespace adodb::test
