#include "platform/tsql/numeric_type.h"

#include "platform/tsql/sqlite_api.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tsql {

NumericType NumericType::asDecimal() const
{
    switch (kind) {
    case Integer:
        return {Decimal, 10, 0};
    case BigInt:
        return {Decimal, 19, 0};
    case Money:
        return {Decimal, 19, 4};
    default:
        return *this;
    }
}

int NumericType::textScale() const
{
    if (kind == Money)
        return 2;
    if (kind == Decimal)
        return scale;
    return -1;
}

NumericType parseDeclaredType(std::string_view t)
{
    if (!t.empty() && t.front() == '#') {
        // A literal's hint: "#p,s".
        int p = 0, s = 0;
        const char *end = t.data() + t.size();
        auto r = std::from_chars(t.data() + 1, end, p);
        if (r.ptr < end && *r.ptr == ',')
            std::from_chars(r.ptr + 1, end, s);
        return {NumericType::Decimal, p, s};
    }
    std::string name;
    std::size_t i = 0;
    while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_'))
        name += char(std::tolower(static_cast<unsigned char>(t[i++])));
    int length = -1, scale = -1;
    while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i])) && t[i] != ')')
        ++i;
    if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        length = std::atoi(t.data() + i);
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i;
        while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i])) && t[i] != ')')
            ++i;
        if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            scale = std::atoi(t.data() + i);
    }
    if (name == "int" || name == "integer" || name == "smallint" || name == "tinyint" || name == "bit")
        return {NumericType::Integer, 10, 0};
    if (name == "bigint")
        return {NumericType::BigInt, 19, 0};
    if (name == "money" || name == "smallmoney")
        return {NumericType::Money, 19, 4};
    if (name == "float" || name == "real" || name == "double")
        return {NumericType::Float, 53, 0};
    if (name == "varchar" || name == "nvarchar" || name == "char" || name == "nchar")
        return {NumericType::Text, length > 0 ? length : 0, 0};
    if (name == "datetime" || name == "smalldatetime" || name == "date" || name == "datetime2")
        return {NumericType::Date, 0, 0};
    if (name == "decimal" || name == "numeric") {
        // A plain NUMERIC is the demo schema's money column, read as Currency.
        if (length < 0)
            return {NumericType::Money, 19, 4};
        return {NumericType::Decimal, length, scale < 0 ? 0 : scale};
    }
    return {};
}

std::string decimalLiteralHint(std::string_view number)
{
    const std::size_t point = number.find('.');
    if (point == number.npos || number.find_first_of("eE") != number.npos)
        return {};
    const int scale = int(number.size() - point - 1);
    std::size_t first = 0;
    while (first < point && (number[first] == '0' || number[first] == '-' || number[first] == '+'))
        ++first;
    const int precision = std::max({int(point - first) + scale, scale, 1});
    return "#" + std::to_string(precision) + "," + std::to_string(scale);
}

unsigned subtypeOf(const NumericType &t)
{
    switch (t.kind) {
    case NumericType::Decimal:
        return mark::Scale | unsigned(t.scale & 0x3F);
    case NumericType::Money:
        return mark::Money;
    case NumericType::Integer:
    case NumericType::BigInt:
        return mark::Integer;
    case NumericType::Float:
        return mark::Float;
    case NumericType::Date:
    case NumericType::Text:
    case NumericType::Unknown:
        break;
    }
    return 0;
}

NumericType fromSubtype(unsigned subtype)
{
    if (subtype == mark::Money)
        return {NumericType::Money, 19, 4};
    if (subtype == mark::Integer)
        return {NumericType::Integer, 10, 0};
    if (subtype == mark::Float)
        return {NumericType::Float, 53, 0};
    if ((subtype & 0xC0) == mark::Scale) {
        const int s = int(subtype & 0x3F);
        return {NumericType::Decimal, s > 18 ? 38 : 18, s};
    }
    return {};
}

namespace {

// "T.IMPORTE", "[IMPORTE]": the column's own name, in lower case.
std::string columnKey(std::string_view column)
{
    if (const auto dot = column.rfind('.'); dot != column.npos)
        column.remove_prefix(dot + 1);
    std::string key(column);
    if (key.size() > 2 && (key.front() == '[' || key.front() == '"'))
        key = key.substr(1, key.size() - 2);
    for (auto &c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

bool ColumnTypes::holdsDates(sqlite3 *db, std::string_view column)
{
    if (schema_.changed(db))
        load(db);
    return dates_.count(columnKey(column)) != 0;
}

NumericType ColumnTypes::typeOf(sqlite3 *db, std::string_view column)
{
    if (!column.empty() && column.front() == '#')
        return parseDeclaredType(column);
    const std::string key = columnKey(column);
    if (schema_.changed(db))
        load(db);
    auto it = types_.find(key);
    if (it == types_.end() && !viewsRead_) {
        loadViews(db);
        it = types_.find(key);
    }
    return it == types_.end() ? NumericType{} : it->second;
}

void mergeDeclaredType(NumericType &seen, const NumericType &t)
{
    if (seen.kind == t.kind && seen.scale == t.scale) {
        seen.precision = std::max(seen.precision, t.precision);
    } else if (seen.exact() && t.exact() && seen.textScale() == t.textScale()) {
        // money in one table, decimal(p,2) in another: written alike, divided as decimals.
        seen = {NumericType::Decimal, std::max(seen.asDecimal().precision, t.asDecimal().precision),
                std::max(seen.asDecimal().scale, t.asDecimal().scale)};
        seen.scale = t.textScale();
    } else {
        seen = NumericType{};
    }
}

namespace {

// The declared types of the columns of the main database's objects of one
// kind ('table' or 'view'), merged by name; `dates` gathers every name some
// object declares as a date.
std::map<std::string, NumericType> declaredTypes(sqlite3 *db, const char *kind, std::set<std::string> &dates)
{
    std::map<std::string, NumericType> types;
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "SELECT lower(c.name), c.type FROM sqlite_master m, pragma_table_info(m.name) c "
                      "WHERE m.type = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return types;
    sqlite3_bind_text(stmt, 1, kind, -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
        // A view's computed column declares nothing and says nothing.
        if (!name || !type || !*type)
            continue;
        const NumericType t = parseDeclaredType(type);
        if (t.kind == NumericType::Date)
            dates.emplace(name);
        const auto [it, added] = types.emplace(name, t);
        if (!added)
            mergeDeclaredType(it->second, t);
    }
    sqlite3_finalize(stmt);
    return types;
}

} // namespace

void ColumnTypes::load(sqlite3 *db)
{
    dates_.clear();
    types_ = declaredTypes(db, "table", dates_);
    viewsRead_ = false;
}

void ColumnTypes::loadViews(sqlite3 *db)
{
    viewsRead_ = true;
    std::set<std::string> viewDates;                    // a view's date column is a table's, already counted
    types_.merge(declaredTypes(db, "view", viewDates)); // a name a table declares keeps the table's type
}

namespace {

// decimal(p,s) of the shortest text that reads back as the double.
NumericType decimalOfDouble(double x)
{
    if (!std::isfinite(x))
        return {NumericType::Float, 53, 0};
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    std::string_view s(buf, std::size_t(r.ptr - buf));
    if (s.find('e') != s.npos)
        return {NumericType::Float, 53, 0};
    int digits = 0, scale = 0;
    bool point = false, leading = true;
    for (char c : s) {
        if (c == '.') {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            continue;
        if (point)
            ++scale;
        if (leading && c == '0' && !point)
            continue;
        leading = false;
        ++digits;
    }
    const int precision = std::max(digits, scale);
    return {NumericType::Decimal, precision < 1 ? 1 : precision, scale};
}

} // namespace

NumericType typeOfValue(sqlite3_value *v, const NumericType &hint)
{
    if (const unsigned sub = sqlite3_value_subtype(v)) {
        const NumericType t = fromSubtype(sub);
        if (t.kind != NumericType::Unknown)
            return t;
    }
    // A hint of int on a value with decimals (SQLite stores what it is given)
    // would cut it: the value's own class decides then.
    if (hint.kind != NumericType::Unknown && hint.kind != NumericType::Date && hint.kind != NumericType::Text &&
        !(hint.whole() && sqlite3_value_type(v) == SQLITE_FLOAT &&
          sqlite3_value_double(v) != std::trunc(sqlite3_value_double(v))))
        return hint;
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER: {
        const long long n = sqlite3_value_int64(v);
        if (n >= -2147483648LL && n <= 2147483647LL)
            return {NumericType::Integer, 10, 0};
        return {NumericType::BigInt, 19, 0};
    }
    case SQLITE_FLOAT:
        return decimalOfDouble(sqlite3_value_double(v));
    default:
        return {};
    }
}

NumericType hintOf(sqlite3_context *ctx, sqlite3_value **argv, int argc, int index)
{
    if (index >= argc || sqlite3_value_type(argv[index]) != SQLITE_TEXT)
        return {};
    if (auto *cached = static_cast<NumericType *>(sqlite3_get_auxdata(ctx, index)))
        return *cached;
    const std::string_view name(reinterpret_cast<const char *>(sqlite3_value_text(argv[index])),
                                std::size_t(sqlite3_value_bytes(argv[index])));
    if (name.empty())
        return {};
    const NumericType t = columnTypesOf(ctx).typeOf(sqlite3_context_db_handle(ctx), name);
    sqlite3_set_auxdata(ctx, index, new NumericType(t), [](void *p) { delete static_cast<NumericType *>(p); });
    return t;
}

int typedFunctionFlags()
{
#ifdef SQLITE_RESULT_SUBTYPE
    return SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_SUBTYPE | SQLITE_RESULT_SUBTYPE;
#else
    return SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_SUBTYPE;
#endif
}

void *shareColumnTypes(const std::shared_ptr<ColumnTypes> &types)
{
    return new std::shared_ptr<ColumnTypes>(types);
}

void releaseColumnTypes(void *shared)
{
    delete static_cast<std::shared_ptr<ColumnTypes> *>(shared);
}

ColumnTypes &columnTypesOf(sqlite3_context *ctx)
{
    return **static_cast<std::shared_ptr<ColumnTypes> *>(sqlite3_user_data(ctx));
}

} // namespace tsql
