// The benches run as their user runs them, on copies of the small demo. A
// render that fails ends report_bench with its reason and status 1 (never an
// abort), while the same run with a report that renders ends with 0; the
// receipt table script run twice on one demo prints the same rows both times
// and leaves the demo's bytes as they were.
#include "db/demo_fixture.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Ran
{
    bool exited = false; // ended by itself, not by a signal
    int status = -1;
    std::string output; // standard output and error together
};

Ran run(const std::string &commandLine)
{
    Ran r;
    FILE *p = popen((commandLine + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
        r.output.append(buffer.data(), n);
    const int how = pclose(p);
    r.exited = WIFEXITED(how);
    r.status = r.exited ? WEXITSTATUS(how) : -1;
    return r;
}

std::string quoted(const std::string &text)
{
    return "'" + text + "'";
}

// A copy of the small demo folder, removed at the end.
class DemoFolder
{
public:
    explicit DemoFolder(const std::string &prefix) : folder_(testsupport::makeTemporaryFolder(prefix))
    {
        fs::copy(demotest::demoFolder(), folder_, fs::copy_options::recursive);
    }
    ~DemoFolder()
    {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const std::string &folder() const { return folder_; }

private:
    std::string folder_;
};

TEST(ReportBench, ARenderThatFailsEndsWithItsReasonAndAStatus)
{
    DemoFolder demo("report-bench");
    const std::string notAReport = demo.folder() + "/no_es_un_reporte.rpt";
    {
        std::FILE *f = std::fopen(notAReport.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("esto no es un reporte\n", f);
        std::fclose(f);
    }
    struct Case
    {
        const char *what;
        std::string arguments;
        int status;
    };
    const std::string common = std::string(REPORT_BENCH_EXE) + " --folder " + quoted(demo.folder()) + " --build 0";
    const std::vector<Case> cases = {
        {"a report that renders", common + " --out " + quoted(demo.folder() + "/salida.pdf"), 0},
        {"a file that is not a report", common + " --report " + quoted(notAReport), 1},
        {"an output that cannot be written", common + " --out " + quoted(demo.folder() + "/no/hay/carpeta.pdf"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = run(c.arguments);
        EXPECT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
        if (c.status == 0) {
            EXPECT_NE(r.output.find("render: "), std::string::npos) << r.output;
        } else {
            EXPECT_NE(r.output.find("error"), std::string::npos) << "no reason given:\n" << r.output;
            EXPECT_EQ(r.output.find("render: "), std::string::npos) << r.output;
        }
    }
}

// The rows column of the script's table: "10 (10|...)" and the like.
std::vector<std::string> rowsOf(const std::string &table)
{
    std::vector<std::string> rows;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| ", 0) != 0 || line.rfind("| receipt", 0) == 0)
            continue;
        const auto ratio = line.find(") | ");
        if (ratio != std::string::npos)
            rows.push_back(line.substr(2, ratio + 1 - 2));
    }
    return rows;
}

TEST(ReceiptTable, TwoRunsOnOneDemoGiveTheSameRowsAndLeaveItAsItWas)
{
    if (run("command -v sqlite3").status != 0)
        GTEST_SKIP() << "no sqlite3 shell";
    DemoFolder demo("receipt-table");
    const std::string file = demo.folder() + "/DEMO.db";
    const std::string before = testsupport::readWholeFile(file);
    ASSERT_FALSE(before.empty());
    const std::string script = std::string(BENCH_SOURCE_DIR) + "/receipt_table.sh " + quoted(BENCH_BUILD_DIR) + " " +
                               quoted(demo.folder()) + " 1";
    const Ran first = run(script);
    ASSERT_TRUE(first.exited && first.status == 0) << first.output;
    const Ran second = run(script);
    ASSERT_TRUE(second.exited && second.status == 0) << second.output;
    const std::vector<std::string> rows = rowsOf(first.output);
    ASSERT_EQ(rows.size(), 2u) << first.output;
    EXPECT_EQ(rowsOf(second.output), rows) << first.output << second.output;
    EXPECT_TRUE(testsupport::readWholeFile(file) == before) << "the demo's file changed";
    std::size_t left = 0;
    for (const auto &entry : fs::directory_iterator(fs::path(demo.folder()).parent_path()))
        left += entry.path().filename().string().rfind("." + fs::path(demo.folder()).filename().string(), 0) == 0;
    EXPECT_EQ(left, 0u) << "the script's copy of the demo was left behind";
}

} // namespace
