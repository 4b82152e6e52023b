// Clearing one key's rows where a few rows of other keys are left among many
// of the key's: those are set aside and put back around the emptying, only
// where putting back changes nothing anything else sees, and a failure or a
// rollback leaves the table as it was.
#include "keyed_delete_fixture.h"

#include <sqlite3.h>

namespace tsql::test {
namespace {

// Rows set aside and put back must come back as they were, so the way is
// taken only where putting back changes nothing: not where an insert or a
// delete runs a trigger, nor where the ids are not the rowid.
TEST_F(KeyedDeleteTest, RowsOfOtherKeysAreSetAsideOnlyWhereNothingElseSeesIt)
{
    const std::string rows = "('PC0', 'a'), ('PC1', 'b'), ('PC1', 'c'), ('PC1', 'd'), ('PC1', 'e'), ('PC1', 'f')";
    struct Case
    {
        const char *name;
        const char *setUp;
        bool atOnce;
    };
    const Case cases[] = {
        {"a generated column", "ALTER TABLE W ADD COLUMN LARGO INTEGER GENERATED ALWAYS AS (length(CUENTA))", true},
        {"a trigger on update only",
         "CREATE TRIGGER W_U AFTER UPDATE OF CUENTA ON W BEGIN UPDATE W SET CUENTA = 'x' WHERE 0; END", true},
        {"a trigger on insert", "CREATE TRIGGER W_I AFTER INSERT ON W BEGIN SELECT 1; END", false},
        {"a trigger on delete", "CREATE TRIGGER W_D BEFORE DELETE ON W BEGIN SELECT 1; END", false},
        {"a foreign key naming it", "CREATE TABLE HIJA (ID INTEGER PRIMARY KEY, W_ID INTEGER REFERENCES W (ID))",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        raw(c.setUp);
        raw("INSERT INTO W (USUARIO, CUENTA) VALUES " + rows);
        ran.clear();
        EXPECT_EQ(exec->execute("DELETE W WHERE USUARIO = 'PC1'").rowsAffected, 5);
        EXPECT_EQ(emptiedAtOnce(), c.atOnce);
        EXPECT_EQ(rawRows("SELECT ID, USUARIO, CUENTA FROM W"), "1|PC0|a");
    }
}

TEST_F(KeyedDeleteTest, InsideATransactionTheRowsSetAsideComeBackOnRollbackAndAReadMayStayOpen)
{
    raw("INSERT INTO W (USUARIO, CUENTA) VALUES ('PC0', 'a'), ('PC1', 'b'), ('PC1', 'c'), ('PC1', 'd'), "
        "('PC1', 'e'), ('PC1', 'f')");
    sqlite3_stmt *probe = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ID FROM W", -1, &probe, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(probe), SQLITE_ROW);
    query("BEGIN TRAN");
    EXPECT_EQ(exec->execute("DELETE W WHERE USUARIO = 'PC1'").rowsAffected, 5);
    EXPECT_TRUE(emptiedAtOnce());
    EXPECT_EQ(rawRows("SELECT ID, USUARIO FROM W"), "1|PC0");
    sqlite3_finalize(probe);
    query("ROLLBACK TRAN");
    EXPECT_EQ(rawRows("SELECT COUNT(*) FROM W"), "6");
    // Twice more outside a transaction, the second on the temporary table the first left.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(exec->execute("DELETE W WHERE USUARIO = 'PC1'").rowsAffected, 5);
        EXPECT_EQ(rawRows("SELECT ID, USUARIO FROM W"), "1|PC0");
        raw("INSERT INTO W (USUARIO, CUENTA) VALUES ('PC1', 'b'), ('PC1', 'c'), ('PC1', 'd'), ('PC1', 'e'), "
            "('PC1', 'f')");
    }
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
}

} // namespace
} // namespace tsql::test
