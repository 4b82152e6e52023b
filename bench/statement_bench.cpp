// The data layer's cost per statement when the statement itself costs
// almost nothing: the same one-row SELECT by key through Connection::execute,
// as the ledger builder's per-receipt look-ups send theirs. Not a test: it
// prints the wall and processor time per statement for docs/performance.md.
//
//     statement_bench [statements (default 200000)] [folder (default: a new temporary one)]
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    const long statements = argc > 1 ? std::atol(argv[1]) : 200000;
    fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "trelvox-statement-bench";
    fs::create_directories(folder);
    const fs::path file = folder / "BANCO.db";
    fs::remove(file);
    adodb::sqlite::createDatabase(file.string(), "CREATE TABLE t (id INTEGER PRIMARY KEY, v NUMERIC);"
                                                 "INSERT INTO t VALUES (1, 10), (2, 20), (3, 30);");
    adodb::Connection cn;
    cn.open("PROVIDER=SQLOLEDB;Server=sqlite:" + folder.string() + ";Database =BANCO;UId=BANCO;Pwd=BANCO;");
    double sum = 0;
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = processorSeconds();
    for (long i = 0; i < statements; ++i) {
        adodb::Recordset rs = cn.execute("SELECT v FROM t WHERE id = 2");
        sum += rs[0].value().toDouble();
    }
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    const double cpuSeconds = processorSeconds() - cpu;
    std::printf("%ld statements: %.2f us wall, %.2f us processor per statement (check %.0f)\n", statements,
                1e6 * wallSeconds / double(statements), 1e6 * cpuSeconds / double(statements), sum);
    cn.close();
    fs::remove_all(folder);
    return 0;
}
