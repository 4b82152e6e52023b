// The demo database answered through the dialect as the suite's server
// answers: the ledger's entries balance to the cent.
#include "demo_fixture.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/variant.h"
#include "platform/tsql/executor.h"

#include <sqlite3.h>

#include <cstdio>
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

TEST_F(DemoSemantics, VoucherBalancesHaveNoResidues)
{
    // Amounts have two decimals, so an exact amount is its own rounding to two.
    auto residues = [&](const std::string &view, const std::string &expr) {
        return db().scalar("SELECT COUNT(*) FROM " + view + " WHERE " + expr + " <> round(" + expr + ", 2)").text;
    };
    // Subtracted as doubles, some are not: the fixture shows the fault.
    EXPECT_NE(residues("VX_CPTES_CTACTE", "(IMPORTE - PAGO)"), "0");
    EXPECT_EQ(residues("VX_CPTES_CTACTE", "IMPORTE"), "0");
    EXPECT_EQ(residues("VX_CPTES_CTACTE", "PAGO"), "0");
    EXPECT_EQ(residues("VE_CPTES_SALDOS_UNEG", "SALDO"), "0");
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

TEST_F(DemoSemantics, DateColumnsArriveAsDates)
{
    adodb::Connection cn;
    cn.open("Server=sqlite:" + demoFolder() + ";Database=DEMO;");
    adodb::Recordset rs = cn.execute("SELECT TOP 1 FECHA, VENCIMIENTO, FechaHora_Grabacion, CUENTA FROM MV_ASIENTOS "
                                     "WHERE VENCIMIENTO IS NOT NULL AND FechaHora_Grabacion IS NOT NULL ORDER BY ID");
    ASSERT_FALSE(rs.eof());
    for (const char *name : {"FECHA", "VENCIMIENTO", "FechaHora_Grabacion"}) {
        EXPECT_EQ(rs[name].type(), adodb::DataType::DBTimeStamp) << name;
        EXPECT_EQ(rs[name].value().type(), rt::VarType::Date) << name;
    }
    EXPECT_EQ(rs["CUENTA"].value().type(), rt::VarType::String);
    const std::string iso = db().scalar("SELECT FECHA FROM MV_ASIENTOS WHERE VENCIMIENTO IS NOT NULL AND "
                                        "FechaHora_Grabacion IS NOT NULL ORDER BY ID LIMIT 1")
                                .text;
    EXPECT_EQ(rs["FECHA"].value().toDate().toIso(), iso);
    rs.close();
    cn.close();
}

// What the sqlite3 shell prints for `sql` on the demo database, errors included.
std::string shell(const std::string &options, const std::string &sql)
{
    const std::string command = "sqlite3 " + options + " '" + demoFolder() + "/DEMO.db' \"" + sql + "\" 2>&1";
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST_F(DemoSemantics, TheStandardShellReadsTheDatabaseWithTheExtension)
{
    const std::string groupBy = "SELECT COUNT(*) FROM (SELECT CUENTA FROM MV_ASIENTOS GROUP BY CUENTA);";
    // Without it the shell cannot group a text column of the schema.
    EXPECT_NE(shell("", groupBy).find("no such collation sequence: TSQL"), std::string::npos);

    const std::string load = std::string("-cmd '.load ") + TSQL_EXTENSION_PATH + "'";
    EXPECT_EQ(shell(load, "PRAGMA integrity_check;"), "ok\n");
    const std::string groups = db().scalar(groupBy).text;
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(shell(load, groupBy), groups + "\n");
    // The collation and the functions answer in the shell as in the program.
    EXPECT_EQ(shell(load, "SELECT 'abc ' = 'ABC' COLLATE TSQL, 'ñ' LIKE '[a-z]', LEN('ab  '), "
                          "tsql_add('2024-02-28', 1), SUM(x) FROM (SELECT 0.1 AS x UNION ALL SELECT 0.2) s;"),
              "1|1|2|2024-02-29|0.3\n");
}

} // namespace

} // namespace demotest
