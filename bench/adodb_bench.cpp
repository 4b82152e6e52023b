// Rows per second through the data layer: a forward-only read of a
// generated table of eight columns, and inserts with parameters inside one
// transaction, on the SQLite provider and (when its driver is registered)
// on SQLite through ODBC. Not a test: it prints figures for
// docs/performance.md.
//
//     adodb_bench [rows-to-read] [rows-to-insert] [--keep]
//
// --keep leaves the database file for a comparison with the sqlite3 shell.
#include "platform/adodb/command.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/error.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed seconds on the steady clock, which wall-clock adjustments cannot move.
double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Opens its own connection and starts the clock only after the open, so connecting is not counted.
void readAll(const char *label, const std::string &text)
{
    adodb::Connection cn;
    cn.open(text);
    auto start = Clock::now();
    adodb::Recordset rs = cn.execute("SELECT * FROM grande");
    long rows = 0;
    long long check = 0;
    // Taken once, since every row of the result has the same fields.
    int n = rs.fields().count();
    for (; !rs.eof(); rs.moveNext()) {
        // Reads every value so that each field is really fetched; with no nulls, check equals rows
        // × 8.
        for (int i = 0; i < n; ++i)
            check += rs.fields()[i].value().isNull() ? 0 : 1;
        ++rows;
    }
    double s = seconds(start);
    // For example, 1,000,000 rows in 2.00 s prints 500000 rows/s.
    std::printf("%-8s read   %9ld rows in %6.2f s: %10.0f rows/s (%lld values)\n", label, rows, s, rows / s, check);
}

void insertMany(const char *label, const std::string &text, long rows)
{
    adodb::Connection cn;
    cn.open(text);
    // Empties the target so that ids 1..rows do not collide with the primary keys from an earlier
    // run on the same file.
    cn.execute("DELETE FROM destino");
    adodb::Command cmd;
    cmd.setActiveConnection(cn);
    cmd.setCommandText("INSERT INTO destino VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // The eight parameters are created once; each row only sets their values.
    for (int i = 0; i < 8; ++i)
        cmd.parameters().append(cmd.createParameter());
    auto start = Clock::now();
    // The clock spans the whole transaction, commit included.
    cn.beginTrans();
    for (long i = 1; i <= rows; ++i) {
        adodb::Parameters &p = cmd.parameters();
        p[0].setValue(static_cast<std::int32_t>(i));
        p[1].setValue(static_cast<std::int32_t>(i % 997));
        p[2].setValue("Cliente número " + std::to_string(i));
        p[3].setValue(rt::Currency::fromRaw(i % 1000000));
        // The day stays within 1..28, always a valid January date; i = 28 gives the 1st.
        p[4].setValue(rt::DateTime::fromYmd(2024, 1, 1 + static_cast<int>(i % 28)));
        p[5].setValue(i / 7.0);
        p[6].setValue(i % 2 == 0);
        p[7].setValue("nota de prueba");
        cmd.execute();
    }
    cn.commitTrans();
    double s = seconds(start);
    std::printf("%-8s insert %9ld rows in %6.2f s: %10.0f rows/s\n", label, rows, s, rows / s);
}

} // namespace

int main(int argc, char **argv)
{
    long readRows = 1000000;
    long insertRows = 100000;
    bool keep = false;
    int positional = 0;
    // The first argument other than --keep sets the read rows, and every later one sets the insert
    // rows; atol gives 0 for text that is not a number.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else if (positional++ == 0)
            readRows = std::atol(argv[i]);
        else
            insertRows = std::atol(argv[i]);
    }

    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "adodb-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string's own buffer and returns null on failure.
    if (!mkdtemp(folder.data()))
        return 1;
    std::string file = folder + "/bench.db";
    auto start = Clock::now();
    // The recursive count ends at readRows; its seed row means that even 0 yields one row. importe
    // is, for example, (12345 % 10000) / 100.0 = 23.45.
    adodb::sqlite::createDatabase(file, R"sql(
        CREATE TABLE grande (id INTEGER PRIMARY KEY, cliente INTEGER, nombre VARCHAR(30), importe MONEY,
                             fecha DATETIME, tasa FLOAT, activo BIT, nota VARCHAR(40));
        CREATE TABLE destino (id INTEGER PRIMARY KEY, cliente INTEGER, nombre VARCHAR(30), importe MONEY,
                              fecha DATETIME, tasa FLOAT, activo BIT, nota VARCHAR(40));
        INSERT INTO grande
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )sql" +
                                            std::to_string(readRows) + R"sql()
        SELECT i, i % 997, 'Cliente número ' || i, (i % 10000) / 100.0,
               '2024-01-01 10:00:00', i / 7.0, i % 2, 'nota de prueba ' || (i % 100) FROM n;
    )sql");
    // The time includes the creation of both tables.
    std::printf("generated %ld rows in %.2f s (%s)\n", readRows, seconds(start), file.c_str());

    const std::string sqliteText = "Server=sqlite:" + folder + ";Database=bench;";
    const std::string odbcText = "Driver=SQLite3;Database=" + file + ";";
    // Each provider has its own try, so a missing ODBC driver leaves the SQLite figures printed.
    try {
        readAll("SQLite", sqliteText);
        insertMany("SQLite", sqliteText, insertRows);
    } catch (const rt::Error &e) {
        std::printf("SQLite failed: %s\n", e.description().c_str());
    }
    try {
        // Same file as above; its insert starts by deleting the rows the SQLite run left.
        readAll("ODBC", odbcText);
        insertMany("ODBC", odbcText, insertRows);
    } catch (const rt::Error &e) {
        std::printf("ODBC skipped: %s (set ODBCSYSINI to a folder that registers the SQLite3 driver)\n",
                    e.description().c_str());
    }
    if (keep) {
        std::printf("kept %s\n", folder.c_str());
    } else {
        std::error_code ec;
        // The error_code form does not throw, and a failed removal is ignored; the status is 0
        // even when a provider failed.
        fs::remove_all(folder, ec);
    }
    return 0;
}
