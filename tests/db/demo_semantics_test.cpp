// The demo database answered through the dialect as the suite's server
// answers: the ledger's entries balance to the cent.
#include "demo_fixture.h"

#include "platform/tsql/executor.h"

#include <sqlite3.h>

#include <map>
#include <string>
#include <tuple>

namespace demotest {

namespace {

class DemoSemantics : public DemoDbTest
{
};

std::size_t rowCount(tsql::ExecResult &r)
{
    std::size_t n = 0;
    while (r.rows && sqlite3_step(r.rows.get()) == SQLITE_ROW)
        ++n;
    return n;
}

TEST_F(DemoSemantics, NoLedgerEntryIsUnbalanced)
{
    const std::string byEntry = " FROM MV_ASIENTOS GROUP BY PERIODO, MES_OPERATIVO, [NUMERO ASIENTO] HAVING ";
    // Added as doubles, entries of this ledger leave residues: the fixture shows the fault.
    std::map<std::tuple<std::string, std::string, std::string>, double> doubles;
    for (const Row &line : db().rows("SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], "
                                     "CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END FROM MV_ASIENTOS"))
        doubles[{line[0].text, line[1].text, line[2].text}] += line[3].number;
    std::size_t residues = 0;
    for (const auto &entry : doubles)
        residues += entry.second != 0.0;
    ASSERT_GT(residues, 0u);

    tsql::Executor exec(db().handle(), demoFolder());
    tsql::ExecResult r = exec.execute("SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO]" + byEntry +
                                      "SUM(CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE -IMPORTE END) <> 0");
    EXPECT_EQ(rowCount(r), 0u);
}

TEST_F(DemoSemantics, AmountsWrittenAsTextKeepTwoDecimals)
{
    tsql::Executor exec(db().handle(), demoFolder());
    tsql::ExecResult r =
        exec.execute("SELECT TOP 50 'Importe: ' + CONVERT(varchar, IMPORTE), IMPORTE FROM MV_ASIENTOS");
    std::size_t n = 0;
    while (sqlite3_step(r.rows.get()) == SQLITE_ROW) {
        const std::string text = reinterpret_cast<const char *>(sqlite3_column_text(r.rows.get(), 0));
        const double amount = sqlite3_column_double(r.rows.get(), 1);
        ASSERT_GT(text.size(), 12u);
        EXPECT_EQ(text[text.size() - 3], '.') << text;
        EXPECT_EQ(std::stod(text.substr(9)), amount) << text;
        ++n;
    }
    EXPECT_EQ(n, 50u);
}

} // namespace

} // namespace demotest
