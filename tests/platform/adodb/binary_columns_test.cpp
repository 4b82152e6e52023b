// Pictures written through a recordset into binary columns, through the
// SQLite provider and through ODBC: they arrive as BLOBs whose bytes (NULs
// included) SQLite itself counts and returns, and a row found by its picture
// is found again.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace adodb::test {
namespace {

// What SQLite's own API says of the stored value: its type and its bytes.
std::pair<std::string, std::string> stored(const std::string &file, const std::string &column)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, ("SELECT typeof(" + column + "), " + column + " FROM imagenes").c_str(), -1, &stmt, nullptr);
    std::pair<std::string, std::string> out;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        out.first = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        const void *bytes = sqlite3_column_blob(stmt, 1);
        out.second.assign(static_cast<const char *>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

TEST(BinaryColumns, PicturesGoInAsBlobsThroughEitherProvider)
{
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(2668, '\0');
    const std::string otro = std::string("GIF89a\0\0", 8) + "resto";
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "ODBC" : "SQLite");
        if (odbc && !prepareOdbc())
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        TestDatabase db("CREATE TABLE imagenes (nombre TEXT, qr BLOB, logo IMAGE);");
        Connection cn;
        cn.open(odbc ? db.odbcText() : db.sqliteText());
        Recordset rs;
        rs.open("SELECT nombre, qr, logo FROM imagenes", cn, CursorType::Dynamic, LockType::Optimistic);
        rs.addNew();
        rs["nombre"] = rt::Variant(std::string("factura"));
        rs["qr"] = rt::Variant(png);
        rs["logo"] = rt::Variant(otro);
        rs.update();
        EXPECT_EQ(stored(db.file(), "qr"), std::make_pair(std::string("blob"), png));
        EXPECT_EQ(stored(db.file(), "logo"), std::make_pair(std::string("blob"), otro));

        // The table has no key: the row is found again by every value it
        // holds, its pictures too.
        rs["nombre"] = rt::Variant(std::string("factura 2"));
        rs.update();
        rs.close();
        rs.open("SELECT nombre FROM imagenes", cn);
        EXPECT_EQ(rs["nombre"].value().toString(), "factura 2");
        rs.close();
        cn.close();
    }
}

} // namespace
} // namespace adodb::test
