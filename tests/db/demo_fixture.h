// One small demo database per test run, generated on first use into a
// temporary folder, and a plain reader over it.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

struct sqlite3;

namespace demotest {

struct Cell
{
    bool null = true;
    std::string text;
    double number = 0;
    std::int64_t cents() const { return std::llround(number * 100.0); }
};
using Row = std::vector<Cell>;

// A connection with the dialect's functions and collation installed.
class Db
{
public:
    explicit Db(const std::string &file);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    std::vector<Row> rows(const std::string &sql) const;
    Cell scalar(const std::string &sql) const;
    void exec(const std::string &sql) const;
    sqlite3 *handle() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

// account, voucher type, point of sale, number, letter
using VoucherKey = std::tuple<std::string, std::string, std::string, std::string, std::string>;

// Posting accounts whose tipovista is in `views` (an SQL list).
std::set<std::string> accountsOf(const Db &db, const char *views);

// Debits minus credits of every voucher on `accounts`, recomputed line by
// line, leaving out summary, opening and closing lines.
std::map<VoucherKey, std::int64_t> voucherAmounts(const Db &db, const std::set<std::string> &accounts);

// What each voucher had applied to it (as the origin of applications) and
// applied itself (delivery-note billings left out), in cents.
void applications(const Db &db, std::map<VoucherKey, std::int64_t> &appliedTo,
                  std::map<VoucherKey, std::int64_t> &appliedBy);

// Folder of the shared demo databases (2,000 ledger lines, default seed,
// unless setDemoOptions chose otherwise before its first use).
const std::string &demoFolder();
// The size and seed of the databases demoFolder makes; seed 0 keeps the
// generator's default. Has no effect once they are made.
void setDemoOptions(long long lines, std::uint64_t seed = 0);

class DemoDbTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static Db &db() { return *db_; }

private:
    static Db *db_;
};

} // namespace demotest
