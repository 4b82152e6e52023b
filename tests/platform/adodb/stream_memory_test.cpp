// A forward-only read of a million rows of eight columns holds one row at a
// time: the peak memory of this process stays far below a full copy.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace adodb::test {
namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(StreamMemory, MillionRowsForwardOnlyStayUnder100MB)
{
    TestDatabase db(R"sql(
        CREATE TABLE grande (id INTEGER PRIMARY KEY, cliente INTEGER, nombre VARCHAR(30), importe MONEY,
                             fecha DATETIME, tasa FLOAT, activo BIT, nota VARCHAR(40));
        INSERT INTO grande
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
        SELECT i, i % 997, 'Cliente número ' || i, (i % 10000) / 100.0,
               '2024-01-01 10:00:00', i / 7.0, i % 2, 'nota de prueba ' || (i % 100) FROM n;
    )sql");
    Connection cn;
    cn.open(db.sqliteText());
    Recordset rs = cn.execute("SELECT * FROM grande");
    ASSERT_EQ(rs.fields().count(), 8);
    long rows = 0;
    long long sum = 0;
    Field &id = rs["id"];
    Field &nombre = rs["nombre"];
    for (; !rs.eof(); rs.moveNext()) {
        sum += id.value().toLong();
        rows += nombre.value().isString();
    }
    EXPECT_EQ(rows, 1000000);
    EXPECT_EQ(sum, 500000500000LL);
    long peak = peakKilobytes();
    RecordProperty("peak_kb", static_cast<int>(peak));
    EXPECT_LT(peak, 100 * 1024) << "peak resident memory " << peak << " kB";
}

} // namespace
} // namespace adodb::test
