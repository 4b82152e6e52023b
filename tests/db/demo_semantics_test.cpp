// The demo database answered through the dialect as the suite's server
// answers: the ledger's entries balance to the cent.
#include "demo_fixture.h"

#include "platform/tsql/executor.h"

#include <sqlite3.h>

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
    // Double arithmetic leaves residues on this ledger: the fixture shows the fault.
    const auto residues = db().rows("SELECT PERIODO" + byEntry +
                                    "total(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) <> 0");
    ASSERT_FALSE(residues.empty());

    tsql::Executor exec(db().handle(), demoFolder());
    tsql::ExecResult r = exec.execute("SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO]" + byEntry +
                                      "SUM(CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE -IMPORTE END) <> 0");
    EXPECT_EQ(rowCount(r), 0u);
}

} // namespace

} // namespace demotest
