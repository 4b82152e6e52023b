// The company behind the demo: settings, users, menu, code tables, chart of
// accounts, customers and suppliers. The ledger writer takes the customers
// and suppliers from here.
#pragma once

#include "demo_random.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace demodb {

// A customer or supplier account with what its vouchers need.
struct Party
{
    std::string code;      // MA_CUENTAS.CODIGO
    std::string seller;    // "   1" ...; empty for suppliers
    std::string unit;      // business unit, "   1" ...
    int ivaCondition = 1;  // 1 registered, 4 final consumer, 6 small taxpayer
    std::string condition; // its sale/purchase condition (TA_CPRA_VTA)
    int paymentDays = 0;   // days to the due date of that condition
    int branches = 0;      // rows in MA_CUENTASSUC
    int pointOfSale = 0;   // a supplier's own point of sale for its vouchers
};

struct Article
{
    std::string id;
    std::string name;
    std::int64_t priceCents = 0;
};

struct Masters
{
    std::vector<Party> customers;
    std::vector<Party> suppliers;
    std::vector<std::string> sellers;
    std::vector<std::string> units;
    std::vector<Article> articles;
};

struct DemoLogin
{
    std::string user;
    std::string password;
    bool administrator = false;
    std::string seller; // a seller's user: his customers only
};

// Contacts written on some sales vouchers: the customer's phone and name on
// one in five, a phone that is no number ("a confirmar") or too short on a
// few more, so that the phone lists have something to leave out.
void writeVoucherContacts(sqlite3 *db);

// The demo users and their passwords (what LOGIN.txt tells).
const std::vector<DemoLogin> &demoLogins();

// The company name stored in the settings.
const char *demoCompanyName();

Masters writeMasterData(sqlite3 *db, DemoRandom &random, int customers, int suppliers);

// The control rows of the subdiaries' summary entries, from the ledger written.
void writeSummaryControl(sqlite3 *db);
// The quote and work order with task lines and diary entries that voucher
// printing reads.
void writeVoucherWork(sqlite3 *db);
// A table's order for the kitchen and bar printers: kitchen articles, a bar
// article and one served by both.
void writeKitchenOrder(sqlite3 *db);
// Report files of two documents.
void writePrintChoices(sqlite3 *db);
// Applications that print on a later receipt or payment order of the same
// account, and retentions that only a receipt's header carries.
void writeReceiptPrints(sqlite3 *db);

// The statistics database's settings.
void writeStatisticsData(sqlite3 *db);

} // namespace demodb
