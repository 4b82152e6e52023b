// The print data of one collection receipt applying N vouchers of the demo
// ledger, timed. Not a test: it prints figures for docs/performance.md
// (bench/receipt_table.sh sets it against the sqlite3 shell reading the same
// balances).
//
//     receipt_bench --folder DIR --vouchers N [--runs R] [--first 1] [--restricted 1]
//     receipt_bench --folder DIR --receipt TC:ID [--runs R] [--restricted 1]
//
// The receipt "CB" 9999-<N>X is made first (outside the timing), in the
// demo it is given (bench/receipt_table.sh gives it a copy of its own): one
// application of 1.00 to each of N sales invoices of the demo's customers,
// printing on it. The invoices are spread over the ledger (every k-th of them
// in the order they were written, k their number over N), so that each
// balance is looked up in another part of the file; --first 1 takes the first
// N instead. --receipt builds one of the demo's own receipts as it stands
// (its means of payment and related vouchers too), e.g. "CB:000100001234X".
// --restricted 1 runs the build as a user who is not an administrator (the
// restricted views apply to its statements). Each run builds its rows once;
// the figures are the fastest and the median run, the rows written, those
// with an applied voucher and the sum of their balance column (what the
// baseline must give too).
//
// --only 1: the build alone, once, for timing as a whole process against the
// shell's (bench/receipt_table.sh): the receipt must have been made by an
// earlier run; nothing is made, read back or printed besides the build's time.
#include "demo_session.h"

#include "data/db_dll.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/variant.h"
#include "platform/tsql/executor.h"
#include "platform/utility/dll_funciones.h"
#include "print_data/imp_recibos.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char *Puesto = "BENCH|RECIBO";

void exec(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string e = err ? err : "";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

std::string scalar(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::string out;
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
        out = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    std::string folder = "/tmp/bench", receipt;
    int vouchers = 10, runs = 3;
    bool trace = false, first = false, restricted = false, only = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--folder"))
            folder = argv[i + 1];
        else if (!std::strcmp(argv[i], "--vouchers"))
            vouchers = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--trace"))
            trace = std::stoi(argv[i + 1]) != 0;
        else if (!std::strcmp(argv[i], "--first"))
            first = std::stoi(argv[i + 1]) != 0;
        else if (!std::strcmp(argv[i], "--restricted"))
            restricted = std::stoi(argv[i + 1]) != 0;
        else if (!std::strcmp(argv[i], "--receipt"))
            receipt = argv[i + 1];
        else if (!std::strcmp(argv[i], "--only"))
            only = std::stoi(argv[i + 1]) != 0;
    }
    if (only)
        runs = 1;
    std::string tc = "CB", id;
    if (!receipt.empty()) {
        const auto colon = receipt.find(':');
        if (colon == std::string::npos || receipt.size() - colon - 1 != 13) {
            std::fprintf(stderr, "--receipt TC:ID, the id of 13 characters\n");
            return 2;
        }
        tc = receipt.substr(0, colon);
        id = receipt.substr(colon + 1);
    } else {
        char numero[16];
        std::snprintf(numero, sizeof numero, "%08d", vouchers);
        id = std::string("9999") + numero + "X";
    }

    return bench::informado([&] {
        if (!only) {
            sqlite3 *db = nullptr;
            if (sqlite3_open_v2((folder + "/DEMO.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "cannot open %s/DEMO.db: %s\n", folder.c_str(), sqlite3_errmsg(db));
                sqlite3_close(db);
                return 1;
            }
            tsql::installFunctions(db);
            if (receipt.empty()) {
                const std::string facturas =
                    "SELECT c.TC, c.IDCOMPROBANTE, c.CUENTA, row_number() OVER (ORDER BY c.rowid) AS n "
                    "FROM MV_CPTE c JOIN MA_CUENTAS m ON m.CODIGO = c.CUENTA AND m.tipovista = 'CL' "
                    "WHERE c.TC = 'FC' AND c.ORIGEN = 'V'";
                const long long total = std::stoll(scalar(db, "SELECT count(*) FROM (" + facturas + ")"));
                const long long paso = first ? 1 : std::max(1LL, total / std::max(1, vouchers));
                exec(db, "BEGIN; DELETE FROM MV_APLICACION WHERE TC_PRINT = 'CB' AND IDCOMPROBANTE_PRINT = '" + id +
                             "'; INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                             "NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) "
                             "SELECT 'CB', '9999', '" +
                             id.substr(4, 8) +
                             "', 'X', f.TC, substr(f.IDCOMPROBANTE, 1, 4), substr(f.IDCOMPROBANTE, 5, 8), "
                             "substr(f.IDCOMPROBANTE, 13, 1), f.CUENTA, 1, 'CB', '" +
                             id + "' FROM (" + facturas + ") f WHERE (f.n - 1) % " + std::to_string(paso) +
                             " = 0 ORDER BY f.n LIMIT " + std::to_string(vouchers) +
                             "; COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
            }
            std::printf("receipt %s %s applies %s vouchers\n", tc.c_str(), id.c_str(),
                        scalar(db, "SELECT count(*) FROM MV_APLICACION WHERE TC_PRINT = '" + tc +
                                       "' AND IDCOMPROBANTE_PRINT = '" + id + "'")
                            .c_str());
            sqlite3_close(db);
        }

        if (!bench::abreDemo(folder, 1000000, Puesto))
            return 1;
        if (restricted)
            DB_Dll::shared().gEsAdmin = false;
        // --trace 1: the time of each statement text's first 60 characters, summed over the last run.
        std::map<std::string, double> porSentencia;
        auto previa = std::chrono::steady_clock::now();
        std::string anterior;
        auto cierra = [&] {
            if (!anterior.empty())
                porSentencia[anterior.substr(0, 60)] +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - previa).count();
        };
        std::vector<double> times, processor;
        const auto cpu = [] {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                   double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        };
        for (int r = 0; r < runs; ++r) {
            if (trace && r == runs - 1)
                DB_Dll::shared().setStatementObserver([&](const std::string &sql) {
                    cierra();
                    anterior = sql;
                    previa = std::chrono::steady_clock::now();
                });
            std::string tcRun = tc, suc = id.substr(0, 4), num = id.substr(4, 8), letra = id.substr(12), cuenta;
            std::vector<std::string> formulas(1);
            std::int32_t copias = 1, items = -1;
            const double c0 = cpu();
            const auto t0 = std::chrono::steady_clock::now();
            IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tcRun, suc, num, letra, cuenta, formulas, copias, items);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            processor.push_back(cpu() - c0);
        }
        if (trace) {
            cierra();
            DB_Dll::shared().setStatementObserver({});
            for (const auto &[texto, segundos] : porSentencia)
                std::printf("  %8.4f s  %s\n", segundos, texto.c_str());
        }
        if (only) {
            std::printf("build: %.4f s\n", times.front());
            return 0;
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());

        // The balance column as the totals read it back, summed in whole cents: a
        // row of a means of payment or a related voucher alone has no applied
        // voucher and a null balance, which adds nothing.
        adodb::Recordset rs;
        DB_Dll::shared().AbrirRecordset("SELECT COLUMNA2, COLUMNA11 FROM AUX_MV_CPTE WHERE USUARIO = '" +
                                            std::string(Puesto) + "' ORDER BY ID",
                                        rs);
        long long rows = 0, applied = 0;
        rt::Currency sum;
        Dll_Funciones f;
        while (!rs.eof()) {
            ++rows;
            if (!rs["COLUMNA2"].value().isNull())
                ++applied;
            sum += f.ValorMoneda(rt::CStr(f.ValorCampo(rs["COLUMNA11"])));
            rs.moveNext();
        }
        std::printf("check: rows %lld applied %lld balance sum %s\n", rows, applied,
                    rt::Variant(sum).toString().c_str());
        std::sort(processor.begin(), processor.end());
        std::printf("build: %.4f s (median %.4f s of %d; processor time median %.4f s)\n", sorted.front(),
                    sorted[sorted.size() / 2], runs, processor[processor.size() / 2]);
        return 0;
    });
}
