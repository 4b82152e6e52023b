// The database's own state met by a statement on the SQLite provider: a
// write lock another connection holds past the time-out, a file that may not
// grow, a connection that may only read. None of them arrives as a refused
// statement (0x80040E14), which routines pass over without a box; a statement
// the database refuses still does.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/constants.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace adodb::test {
namespace {

// Run on every connection opened while set: the state of the connection
// under test, set as the database's own pragmas set it.
std::string &pragmaDePrueba()
{
    static std::string pragma;
    return pragma;
}

int aplicaPragma(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_exec(db, pragmaDePrueba().c_str(), nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

struct Caso
{
    const char *nombre;
    const char *pragma; // on the connection under test
    bool bloqueo;       // another connection holds the write lock
    const char *sentencia;
    std::int32_t numero;
    int nativo; // -1: any but the lock's
};

TEST(EstadoBase, ALockAFullFileAndAReadOnlyConnectionAreNoRefusedStatement)
{
    const Caso casos[] = {
        {"a write lock held past the time-out", "", true, "INSERT INTO notas (texto) VALUES ('x')", errnum::Timeout,
         native::LockTimeout},
        {"a file that may not grow", "PRAGMA max_page_count = 2", false,
         "INSERT INTO notas (texto) SELECT printf('%.3000c', 'x') FROM notas", errnum::MediumFull, native::DiskFull},
        {"a connection that may only read", "PRAGMA query_only = 1", false, "INSERT INTO notas (texto) VALUES ('x')",
         errnum::PermissionDenied, native::ReadOnly},
        {"a statement the database refuses", "", false, "INSERT INTO notas (columna_que_no_existe) VALUES ('x')",
         errnum::ErrorsInCommand, -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        TestDatabase db("PRAGMA journal_mode=WAL; CREATE TABLE notas (texto TEXT); "
                        "INSERT INTO notas VALUES ('a'), ('b'), ('c'), ('d');");
        Connection prueba, otra;
        otra.open(db.sqliteText());
        pragmaDePrueba() = c.pragma;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&aplicaPragma));
        prueba.setCommandTimeout(1);
        prueba.open(db.sqliteText());
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&aplicaPragma));
        if (c.bloqueo) {
            otra.beginTrans();
            otra.execute("INSERT INTO notas (texto) VALUES ('y')");
        }
        try {
            prueba.execute(c.sentencia);
            ADD_FAILURE() << "the statement ran";
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), c.numero) << e.description();
            ASSERT_EQ(prueba.errors().count(), 1);
            if (c.nativo >= 0) {
                EXPECT_EQ(prueba.errors().item(0).nativeError(), c.nativo);
            } else {
                EXPECT_NE(prueba.errors().item(0).nativeError(), native::LockTimeout);
            }
        }
        if (c.bloqueo)
            otra.rollbackTrans();
        otra.close();
        prueba.close();
    }
}

} // namespace
} // namespace adodb::test
