// Clearing the rows of one key: where every row holds the key the table is
// emptied at once; where a few rows of other keys are left among many of the
// key's, those are set aside and put back around the emptying; otherwise row
// by row. Either way the rows left (ids and every column), the count reported
// and the row ids to come are those of the plain delete.
#include "keyed_delete_fixture.h"

#include "platform/tsql/keyed_delete.h"

#include <sqlite3.h>

#include <random>
#include <regex>

namespace tsql::test {
namespace {

TEST(KeyedDeleteShape, OnlyADeleteOfOneTextKeyQualifies)
{
    const auto d = keyedDelete("DELETE FROM AUX_MAYORES WHERE USUARIO = 'PC1|JUAN'");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->table, "AUX_MAYORES");
    EXPECT_EQ(d->column, "USUARIO");
    EXPECT_EQ(d->key, "'PC1|JUAN'");
    EXPECT_TRUE(keyedDelete("delete from W where USUARIO='O''Neill'"));
    for (const char *other : {"DELETE FROM W WHERE USUARIO = 'A' AND CUENTA = 'B'", "DELETE FROM W WHERE USUARIO = ?",
                              "DELETE FROM W WHERE USUARIO = 'A' OR 1 = 1", "DELETE FROM W WHERE USUARIO > 'A'",
                              "DELETE FROM W WHERE USUARIO = 'A'; DELETE FROM X", "DELETE FROM W WHERE USUARIO = 12",
                              "UPDATE W SET USUARIO = 'A'", "DELETE FROM W"})
        EXPECT_FALSE(keyedDelete(other)) << other;
}

// The shape read by hand against the regular expression it was first
// written as, over random texts made of its pieces and of near misses.
TEST(KeyedDeleteShape, TheHandReadingAgreesWithTheExpressionOnRandomTexts)
{
    const std::regex reference(
        R"(^\s*DELETE\s+FROM\s+([A-Za-z_][A-Za-z0-9_]*)\s+WHERE\s+([A-Za-z_][A-Za-z0-9_]*)\s*=\s*('(?:[^']|'')*')\s*;?\s*$)",
        std::regex::icase);
    const std::vector<std::string> pieces = {
        "DELETE",  "delete",     "DeLeTe", "FROM", "from", "WHERE",       "where", " ",   "  ",
        "\t",      "\n",         "",       "=",    "==",   "'",           "''",    "'a'", "'O''Neill'",
        "'x''",    "'PC1|JUAN'", "';'",    ";",    ";;",   "AUX_MAYORES", "W",     "_t1", "1t",
        "USUARIO", "ñandú",      "A.B",    "?",    "12",   "OR",          "AND",   "'é'", ")"};
    std::mt19937 rng(1131);
    const auto pick = [&] { return pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)]; };
    int matched = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        if (n % 2 == 0) {
            // Mostly the shape, a piece or two changed.
            const auto one = [&](std::initializer_list<const char *> of) {
                return std::string(*(of.begin() + std::uniform_int_distribution<std::size_t>(0, of.size() - 1)(rng)));
            };
            const auto blank = [&] { return one({"", " ", "  ", "\t", "\n"}); };
            const auto name = [&] { return one({"W", "AUX_MAYORES", "_t1", "USUARIO", "c9"}); };
            std::vector<std::string> shape = {blank(),
                                              one({"DELETE", "delete", "Delete"}),
                                              one({" ", "\t", "  "}),
                                              one({"FROM", "from"}),
                                              " ",
                                              name(),
                                              " ",
                                              one({"WHERE", "where"}),
                                              " ",
                                              name(),
                                              blank(),
                                              "=",
                                              blank(),
                                              one({"'A'", "''", "'O''Neill'", "'a;b'"}),
                                              blank(),
                                              one({"", ";"}),
                                              blank()};
            for (int k = std::uniform_int_distribution<int>(-2, 2)(rng); k > 0; --k)
                shape[std::uniform_int_distribution<std::size_t>(0, shape.size() - 1)(rng)] = pick();
            for (const std::string &p : shape)
                text += p;
        } else {
            for (int k = std::uniform_int_distribution<int>(1, 14)(rng); k > 0; --k)
                text += pick();
        }
        std::smatch m;
        const bool expected = std::regex_match(text, m, reference);
        const auto got = keyedDelete(text);
        ASSERT_EQ(bool(got), expected) << "text [" << text << "]";
        if (expected) {
            ++matched;
            EXPECT_EQ(got->table, m[1].str()) << text;
            EXPECT_EQ(got->column, m[2].str()) << text;
            EXPECT_EQ(got->key, m[3].str()) << text;
        }
    }
    EXPECT_GT(matched, 1000);
}

TEST_F(KeyedDeleteTest, RowsOfOtherKeysStayAndTheTableIsEmptiedOnlyWhenNoneIsLeft)
{
    struct Case
    {
        const char *name;
        const char *rows; // VALUES of (USUARIO, CUENTA)
        const char *left; // USUARIO of the rows left, in id order
        int deleted;
        bool atOnce;
    };
    const Case cases[] = {
        {"only the key", "('PC1', 'a'), ('PC1', 'b'), ('PC1', 'c')", "", 3, true},
        {"the key in other letters and with trailing blanks", "('pc1', 'a'), ('PC1  ', 'b')", "", 2, true},
        {"a key before", "('PC0', 'a'), ('PC1', 'b')", "PC0", 1, false},
        {"a key after", "('PC1', 'a'), ('PC2', 'b')", "PC2", 1, false},
        {"a row without key", "('PC1', 'a'), (NULL, 'b')", "NULL", 1, false},
        {"nothing of the key", "('PC2', 'a')", "PC2", 0, false},
        {"a fifth of other keys",
         "('PC1', 'a'), ('PC0', 'b'), ('PC1', 'c'), ('PC1', 'd'), ('PC1', 'e'), "
         "('PC1', 'f'), ('PC1', 'g'), ('PC1', 'h'), ('PC1', 'i'), (NULL, 'j')",
         "PC0;NULL", 8, true},
        {"more than a fifth",
         "('PC1', 'a'), ('PC0', 'b'), ('PC1', 'c'), ('PC1', 'd'), ('PC1', 'e'), "
         "('PC1', 'f'), ('PC1', 'g'), ('PC1', 'h'), ('PC2', 'i'), (NULL, 'j')",
         "PC0;PC2;NULL", 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        raw("DELETE FROM W");
        raw(std::string("INSERT INTO W (USUARIO, CUENTA) VALUES ") + c.rows);
        const long long lastId = std::stoll(rawRows("SELECT MAX(ID) FROM W"));
        ran.clear();
        const ExecResult r = exec->execute("DELETE W WHERE USUARIO = 'PC1'");
        EXPECT_EQ(r.rowsAffected, c.deleted);
        const std::string keptBefore = rawRows("SELECT ID, CUENTA FROM W WHERE USUARIO IS NOT 'PC1' ORDER BY ID");
        EXPECT_EQ(rawRows("SELECT IFNULL(USUARIO, 'NULL') FROM W ORDER BY ID"), c.left);
        EXPECT_EQ(rawRows("SELECT ID, CUENTA FROM W ORDER BY ID"), keptBefore);
        EXPECT_EQ(emptiedAtOnce(), c.atOnce);
        // Ids go on from the highest ever given, as after the plain delete.
        raw("INSERT INTO W (USUARIO) VALUES ('PC9')");
        EXPECT_EQ(std::stoll(rawRows("SELECT MAX(ID) FROM W")), lastId + 1);
        EXPECT_NE(sqlite3_get_autocommit(db), 0);
    }
}

TEST_F(KeyedDeleteTest, InsideATransactionTheRowsComeBackOnRollback)
{
    raw("INSERT INTO W (USUARIO, CUENTA) VALUES ('PC1', 'a'), ('PC1', 'b')");
    query("BEGIN TRAN");
    exec->execute("DELETE W WHERE USUARIO = 'PC1'");
    EXPECT_TRUE(emptiedAtOnce());
    EXPECT_EQ(rawRows("SELECT COUNT(*) FROM W"), "0");
    query("ROLLBACK TRAN");
    EXPECT_EQ(rawRows("SELECT COUNT(*) FROM W"), "2");
}

TEST_F(KeyedDeleteTest, AReadStillOpenOnTheConnectionDoesNotStopIt)
{
    // The builder keeps a probe of the ledger open while it works and clears its rows after an error; a
    // read of the very table being emptied is left open here.
    raw("CREATE TABLE L (X INTEGER)");
    raw("INSERT INTO L VALUES (1), (2)");
    raw("INSERT INTO W (USUARIO, CUENTA) VALUES ('PC1', 'a'), ('PC1', 'b')");
    sqlite3_stmt *probe = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ID FROM W", -1, &probe, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(probe), SQLITE_ROW);
    EXPECT_EQ(exec->execute("DELETE W WHERE USUARIO = 'PC1'").rowsAffected, 2);
    sqlite3_step(probe);
    sqlite3_finalize(probe);
    EXPECT_EQ(rawRows("SELECT COUNT(*) FROM W"), "0");
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
}

TEST_F(KeyedDeleteTest, WithoutAnIndexLedByTheKeyTheRowsGoOneByOne)
{
    raw("DROP INDEX IX_W");
    raw("CREATE INDEX IX_W2 ON W (CUENTA, USUARIO)");
    raw("INSERT INTO W (USUARIO, CUENTA) VALUES ('PC1', 'a'), ('PC1', 'b')");
    ran.clear();
    EXPECT_EQ(exec->execute("DELETE W WHERE USUARIO = 'PC1'").rowsAffected, 2);
    EXPECT_FALSE(emptiedAtOnce());
    EXPECT_EQ(rawRows("SELECT COUNT(*) FROM W"), "0");
}

} // namespace
} // namespace tsql::test
