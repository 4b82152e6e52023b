// Expressions and views' computed columns have no declared type. Their
// amounts must read as amounts in every row, whatever the first row held.
#include "platform/adodb/connection.h"
#include "platform/adodb/field.h"
#include "platform/adodb/recordset.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace adodb::test {
namespace {

TEST(UntypedColumns, EachValueKeepsItsOwnKindWhenTheFirstRowIsNull)
{
    TestDatabase db("CREATE TABLE m (id INTEGER PRIMARY KEY, importe NUMERIC);"
                    "INSERT INTO m VALUES (1, NULL), (2, 12406.2), (3, 7), (4, 'texto');");
    Connection cn;
    cn.open(db.sqliteText());
    // CASE gives the column no declared type, so the first row (NULL) cannot type it.
    Recordset rs = cn.execute("SELECT id, CASE WHEN id > 0 THEN importe END AS monto FROM m ORDER BY id");
    ASSERT_FALSE(rs.eof());
    EXPECT_TRUE(rs["monto"].value().isNull());
    rs.moveNext();
    EXPECT_DOUBLE_EQ(rs["monto"].value().toDouble(), 12406.2);
    EXPECT_EQ(rs["monto"].value().toCurrency(), rt::Currency::parse("12406.2"));
    rs.moveNext();
    EXPECT_EQ(rs["monto"].value().toLong(), 7);
    rs.moveNext();
    EXPECT_EQ(rs["monto"].value().toString(), "texto");
}

} // namespace
} // namespace adodb::test
