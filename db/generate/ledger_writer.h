// The demo's vouchers: invoices, debit and credit notes, receipts, payment
// orders, delivery notes, proformas, cheques and retentions over three fiscal
// years, each with its balanced ledger entry, and the applications that
// settle part of them; plus monthly summary entries and the closing and
// opening entries between fiscal years.
#pragma once

#include "demo_random.h"
#include "master_data.h"

struct sqlite3;

namespace demodb {

struct LedgerSummary
{
    long long lines = 0;
    long long entries = 0;
    long long vouchers = 0;
    long long applications = 0;
    long long cheques = 0;
};

// Writes vouchers until the ledger holds at least `targetLines` lines.
LedgerSummary writeLedger(sqlite3 *db, DemoRandom &random, const Masters &masters, long long targetLines);

} // namespace demodb
