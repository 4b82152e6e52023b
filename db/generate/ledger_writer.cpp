// Voucher and ledger generation. Amounts are whole cents (int64) from start
// to end, so every entry balances exactly before it is written.
#include "ledger_writer.h"

#include "chart.h"
#include "sqlite_statement.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace demodb {
namespace {

// First calendar year of the generated ledger; entry() turns a day's year into the fiscal period
// by subtracting this and adding one, so this year is period 1.
constexpr int kFirstYear = 2024;
// Number of fiscal years in the calendar; it sizes the per-period entry counters in entryNumbers_.
constexpr int kYears = 3;

// One calendar day with its numeric parts, used for periods, months and year changes, and its text
// form written into every date column.
struct Day
{
    int year, month, day;
    // "YYYY-MM-DD" plus terminator: ten characters, so 16 bytes leave room.
    char iso[16];
};

// Days of the three fiscal years, in order.
std::vector<Day> buildCalendar()
{
    // Days per month for a common year; February gets its extra day from the leap test below.
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<Day> days;
    for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
        // Gregorian rule: every fourth year, except centuries, except every fourth century.
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        for (int m = 1; m <= 12; ++m) {
            const int n = monthDays[m - 1] + (m == 2 && leap ? 1 : 0);
            for (int d = 1; d <= n; ++d) {
                Day day{y, m, d, {}};
                // The modulo keeps each field within its printed width, so the text always fits in
                // iso.
                std::snprintf(day.iso, sizeof day.iso, "%04d-%02d-%02d", y % 10000, m % 100, d % 100);
                days.push_back(day);
            }
        }
    }
    return days;
}

// Identity of a voucher as the tables store it: type code, point of sale, number and letter, each
// a fixed-size terminated text so it can be bound directly.
struct Key
{
    // Room for type codes of up to five characters, such as "NCFP" or "CBFP".
    char tc[6] = {};
    char suc[12] = {};
    char num[16] = {};
    // One letter plus its terminator.
    char letra[2] = {};
};

// Pads the point of sale to four digits and the number to eight: point of sale 3, number 42,
// letter 'A' give suc "0003", num "00000042", letra "A".
Key makeKey(const char *tc, int pos, int number, char letter)
{
    Key k;
    std::snprintf(k.tc, sizeof k.tc, "%s", tc);
    std::snprintf(k.suc, sizeof k.suc, "%04d", pos);
    std::snprintf(k.num, sizeof k.num, "%08d", number);
    k.letra[0] = letter;
    return k;
}

// Concatenates point of sale, number and letter without the type code; the key above becomes
// "000300000042A", so two types can share an id and tables pair it with TC.
std::string idComprobante(const Key &k)
{
    return std::string(k.suc) + k.num + k.letra;
}

// One ledger line: account code, 'D' for debit or 'H' for credit, and a positive amount in cents.
struct Line
{
    const char *cuenta;
    // 'D' debit, 'H' credit.
    char dh;
    std::int64_t cents;
};

// What every line of one voucher's entry shares.
struct Voucher
{
    Key key;
    int day = 0;
    // Index into days_ when set; entry() and header() only write a due date when it is 0 or more.
    int dueDay = -1;          // -1: no due date
    const char *origin = "V"; // 'V' sales, 'C' purchases
    std::string detail;
    // Points into the masters (or is null), so the masters must outlive the voucher; only customer
    // vouchers get a seller.
    const std::string *seller = nullptr;
    const std::string *unit = nullptr;
    const char *cashBox = nullptr;
    int branch = 0;
    // Flags written as 0/1 columns: summary lines are the monthly sales summary, opening and
    // closing mark year-change entries, reconciled marks some pending supplier credit notes.
    int summary = 0, opening = 0, closing = 0, reconciled = 0;
    int adjustment = 0; // 1: an adjustment entry of its fiscal year
    // VAT-book columns of the line on the customer's or supplier's account.
    const char *vatBook = nullptr; // "VENTAS" / "COMPRAS"
    // Cents for the VAT-book columns, written only on the entry's first line and only when vatBook
    // is set.
    std::int64_t net = 0, iva = 0, iva2 = 0, total = 0;
    // -1 on credit notes, so their VAT-book amounts are written negative.
    int vatSign = 1;
    // Retentions a payment made (gross income, income tax, VAT), on the same line.
    std::int64_t retIbr = 0, retGan = 0, retIva = 0;
};

// A voucher that can still be settled or credited; remaining drops as applications are made and
// the item is erased when it reaches zero.
struct OpenItem
{
    Key key;
    std::int64_t remaining;
    // Keeps proforma and regular items apart: settle() and the credit notes only pick items of the
    // kind they handle.
    bool proforma;
};

// A delivery note waiting to be billed: an invoice for the same party may take over its net and
// VAT and apply its total.
struct DeliveryNote
{
    Key key;
    std::int64_t net, iva, total;
};

// Running state for one customer or supplier, indexed like the matching masters vector.
struct PartyState
{
    std::vector<OpenItem> open;      // vouchers that may still be settled, oldest first
    std::vector<DeliveryNote> notes; // delivery notes not yet invoiced
    std::int64_t balance = 0;        // debits minus credits, cents
};

// Generates vouchers until the ledger reaches the target line count, spreading them over the
// calendar in proportion to progress and writing month summaries, payroll and year-change entries
// as the days go by; balances and open items per party drive which vouchers can be settled.
class LedgerWriter
{
public:
    // Sizes the party states to the masters and prepares the five insert statements once; each
    // write binds and runs them again per row.
    LedgerWriter(sqlite3 *db, DemoRandom &random, const Masters &masters, long long target)
        : db_(db), random_(random), masters_(masters), target_(target), days_(buildCalendar()),
          customers_(masters.customers.size()), suppliers_(masters.suppliers.size()),
          line_(db, "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, "
                    "FECHASUBDIARIO, VENCIMIENTO, TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, "
                    "DETALLE, IdVendedor, UNEGOCIO, IdCajas, SucursalCuenta, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, "
                    "CONCILIADO, FechaHora_Grabacion, LIVA_TIPO, LIVA_ImpNetoGrav, LIVA_ImpIVA, LIVA_ImpIVAREC, "
                    "LIVA_ImpIVA2, LIVA_ImpIVA3, LIVA_ImpIVA4, LIVA_TOTAL, TIPO_REG, CABCUENTA, CabImporte, EsAjuste, "
                    "Ajuste_Hasta, LIVA_Ret_IBtos, LIVA_Ret_Ganancias, LIVA_Ret_Perc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          cpte_(db, "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, VENCIMIENTO, IDVENDEDOR, "
                    "UNEGOCIO, IDCOND_CPRA_VTA, IdCajas, SucursalCuenta, Moneda, Cotizacion, NETOGRAVADO, IMPORTEIVA, "
                    "LIVA_IMPIVA2, IMPORTE, RETGAN_Importe, RETIBR_Importe, RETIVA_Importe, OBSERVACIONES) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
          article_(db, "INSERT INTO MV_CPTE_ARTICULOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, "
                       "CANTIDAD, PRECIO, IMPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          application_(db, "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                           "NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, IMPORTE, FECHA, UNEGOCIO, TC_PRINT, "
                           "IDCOMPROBANTE_PRINT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          cheque_(db, "INSERT INTO MV_CHEQUES (TIPO, BANCO, NUMEROCHEQUE, IMPORTE, FECHA, VENCIMIENTO, CUENTAORIGEN, "
                      "TC, IDCOMPROBANTE, UNEGOCIO, ESTADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
    {
    }

    // Entry point: writes the opening capital, then vouchers until summary_.lines reaches target_,
    // then the last month's summary.
    LedgerSummary run();

private:
    // Calendar and the entries that belong to it.
    int dayForProgress() const;
    // Moves currentDay_ forward to day, writing the month-end and year-end entries of every
    // boundary crossed on the way.
    void advanceTo(int day);
    // Writes the month's payroll and, if there were sales, the sales summary; resets the month
    // accumulators.
    void writeMonthSummary(int lastDayOfMonth);
    // Writes the closing entry on the given day and the opening entry on the next one.
    void writeYearChange(int lastDayOfYear);
    void writePayroll(int lastDayOfMonth);
    void writeInitialCapital();

    // One voucher type each.
    void customerVoucher(int c, int day);
    void supplierVoucher(int s, int day);
    void salesInvoice(int c, int day, const char *tc);
    void salesCreditNote(int c, int day);
    bool receipt(int c, int day);
    void deliveryNote(int index, int day, bool customer);
    void proformaInvoice(int c, int day);
    void proformaCreditNote(int c, int day);
    bool proformaReceipt(int c, int day);
    void purchaseInvoice(int s, int day, const char *tc);
    void purchaseCreditNote(int s, int day, const char *tc);
    bool paymentOrder(int s, int day);
    void proformaPurchase(int s, int day);
    void proformaPurchaseCredit(int s, int day);
    bool proformaPayment(int s, int day);

    // Writing.
    void entry(const Voucher &v, const std::vector<Line> &lines);
    void header(const Voucher &v, const Party &p, std::int64_t net, std::int64_t iva, std::int64_t iva2,
                std::int64_t total, std::int64_t retGan = -1, std::int64_t retIbr = -1, std::int64_t retIva = -1);
    void articles(const Voucher &v, std::int64_t net);
    void apply(const Voucher &v, const Key &origin, const std::string &cuenta, std::int64_t cents);
    void cheque(const char *kind, const Voucher &v, const std::string &cuenta, std::int64_t cents, int dueDay);
    // Settles the party's open items from the oldest (proforma or not);
    // returns the amount applied.
    std::int64_t settle(const Voucher &v, PartyState &state, const std::string &cuenta, bool proforma, int maxItems,
                        bool partialLast);

    // Gives the next number of the series for type, point of sale and letter.
    Key nextKey(const char *tc, int pos, char letter);
    // Fills day, origin, seller, unit and branch; callers set key, detail and amounts afterwards.
    Voucher voucherFor(const Key &key, int day, const Party &p, bool customer);
    // Random invoice net in cents with a wide spread of magnitudes.
    std::int64_t invoiceNet();
    // Detail text such as "Remito 0003-00000042R".
    std::string describe(const char *what, const Key &k) const;

    // Borrowed; the caller owns the connection and keeps it open while the writer runs.
    sqlite3 *db_;
    DemoRandom &random_;
    const Masters &masters_;
    // Lines to reach; writeLedger ensures it is at least 1, which dayForProgress divides by.
    long long target_;
    std::vector<Day> days_;
    std::vector<PartyState> customers_, suppliers_;
    Statement line_, cpte_, article_, application_, cheque_;
    LedgerSummary summary_;
    // Last number used per voucher series, keyed "tc|pos|letter"; a new series starts at 1.
    std::map<std::string, int> numbers_;
    // Entry number per period, indexed 1..kYears; slot 0 stays unused.
    std::array<int, kYears + 1> entryNumbers_{};
    // Last day whose month and year boundaries have been handled; only moves forward.
    int currentDay_ = 0;
    // Sales of the current month, accumulated by invoices and emptied by writeMonthSummary.
    std::int64_t monthNet_ = 0, monthIva_ = 0, monthTotal_ = 0;
    // Last cheque number handed out; the first cheque gets 10000001, eight digits.
    int chequeNumber_ = 10000000;
};

// Maps progress toward the target onto the calendar, so vouchers stay in date order and the last
// ones land near the last day.
int LedgerWriter::dayForProgress() const
{
    const long long n = static_cast<long long>(days_.size());
    // Proportional position: halfway to 20000 lines on a 1,096-day calendar gives 10000 × 1096 /
    // 20000 = day 548. Both factors stay far below the range of long long even at the largest
    // target.
    long long day = summary_.lines * n / target_;
    // Once lines reach the target the ratio could hit n, so it is capped at the last day.
    return static_cast<int>(std::min(day, n - 1));
}

Key LedgerWriter::nextKey(const char *tc, int pos, char letter)
{
    char name[24];
    // Series name like "FC|3|A"; each distinct combination numbers its vouchers independently.
    std::snprintf(name, sizeof name, "%s|%d|%c", tc, pos, letter);
    // operator[] creates the counter at 0 on first use, so the first number is 1.
    int &n = numbers_[name];
    return makeKey(tc, pos, ++n, letter);
}

std::string LedgerWriter::describe(const char *what, const Key &k) const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %s-%s%s", what, k.suc, k.num, k.letra);
    return buf;
}

// key is overwritten by callers once the unit is known, since the point of sale depends on it.
Voucher LedgerWriter::voucherFor(const Key &key, int day, const Party &p, bool customer)
{
    Voucher v;
    v.key = key;
    v.day = day;
    v.origin = customer ? "V" : "C";
    // Now and then a voucher is sold by another seller or in another unit
    // than the account's own, so the per-line columns matter.
    if (customer)
        v.seller = random_.chance(95) ? &p.seller
                                      : &masters_.sellers[random_.below(static_cast<int>(masters_.sellers.size()))];
    // The unit comes from the party 85% of the time, otherwise a random unit; supplier vouchers
    // get a unit too, only the seller is customer-only.
    v.unit = random_.chance(85) ? &p.unit : &masters_.units[random_.below(static_cast<int>(masters_.units.size()))];
    // Branch 0 for parties without branches, else uniform over 0..branches inclusive.
    v.branch = p.branches > 0 ? random_.below(p.branches + 1) : 0;
    return v;
}

std::int64_t LedgerWriter::invoiceNet()
{
    static const std::int64_t scale[] = {100, 100, 100, 100, 100, 1000, 1000, 1000, 1000, 10000};
    // Base 5000..19999, times 100 in five of ten draws, 1000 in four and 10000 in one, plus 0..99
    // cents: from 500,000 up to 199,990,099 cents.
    return (5000 + random_.below(15000)) * scale[random_.below(10)] + random_.below(100);
}

// The subdiary that registers a voucher: sales and collections in "V",
// purchases and payments in "C", the month's sales summary in "V" too;
// the general journal's own entries carry the code 'ÿRS'; opening, closing,
// proforma and delivery-note entries belong to no subdiary.
const char *subdiaryOf(const Voucher &v)
{
    // Copies the type code so it can be compared as a string.
    const std::string tc = v.key.tc;
    if (tc == "AS")
        return v.summary ? "V" : (v.opening || v.closing) ? "" : "\xC3\xBFRS";
    // Voucher types registered in a subdiary; any other type (delivery notes, proformas) returns
    // an empty code.
    static const char *const registered[] = {"FC", "ND", "NC", "NCPE", "CB", "PG"};
    for (const char *t : registered)
        if (tc == t)
            return v.origin[0] == 'C' ? "C" : "V";
    return "";
}

// Writes one ledger row per line, all sharing period, entry number, date, voucher key and
// recording time; header-only columns go on the first line only. Callers pass balanced lines.
void LedgerWriter::entry(const Voucher &v, const std::vector<Line> &lines)
{
    const Day &d = days_[v.day];
    // Period 1 for the first calendar year, up to kYears for the last.
    const int period = d.year - kFirstYear + 1;
    // Numbers restart at 1 in each period and count entries, not lines.
    const int number = ++entryNumbers_[period];
    char recorded[40];
    // Recording time between 08 and 18 hours on the entry's own day; the modulo keeps each field
    // to two digits.
    std::snprintf(recorded, sizeof recorded, "%s %02d:%02d:%02d", d.iso, (8 + random_.below(11)) % 100,
                  random_.below(60) % 100, random_.below(60) % 100);
    int seq = 0;
    for (const Line &l : lines) {
        ++seq;
        // Single-character text for the debit/credit column.
        const char dh[2] = {l.dh, 0};
        line_.integer(1, period).integer(2, d.month).integer(3, number).integer(4, seq);
        line_.text(5, d.iso).text(6, d.iso);
        if (v.dueDay >= 0)
            line_.text(7, days_[v.dueDay].iso);
        line_.text(8, v.key.tc).text(9, v.key.suc).text(10, v.key.num).text(11, v.key.letra);
        line_.text(12, l.cuenta).text(13, dh).cents(14, l.cents).text(15, v.detail);
        if (v.seller)
            line_.text(16, *v.seller);
        if (v.unit)
            line_.text(17, *v.unit);
        if (v.cashBox)
            line_.text(18, v.cashBox);
        line_.integer(19, v.branch).integer(20, v.summary).integer(21, v.opening);
        if (v.closing)
            line_.integer(22, 1);
        line_.integer(23, v.reconciled).text(24, recorded);
        // VAT-book data belongs to the first line, the one on the customer's or supplier's
        // account.
        if (seq == 1 && v.vatBook) {
            line_.text(25, v.vatBook)
                .cents(26, v.vatSign * v.net)
                .cents(27, v.vatSign * v.iva)
                .integer(28, 0)
                .cents(29, v.vatSign * v.iva2)
                .integer(30, 0)
                .integer(31, 0)
                .cents(32, v.vatSign * v.total);
        }
        // Same subdiary code on every line of the entry.
        line_.text(33, subdiaryOf(v));
        // The header of a voucher is its first line, on the customer's or supplier's account.
        if (std::string(v.key.tc) != "AS")
            line_.text(34, lines.front().cuenta).cents(35, lines.front().cents);
        // Adjustment entries also record their own period in Ajuste_Hasta.
        line_.integer(36, v.adjustment);
        if (v.adjustment)
            line_.integer(37, period);
        // Retentions stored on the voucher are written on the first line only, and only when
        // positive.
        if (seq == 1) {
            if (v.retIbr > 0)
                line_.cents(38, v.retIbr);
            if (v.retGan > 0)
                line_.cents(39, v.retGan);
            if (v.retIva > 0)
                line_.cents(40, v.retIva);
        }
        line_.run();
    }
    // These counters are what run() compares with target_, so every entry brings the loop closer
    // to its end.
    summary_.lines += static_cast<long long>(lines.size());
    ++summary_.entries;
}

// Writes the voucher row; a retention argument of -1 leaves that column unset, while 0 writes
// zero.
void LedgerWriter::header(const Voucher &v, const Party &p, std::int64_t net, std::int64_t iva, std::int64_t iva2,
                          std::int64_t total, std::int64_t retGan, std::int64_t retIbr, std::int64_t retIva)
{
    const std::string id = idComprobante(v.key);
    cpte_.text(1, v.key.tc).text(2, id).text(3, v.origin).text(4, p.code).text(5, days_[v.day].iso);
    if (v.dueDay >= 0)
        cpte_.text(6, days_[v.dueDay].iso);
    if (v.seller)
        cpte_.text(7, *v.seller);
    // Dereferences unit, so every voucher passed here needs one; voucherFor always sets it.
    cpte_.text(8, *v.unit).text(9, p.condition);
    if (v.cashBox)
        cpte_.text(10, v.cashBox);
    cpte_.integer(11, v.branch).cents(12, net).cents(13, iva).cents(14, iva2).cents(15, total);
    if (retGan >= 0)
        cpte_.cents(16, retGan);
    if (retIbr >= 0)
        cpte_.cents(17, retIbr);
    if (retIva >= 0)
        cpte_.cents(18, retIva);
    cpte_.text(19, v.detail);
    cpte_.run();
    ++summary_.vouchers;
}

// Splits net into one to three article rows; the last row takes the rest so the rows add up
// exactly. With net 1000 and three rows: 333, 333, 334.
void LedgerWriter::articles(const Voucher &v, std::int64_t net)
{
    const std::string id = idComprobante(v.key);
    const int count = 1 + random_.below(3);
    std::int64_t left = net;
    for (int r = 1; r <= count; ++r) {
        const std::int64_t amount = r == count ? left : net / count;
        left -= amount;
        const Article &a = masters_.articles[random_.below(static_cast<int>(masters_.articles.size()))];
        const int quantity = 1 + random_.below(20);
        article_.text(1, v.key.tc).text(2, id).integer(3, r).text(4, a.id).text(5, a.name).integer(6, quantity);
        // Unit price is the row amount divided by the random quantity, truncated to whole cents.
        article_.cents(7, amount / quantity).cents(8, amount).run();
    }
}

// Records that voucher v applies cents to the origin voucher, for the given party account.
void LedgerWriter::apply(const Voucher &v, const Key &origin, const std::string &cuenta, std::int64_t cents)
{
    application_.text(1, v.key.tc).text(2, v.key.suc).text(3, v.key.num).text(4, v.key.letra);
    application_.text(5, origin.tc).text(6, origin.suc).text(7, origin.num).text(8, origin.letra);
    application_.text(9, cuenta).cents(10, cents).text(11, days_[v.day].iso).text(12, *v.unit);
    // Every application prints on the voucher that makes it (the id outlives the bound text).
    const std::string impreso = idComprobante(v.key);
    application_.text(13, v.key.tc).text(14, impreso).run();
    ++summary_.applications;
}

void LedgerWriter::cheque(const char *kind, const Voucher &v, const std::string &cuenta, std::int64_t cents, int dueDay)
{
    static const char *const banks[] = {"Banco Nación", "Banco Provincia", "Banco Galicia", "Banco Credicoop"};
    char number[12];
    // Eight-digit cheque numbers, one per cheque, counted across the whole ledger.
    std::snprintf(number, sizeof number, "%08d", ++chequeNumber_);
    const std::string id = idComprobante(v.key);
    const bool received = kind[0] == 'R';
    // Received cheques due more than 45 days before the calendar ends count as deposited, the rest
    // stay in the portfolio; issued cheques are delivered.
    const char *state =
        received ? (dueDay + 45 < static_cast<int>(days_.size()) ? "DEPOSITADO" : "CARTERA") : "ENTREGADO";
    // A cheque may fall due after the last day of the calendar.
    char due[32];
    if (dueDay < static_cast<int>(days_.size())) {
        std::snprintf(due, sizeof due, "%s", days_[dueDay].iso);
    } else {
        const Day &last = days_.back();
        // Days past the end count from 1: the first day after the calendar gives extra 1.
        const int extra = dueDay - static_cast<int>(days_.size()) + 1;
        // Past the calendar, dates use 28-day months of the following year: extra 1 gives month 1
        // day 1, extra 29 gives month 2 day 1.
        std::snprintf(due, sizeof due, "%04d-%02d-%02d", last.year + 1, 1 + (extra - 1) / 28, 1 + (extra - 1) % 28);
    }
    cheque_.text(1, kind).text(2, banks[random_.below(4)]).text(3, number).cents(4, cents);
    cheque_.text(5, days_[v.day].iso).text(6, due).text(7, cuenta).text(8, v.key.tc).text(9, id).text(10, *v.unit);
    cheque_.text(11, state).run();
    ++summary_.cheques;
}

// Walks the open items oldest first, skipping the other kind, and settles up to maxItems of them;
// with partialLast the last one counted pays half if it is over 200 cents. Items 1000 and 600 with
// maxItems 2 and partialLast apply 1000 and 300, leaving 300 open, and return 1300.
std::int64_t LedgerWriter::settle(const Voucher &v, PartyState &state, const std::string &cuenta, bool proforma,
                                  int maxItems, bool partialLast)
{
    std::int64_t applied = 0;
    int used = 0;
    // Stops after maxItems matching items; fewer matching items means all of them are settled in
    // full.
    for (auto it = state.open.begin(); it != state.open.end() && used < maxItems;) {
        if (it->proforma != proforma) {
            ++it;
            continue;
        }
        ++used;
        std::int64_t amount = it->remaining;
        if (partialLast && used == maxItems && amount > 200)
            amount = amount / 2;
        apply(v, it->key, cuenta, amount);
        applied += amount;
        it->remaining -= amount;
        // erase returns the next item, so the loop continues without skipping one.
        if (it->remaining == 0)
            it = state.open.erase(it);
        else
            ++it;
    }
    return applied;
}

// ---- sales ----

void LedgerWriter::salesInvoice(int c, int day, const char *tc)
{
    const Party &p = masters_.customers[c];
    PartyState &st = customers_[c];
    // Customers with VAT condition 1 get letter 'A', everyone else 'B'.
    const char letter = p.ivaCondition == 1 ? 'A' : 'B';
    Voucher v = voucherFor(Key{}, day, p, true);
    // Point of sale from the fourth character of the unit code, read as a digit; unit codes must
    // have a digit there.
    v.key = nextKey(tc, (*v.unit)[3] - '0', letter);
    // Due date capped at the calendar's last day.
    v.dueDay = std::min(day + p.paymentDays, static_cast<int>(days_.size()) - 1);

    // An invoice may bill one of the customer's delivery notes.
    const DeliveryNote *note = nullptr;
    // Only invoices ("FC"), not debit notes, can bill a delivery note, and only the oldest one.
    if (tc[0] == 'F' && !st.notes.empty() && random_.chance(40))
        note = &st.notes.front();
    std::int64_t net, iva;
    if (note) {
        net = note->net;
        iva = note->iva;
    } else {
        net = tc[0] == 'N' ? (500 + random_.below(5000)) * 100 + random_.below(100) : invoiceNet();
        // 21% in eight of ten invoices, else 10.5%, both rounded half up: net 1000 gives 210 or
        // 105.
        iva = random_.chance(80) ? (net * 21 + 50) / 100 : (net * 105 + 500) / 1000;
    }
    // 3% perception for condition-1 customers on one in five invoices; it goes to the second VAT
    // column and the monthly VAT total.
    const std::int64_t perception = p.ivaCondition == 1 && random_.chance(20) ? (net * 3 + 50) / 100 : 0;
    const std::int64_t total = net + iva + perception;
    v.detail = describe(tc[0] == 'F' ? "Factura de venta" : "Nota de débito", v.key);
    v.vatBook = "VENTAS";
    v.net = net;
    v.iva = iva;
    v.iva2 = perception;
    v.total = total;

    // Balanced entry: the customer is debited the total, sales and VAT credited; the perception
    // line keeps the balance when there is one.
    std::vector<Line> lines = {{p.code.c_str(), 'D', total}, {chart::Ventas, 'H', net}, {chart::IvaDebito, 'H', iva}};
    if (perception)
        lines.push_back({chart::PercepcionIibb, 'H', perception});
    entry(v, lines);
    header(v, p, net, iva, perception, total);
    articles(v, net);
    // Applies the whole note total and drops the note, so it is billed only once; note points at
    // the vector's front, so it is used before erasing.
    if (note) {
        apply(v, note->key, p.code, note->total);
        st.notes.erase(st.notes.begin());
    }
    // The invoice becomes an open item for later receipts and credit notes.
    st.open.push_back({v.key, total, false});
    st.balance += total;
    monthNet_ += net;
    monthIva_ += iva + perception;
    monthTotal_ += total;
}

void LedgerWriter::salesCreditNote(int c, int day)
{
    const Party &p = masters_.customers[c];
    PartyState &st = customers_[c];
    Voucher v = voucherFor(Key{}, day, p, true);
    v.key = nextKey("NC", (*v.unit)[3] - '0', p.ivaCondition == 1 ? 'A' : 'B');
    // The credit corrects the oldest non-proforma open item, or a random base when there is none.
    auto target = std::find_if(st.open.begin(), st.open.end(), [](const OpenItem &i) { return !i.proforma; });
    const std::int64_t base = target != st.open.end() ? target->remaining : (2000 + random_.below(20000)) * 100;
    // 10% to 59% of the base, never under 121 cents.
    const std::int64_t wanted = std::max<std::int64_t>(base * (10 + random_.below(50)) / 100, 121);
    // Takes the 21% VAT back out of the wanted total: wanted 12100 gives net 10000, VAT 2100,
    // total 12100; the 121 minimum keeps net at least 100.
    const std::int64_t net = wanted * 100 / 121;
    const std::int64_t iva = (net * 21 + 50) / 100;
    const std::int64_t total = net + iva;
    v.detail = describe("Nota de crédito", v.key);
    v.vatBook = "VENTAS";
    v.vatSign = -1;
    v.net = net;
    v.iva = iva;
    v.total = total;
    entry(v, {{p.code.c_str(), 'H', total}, {chart::Devoluciones, 'D', net}, {chart::IvaDebito, 'D', iva}});
    header(v, p, net, iva, 0, total);
    articles(v, net);
    // Most credit notes are applied to the invoice they correct; the others
    // stay as credit to use later.
    if (target != st.open.end() && random_.chance(70)) {
        // Applies no more than the item still owes; the rest of the credit stays on the account.
        const std::int64_t amount = std::min(total, target->remaining);
        apply(v, target->key, p.code, amount);
        target->remaining -= amount;
        if (target->remaining == 0)
            st.open.erase(target);
    }
    // The balance falls by the full credit, applied or not.
    st.balance -= total;
}

bool LedgerWriter::receipt(int c, int day)
{
    const Party &p = masters_.customers[c];
    PartyState &st = customers_[c];
    const bool hasDebt = std::any_of(st.open.begin(), st.open.end(), [](const OpenItem &i) { return !i.proforma; });
    // Without debt, 85% of the time no receipt is written and false lets the caller write an
    // invoice instead.
    if (!hasDebt && !random_.chance(15))
        return false;
    Voucher v = voucherFor(Key{}, day, p, true);
    v.key = nextKey("CB", (*v.unit)[3] - '0', 'X');
    v.detail = describe("Recibo de cobranza", v.key);
    // Settles one to three open invoices, partly paying the last in a quarter of receipts.
    std::int64_t total = hasDebt ? settle(v, st, p.code, false, 1 + random_.below(3), random_.chance(25)) : 0;
    // Some receipts bring money on account, left as credit to apply.
    if (total == 0 || random_.chance(10))
        total += (100 + random_.below(3000)) * 100;

    std::vector<Line> lines = {{p.code.c_str(), 'H', total}};
    std::int64_t retGan = -1, retIbr = -1, retIva = -1, retained = 0;
    // Above 500,000 cents, one receipt in five suffers retentions: 2% income tax, 1.5% gross
    // income and in half of them 1% VAT. Total 1,000,000 gives 20000, 15000 and 10000, leaving
    // 955000 to collect.
    if (total > 500000 && random_.chance(20)) {
        retGan = (total * 2 + 50) / 100;
        retIbr = (total * 15 + 500) / 1000;
        retIva = random_.chance(50) ? (total + 50) / 100 : 0;
        lines.push_back({chart::RetGananciasSufrida, 'D', retGan});
        lines.push_back({chart::RetIibbSufrida, 'D', retIbr});
        if (retIva)
            lines.push_back({chart::RetIvaSufrida, 'D', retIva});
        retained = retGan + retIbr + retIva;
    }
    // The means of payment carry only what was not retained, so debits still equal the credited
    // total.
    const std::int64_t money = total - retained;
    // 0–39 cash, 40–84 cheques, 85–99 bank transfer.
    const int means = random_.below(100);
    std::vector<std::pair<std::int64_t, int>> cheques;
    if (means < 40) {
        v.cashBox = random_.chance(70) ? "   1" : "   2";
        lines.push_back({random_.chance(70) ? chart::Caja : chart::CajaMostrador, 'D', money});
    } else if (means < 85) {
        // Larger amounts are split into two cheques in 40% of cases; the last takes the remainder.
        const int count = money > 100000 && random_.chance(40) ? 2 : 1;
        std::int64_t left = money;
        for (int i = 1; i <= count; ++i) {
            const std::int64_t amount = i == count ? left : money / count;
            left -= amount;
            lines.push_back({chart::ChequesCartera, 'D', amount});
            // Cheques fall due up to 120 days after the receipt, possibly after the calendar ends.
            cheques.push_back({amount, day + random_.below(121)});
        }
    } else {
        lines.push_back({chart::Banco, 'D', money});
    }
    entry(v, lines);
    // Retentions passed as -1 stay unset in the voucher row when none were made.
    header(v, p, 0, 0, 0, total, retGan, retIbr, retIva);
    for (const auto &[amount, due] : cheques)
        cheque("R", v, p.code, amount, due);
    st.balance -= total;
    return true;
}

// Delivery notes write a voucher row and articles but no ledger entry, so they add vouchers and
// not lines.
void LedgerWriter::deliveryNote(int index, int day, bool customer)
{
    const Party &p = customer ? masters_.customers[index] : masters_.suppliers[index];
    PartyState &st = customer ? customers_[index] : suppliers_[index];
    Voucher v = voucherFor(Key{}, day, p, customer);
    // Customer notes take the point of sale from the unit like invoices; supplier notes use the
    // supplier's own point of sale.
    v.key = customer ? nextKey("RM", (*v.unit)[3] - '0', 'R') : nextKey("RM", p.pointOfSale, 'R');
    v.detail = describe("Remito", v.key);
    // A tenth of a normal invoice net, with 21% VAT.
    const std::int64_t net = invoiceNet() / 10;
    const std::int64_t iva = (net * 21 + 50) / 100;
    header(v, p, net, iva, 0, net + iva);
    articles(v, net);
    // Queued for a later invoice of the same party to bill.
    st.notes.push_back({v.key, net, iva, net + iva});
}

void LedgerWriter::proformaInvoice(int c, int day)
{
    const Party &p = masters_.customers[c];
    Voucher v = voucherFor(Key{}, day, p, true);
    v.key = nextKey("FP", (*v.unit)[3] - '0', 'X');
    v.dueDay = std::min(day + p.paymentDays, static_cast<int>(days_.size()) - 1);
    v.detail = describe("Factura proforma", v.key);
    // Proformas carry no VAT: net and total are the same quarter of an invoice net.
    const std::int64_t total = invoiceNet() / 4;
    entry(v, {{p.code.c_str(), 'D', total}, {chart::VentasProforma, 'H', total}});
    header(v, p, total, 0, 0, total);
    articles(v, total);
    customers_[c].open.push_back({v.key, total, true});
    customers_[c].balance += total;
}

void LedgerWriter::proformaCreditNote(int c, int day)
{
    const Party &p = masters_.customers[c];
    PartyState &st = customers_[c];
    auto target = std::find_if(st.open.begin(), st.open.end(), [](const OpenItem &i) { return i.proforma; });
    // With nothing proforma to credit, a proforma invoice is written instead.
    if (target == st.open.end())
        return proformaInvoice(c, day);
    Voucher v = voucherFor(Key{}, day, p, true);
    v.key = nextKey("NCFP", (*v.unit)[3] - '0', 'X');
    v.detail = describe("Nota de crédito proforma", v.key);
    // A third of what the item still owes, at least 1 cent, so it never exceeds the remaining
    // amount and is always applied in full.
    const std::int64_t total = std::max<std::int64_t>(target->remaining / 3, 1);
    entry(v, {{p.code.c_str(), 'H', total}, {chart::VentasProforma, 'D', total}});
    header(v, p, total, 0, 0, total);
    apply(v, target->key, p.code, total);
    target->remaining -= total;
    if (target->remaining == 0)
        st.open.erase(target);
    st.balance -= total;
}

bool LedgerWriter::proformaReceipt(int c, int day)
{
    const Party &p = masters_.customers[c];
    PartyState &st = customers_[c];
    // False when there is no proforma item; the caller then writes a proforma invoice.
    if (std::none_of(st.open.begin(), st.open.end(), [](const OpenItem &i) { return i.proforma; }))
        return false;
    Voucher v = voucherFor(Key{}, day, p, true);
    v.key = nextKey("CBFP", (*v.unit)[3] - '0', 'X');
    v.detail = describe("Recibo proforma", v.key);
    v.cashBox = "   1";
    // Settles one or two proforma items in full, paid in cash box "   1".
    const std::int64_t total = settle(v, st, p.code, true, 1 + random_.below(2), false);
    entry(v, {{p.code.c_str(), 'H', total}, {chart::Caja, 'D', total}});
    header(v, p, 0, 0, 0, total);
    st.balance -= total;
    return true;
}

void LedgerWriter::customerVoucher(int c, int day)
{
    // 42% invoices, 3% debit notes, 5% credit notes, 30% receipts, 8% delivery notes, 6% proforma
    // invoices, 2% proforma credits, 4% proforma receipts; receipts with nothing to collect fall
    // back to an invoice.
    const int roll = random_.below(100);
    if (roll < 42)
        return salesInvoice(c, day, "FC");
    if (roll < 45)
        return salesInvoice(c, day, "ND");
    if (roll < 50)
        return salesCreditNote(c, day);
    if (roll < 80) {
        if (!receipt(c, day))
            salesInvoice(c, day, "FC");
        return;
    }
    if (roll < 88)
        return deliveryNote(c, day, true);
    if (roll < 94)
        return proformaInvoice(c, day);
    if (roll < 96)
        return proformaCreditNote(c, day);
    if (!proformaReceipt(c, day))
        proformaInvoice(c, day);
}

// ---- purchases ----

void LedgerWriter::purchaseInvoice(int s, int day, const char *tc)
{
    const Party &p = masters_.suppliers[s];
    PartyState &st = suppliers_[s];
    Voucher v = voucherFor(Key{}, day, p, false);
    // Suppliers with VAT condition 1 issue letter 'A', the others 'C'.
    v.key = nextKey(tc, p.pointOfSale, p.ivaCondition == 1 ? 'A' : 'C');
    v.dueDay = std::min(day + p.paymentDays, static_cast<int>(days_.size()) - 1);
    const DeliveryNote *note = nullptr;
    if (tc[0] == 'F' && !st.notes.empty() && random_.chance(40))
        note = &st.notes.front();
    std::int64_t net, iva;
    if (note) {
        net = note->net;
        iva = note->iva;
    } else {
        net = tc[0] == 'N' ? (500 + random_.below(5000)) * 100 + random_.below(100) : invoiceNet();
        // Only condition-1 suppliers charge VAT; without it no VAT-credit line is added.
        iva = p.ivaCondition == 1 ? (net * 21 + 50) / 100 : 0;
    }
    const std::int64_t total = net + iva;
    v.detail = describe(tc[0] == 'F' ? "Factura de compra" : "Nota de débito de proveedor", v.key);
    v.vatBook = "COMPRAS";
    v.net = net;
    v.iva = iva;
    v.total = total;
    // Credit to the supplier's account; the debit goes to purchases in 80% of cases, otherwise
    // general expenses.
    std::vector<Line> lines = {{p.code.c_str(), 'H', total},
                               {random_.chance(80) ? chart::Compras : chart::GastosGenerales, 'D', net}};
    if (iva)
        lines.push_back({chart::IvaCredito, 'D', iva});
    entry(v, lines);
    header(v, p, net, iva, 0, total);
    articles(v, net);
    if (note) {
        apply(v, note->key, p.code, note->total);
        st.notes.erase(st.notes.begin());
    }
    st.open.push_back({v.key, total, false});
    st.balance -= total;
}

// "NC" corrects an invoice; "NCPE" is a credit note still pending with the
// supplier, some of them already reconciled.
void LedgerWriter::purchaseCreditNote(int s, int day, const char *tc)
{
    const Party &p = masters_.suppliers[s];
    PartyState &st = suppliers_[s];
    Voucher v = voucherFor(Key{}, day, p, false);
    v.key = nextKey(tc, p.pointOfSale, p.ivaCondition == 1 ? 'A' : 'C');
    // Third character 'P' marks "NCPE"; for "NC" that character is the terminator, so the test
    // stays within the string.
    const bool pending = tc[2] == 'P';
    auto target = std::find_if(st.open.begin(), st.open.end(), [](const OpenItem &i) { return !i.proforma; });
    const std::int64_t base = target != st.open.end() ? target->remaining : (2000 + random_.below(20000)) * 100;
    const std::int64_t wanted = std::max<std::int64_t>(base * (10 + random_.below(40)) / 100, 121);
    // Condition-1 suppliers get VAT split out as for sales credit notes; the others credit the
    // whole amount as net.
    const std::int64_t net = p.ivaCondition == 1 ? wanted * 100 / 121 : wanted;
    const std::int64_t iva = p.ivaCondition == 1 ? (net * 21 + 50) / 100 : 0;
    const std::int64_t total = net + iva;
    v.detail = describe(pending ? "Nota de crédito pendiente" : "Nota de crédito de proveedor", v.key);
    v.vatBook = "COMPRAS";
    v.vatSign = -1;
    v.net = net;
    v.iva = iva;
    v.total = total;
    // Half of the pending credit notes are flagged reconciled.
    if (pending)
        v.reconciled = random_.chance(50) ? 1 : 0;
    std::vector<Line> lines = {{p.code.c_str(), 'D', total}, {chart::Compras, 'H', net}};
    if (iva)
        lines.push_back({chart::IvaCredito, 'H', iva});
    entry(v, lines);
    header(v, p, net, iva, 0, total);
    // Pending notes are never applied; the others are applied to the oldest open invoice 70% of
    // the time.
    if (!pending && target != st.open.end() && random_.chance(70)) {
        const std::int64_t amount = std::min(total, target->remaining);
        apply(v, target->key, p.code, amount);
        target->remaining -= amount;
        if (target->remaining == 0)
            st.open.erase(target);
    }
    // Supplier balances run negative when owed, so a credit note raises the balance.
    st.balance += total;
}

bool LedgerWriter::paymentOrder(int s, int day)
{
    const Party &p = masters_.suppliers[s];
    PartyState &st = suppliers_[s];
    if (std::none_of(st.open.begin(), st.open.end(), [](const OpenItem &i) { return !i.proforma; }))
        return false;
    Voucher v = voucherFor(Key{}, day, p, false);
    // Payment orders always use point of sale 1.
    v.key = nextKey("PG", 1, 'X');
    v.detail = describe("Orden de pago", v.key);
    // Settles one to three open items, partly paying the last in one order of five; one in twenty
    // also pays extra on account.
    std::int64_t total = settle(v, st, p.code, false, 1 + random_.below(3), random_.chance(20));
    if (random_.chance(5))
        total += (100 + random_.below(2000)) * 100;
    std::vector<Line> lines = {{p.code.c_str(), 'D', total}};
    std::int64_t retGan = -1, retIbr = -1, retained = 0;
    // Above 1,000,000 cents, one order in four withholds 2% income tax and 1.5% gross income to
    // deposit; kept on the voucher so entry() also writes them on the first line.
    if (total > 1000000 && random_.chance(25)) {
        retGan = (total * 2 + 50) / 100;
        retIbr = (total * 15 + 500) / 1000;
        lines.push_back({chart::RetGananciasDepositar, 'H', retGan});
        lines.push_back({chart::RetIibbDepositar, 'H', retIbr});
        retained = retGan + retIbr;
        v.retGan = retGan;
        v.retIbr = retIbr;
    }
    const std::int64_t money = total - retained;
    // 0–49 bank transfer, 50–89 deferred cheque, 90–99 cash.
    const int means = random_.below(100);
    bool givesCheque = false;
    if (means < 50) {
        lines.push_back({chart::Banco, 'H', money});
    } else if (means < 90) {
        lines.push_back({chart::ChequesDiferidos, 'H', money});
        givesCheque = true;
    } else {
        v.cashBox = "   1";
        lines.push_back({chart::Caja, 'H', money});
    }
    entry(v, lines);
    header(v, p, 0, 0, 0, total, retGan, retIbr, -1);
    if (givesCheque)
        cheque("E", v, p.code, money, day + 15 + random_.below(136));
    st.balance += total;
    return true;
}

void LedgerWriter::proformaPurchase(int s, int day)
{
    const Party &p = masters_.suppliers[s];
    Voucher v = voucherFor(Key{}, day, p, false);
    v.key = nextKey("FPC", p.pointOfSale, 'X');
    v.dueDay = std::min(day + p.paymentDays, static_cast<int>(days_.size()) - 1);
    v.detail = describe("Factura proforma de compra", v.key);
    // A quarter of an invoice net, no VAT; the supplier is credited and the balance falls.
    const std::int64_t total = invoiceNet() / 4;
    entry(v, {{p.code.c_str(), 'H', total}, {chart::ComprasProforma, 'D', total}});
    header(v, p, total, 0, 0, total);
    suppliers_[s].open.push_back({v.key, total, true});
    suppliers_[s].balance -= total;
}

void LedgerWriter::proformaPurchaseCredit(int s, int day)
{
    const Party &p = masters_.suppliers[s];
    PartyState &st = suppliers_[s];
    auto target = std::find_if(st.open.begin(), st.open.end(), [](const OpenItem &i) { return i.proforma; });
    if (target == st.open.end())
        return proformaPurchase(s, day);
    Voucher v = voucherFor(Key{}, day, p, false);
    v.key = nextKey("NCCP", p.pointOfSale, 'X');
    v.detail = describe("Nota de crédito proforma de compra", v.key);
    // A third of what remains, at least 1 cent, always applied in full.
    const std::int64_t total = std::max<std::int64_t>(target->remaining / 3, 1);
    entry(v, {{p.code.c_str(), 'D', total}, {chart::ComprasProforma, 'H', total}});
    header(v, p, total, 0, 0, total);
    apply(v, target->key, p.code, total);
    target->remaining -= total;
    if (target->remaining == 0)
        st.open.erase(target);
    st.balance += total;
}

bool LedgerWriter::proformaPayment(int s, int day)
{
    const Party &p = masters_.suppliers[s];
    PartyState &st = suppliers_[s];
    if (std::none_of(st.open.begin(), st.open.end(), [](const OpenItem &i) { return i.proforma; }))
        return false;
    Voucher v = voucherFor(Key{}, day, p, false);
    v.key = nextKey("PGFP", 1, 'X');
    v.detail = describe("Pago proforma", v.key);
    v.cashBox = "   1";
    // Settles one or two proforma purchases in full from cash box "   1".
    const std::int64_t total = settle(v, st, p.code, true, 1 + random_.below(2), false);
    entry(v, {{p.code.c_str(), 'D', total}, {chart::Caja, 'H', total}});
    header(v, p, 0, 0, 0, total);
    st.balance += total;
    return true;
}

void LedgerWriter::supplierVoucher(int s, int day)
{
    // 40% invoices, 3% debit notes, 5% credit notes, 32% payment orders, 6% delivery notes, 5%
    // proforma purchases, 2% proforma credits, 4% proforma payments and 3% pending credit notes;
    // orders and proforma payments with nothing to pay fall back to an invoice.
    const int roll = random_.below(100);
    if (roll < 40)
        return purchaseInvoice(s, day, "FC");
    if (roll < 43)
        return purchaseInvoice(s, day, "ND");
    if (roll < 48)
        return purchaseCreditNote(s, day, "NC");
    if (roll < 80) {
        if (!paymentOrder(s, day))
            purchaseInvoice(s, day, "FC");
        return;
    }
    if (roll < 86)
        return deliveryNote(s, day, false);
    if (roll < 91)
        return proformaPurchase(s, day);
    if (roll < 93)
        return proformaPurchaseCredit(s, day);
    if (roll < 97) {
        if (!proformaPayment(s, day))
            proformaPurchase(s, day);
        return;
    }
    purchaseCreditNote(s, day, "NCPE");
}

// ---- calendar entries ----

void LedgerWriter::writeInitialCapital()
{
    // Written first, on day 0, as an opening entry so the bank and cash accounts start with funds.
    Voucher v;
    v.key = nextKey("AS", 0, 'X');
    v.day = 0;
    v.opening = 1;
    v.detail = "Asiento de apertura - capital inicial";
    v.unit = &masters_.units[0];
    // Debits 500,000,000 + 20,000,000 cents equal the single credit of 520,000,000.
    entry(v, {{chart::Banco, 'D', 500000000}, {chart::Caja, 'D', 20000000}, {"310101001", 'H', 520000000}});
}

// The month's sales in one summary entry, as the sales journal carries it.
// Summary lines repeat what the detail lines already hold, so every
// balance leaves them out.
void LedgerWriter::writeMonthSummary(int lastDayOfMonth)
{
    // Payroll is written every month, even one without sales.
    writePayroll(lastDayOfMonth);
    // No summary for a month without sales invoices.
    if (monthTotal_ == 0)
        return;
    Voucher v;
    v.key = nextKey("AS", 0, 'X');
    v.day = lastDayOfMonth;
    v.summary = 1;
    v.detail = "Resumen mensual del subdiario de ventas";
    v.unit = &masters_.units[0];
    entry(v, {{chart::DeudoresResumen, 'D', monthTotal_},
              {chart::Ventas, 'H', monthNet_},
              {chart::IvaDebito, 'H', monthIva_}});
    monthNet_ = monthIva_ = monthTotal_ = 0;
}

// Salaries and directors' fees: lines on the confidential accounts that the
// restricted views hide from users who are not administrators.
void LedgerWriter::writePayroll(int lastDayOfMonth)
{
    Voucher v;
    v.key = nextKey("AS", 0, 'X');
    v.day = lastDayOfMonth;
    v.detail = "Liquidación de sueldos y honorarios";
    v.unit = &masters_.units[0];
    // The year's last payroll adjusts its provisions: an adjustment entry.
    v.adjustment = days_[lastDayOfMonth].month == 12 ? 1 : 0;
    // Salaries 8,000,000 to 11,990,000 cents and fees 1,000,000 to 1,990,000, both whole hundreds
    // of cents.
    const std::int64_t salaries = (800 + random_.below(400)) * 1000000LL / 100;
    const std::int64_t fees = (100 + random_.below(100)) * 1000000LL / 100;
    entry(v, {{chart::Sueldos, 'D', salaries}, {chart::Honorarios, 'D', fees}, {chart::Banco, 'H', salaries + fees}});
}

// Closes every customer and supplier balance at the end of a fiscal year and
// opens it again on the first day of the next, against one equity account.
void LedgerWriter::writeYearChange(int lastDayOfYear)
{
    // Builds one entry from the current balances; balances are not reset, so the opening entry
    // restores exactly what the closing one took out.
    auto write = [&](int day, bool closing) {
        Voucher v;
        v.key = nextKey("AS", 0, 'X');
        v.day = day;
        v.closing = closing ? 1 : 0;
        v.opening = closing ? 0 : 1;
        v.detail = closing ? "Asiento de cierre del ejercicio" : "Asiento de apertura del ejercicio";
        v.unit = &masters_.units[0];
        std::vector<Line> lines;
        std::int64_t debitsLessCredits = 0;
        auto add = [&](const Party &p, std::int64_t balance) {
            if (balance == 0)
                return;
            // Closing takes a debit balance out with a credit; opening puts it back.
            const std::int64_t amount = balance < 0 ? -balance : balance;
            // A customer balance of 1000 and a supplier balance of -400 close as a credit of 1000
            // and a debit of 400; debitsLessCredits is -600, so the equity account takes a debit
            // of 600. Opening reverses every side.
            const bool debit = closing ? balance < 0 : balance > 0;
            lines.push_back({p.code.c_str(), debit ? 'D' : 'H', amount});
            debitsLessCredits += debit ? amount : -amount;
        };
        for (std::size_t i = 0; i < customers_.size(); ++i)
            add(masters_.customers[i], customers_[i].balance);
        for (std::size_t i = 0; i < suppliers_.size(); ++i)
            add(masters_.suppliers[i], suppliers_[i].balance);
        if (lines.empty())
            return;
        // The equity line makes the entry balance; it is left out when the parties already balance
        // each other.
        if (debitsLessCredits != 0)
            lines.push_back({chart::CierreApertura, debitsLessCredits > 0 ? 'H' : 'D',
                             debitsLessCredits > 0 ? debitsLessCredits : -debitsLessCredits});
        // Both entries carry the same unit, so that the pair cancels out in
        // the per-unit balances as well.
        entry(v, lines);
    };
    // Closing on the year's last day, opening on the next, which entry() counts in the new period
    // as its first entry.
    write(lastDayOfYear, true);
    write(lastDayOfYear + 1, false);
}

// Only runs while currentDay_ is below day, and day is at most the last index, so
// days_[currentDay_ + 1] always exists.
void LedgerWriter::advanceTo(int day)
{
    while (currentDay_ < day) {
        const Day &today = days_[currentDay_];
        const Day &next = days_[currentDay_ + 1];
        // The month summary comes before the year change, so December's payroll and sales summary
        // are dated before the closing entry.
        if (next.month != today.month)
            writeMonthSummary(currentDay_);
        if (next.year != today.year)
            writeYearChange(currentDay_);
        ++currentDay_;
    }
}

// Vouchers are dated by dayForProgress, so the ledger fills the calendar evenly whatever the
// target.
LedgerSummary LedgerWriter::run()
{
    writeInitialCapital();
    const int customers = static_cast<int>(masters_.customers.size());
    const int suppliers = static_cast<int>(masters_.suppliers.size());
    // Stops once the count is reached; the last voucher and the closing month summary can take the
    // total a little past the target.
    while (summary_.lines < target_) {
        const int day = dayForProgress();
        advanceTo(day);
        // 62% of vouchers are for customers; skewed picks favour the first parties of each list.
        if (random_.chance(62))
            customerVoucher(random_.skewed(customers), day);
        else
            supplierVoucher(random_.skewed(suppliers), day);
    }
    // The month in progress gets its summary too.
    writeMonthSummary(currentDay_);
    // Counts of lines, entries, vouchers, applications and cheques written.
    return summary_;
}

} // namespace

// Runs one LedgerWriter over an open database using the given masters and random source.
LedgerSummary writeLedger(sqlite3 *db, DemoRandom &random, const Masters &masters, long long targetLines)
{
    // Targets below 1 become 1, which keeps dayForProgress from dividing by zero.
    LedgerWriter writer(db, random, masters, std::max(targetLines, 1LL));
    return writer.run();
}

} // namespace demodb
