/*
 * Turns a column's declared SQL type into the type, size, precision and scale that a field
 * reports. It also turns stored integers, reals and texts, and values assigned to a field, into
 * the Variant of that type. Declarations are matched against an exact table of type names first
 * and then by SQLite-style substring affinity, and typeInfoFor supplies each type's fixed sizes.
 * The value readers call one another as a text turns out to hold a number, and they share
 * sizedInteger to pick an integer subtype. foldName and sameName give the case-insensitive name
 * matching that the other adodb files use.
 */
#include "platform/adodb/data_types.h"

#include "platform/adodb/ado_error.h"
#include "platform/errors/error.h"
#include "platform/runtime/parsed_once.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace adodb::detail {

namespace {

// Uppercases byte by byte; the cast to unsigned char keeps bytes above 0x7F from reaching toupper
// as negative values, which the standard does not allow.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Strips whitespace at both ends; an all-space text gives an empty string because b reaches e.
std::string trimmed(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

// The numbers between the parentheses of "NUMERIC(18, 2)"; "MAX" reads as -1.
std::vector<long> typeArguments(std::string_view decl)
{
    std::vector<long> args;
    auto open = decl.find('(');
    if (open == std::string_view::npos)
        return args;
    auto close = decl.find(')', open);
    // Without a closing parenthesis the arguments run to the end of the text.
    std::string_view inner = decl.substr(open + 1, close == std::string_view::npos ? decl.npos : close - open - 1);
    std::size_t start = 0;
    // The <= lets an empty inner text still yield one piece: "VARCHAR()" gives the single argument
    // 0.
    while (start <= inner.size()) {
        auto comma = inner.find(',', start);
        std::string piece = upper(trimmed(inner.substr(start, comma == inner.npos ? inner.npos : comma - start)));
        if (piece == "MAX") {
            args.push_back(-1);
        } else {
            long v = 0;
            // A piece that is not a number leaves v at 0, since from_chars does not write on
            // failure; text after leading digits is ignored, so "18abc" reads as 18.
            std::from_chars(piece.data(), piece.data() + piece.size(), v);
            args.push_back(v);
        }
        if (comma == inner.npos)
            break;
        start = comma + 1;
    }
    return args;
}

// The largest 32-bit signed value, reported as the size of long types and of sized types declared
// without a length.
constexpr long LongLength = 2147483647;

bool contains(const std::string &s, const char *part)
{
    return s.find(part) != std::string::npos;
}

} // namespace

// Fills in the fixed size and precision of each type. Only Numeric and Decimal use the precision
// and scale passed in, and only the default branch uses length. Example: typeInfoFor(VarChar, 20)
// gives definedSize 20, and typeInfoFor(VarChar) gives 2147483647.
TypeInfo typeInfoFor(DataType type, long length, int precision, int scale)
{
    TypeInfo t;
    t.type = type;
    switch (type) {
    case DataType::Boolean:
        t.definedSize = 2;
        t.precision = 255;
        break;
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
        t.definedSize = 1;
        t.precision = 3;
        break;
    case DataType::SmallInt:
        t.definedSize = 2;
        t.precision = 5;
        break;
    case DataType::Integer:
        t.definedSize = 4;
        t.precision = 10;
        break;
    case DataType::BigInt:
        t.definedSize = 8;
        t.precision = 19;
        break;
    case DataType::Single:
        t.definedSize = 4;
        t.precision = 7;
        break;
    case DataType::Double:
        t.definedSize = 8;
        t.precision = 15;
        break;
    case DataType::Currency:
        t.definedSize = 8;
        t.precision = 19;
        t.scale = 4;
        break;
    case DataType::Numeric:
    case DataType::Decimal:
        t.definedSize = 19;
        // A precision of 0 or less means none was declared, so NUMERIC with no arguments reports
        // 18.
        t.precision = precision > 0 ? precision : 18;
        t.scale = scale;
        break;
    case DataType::DBDate:
        t.definedSize = 6;
        t.precision = 10;
        break;
    case DataType::DBTime:
        t.definedSize = 6;
        t.precision = 8;
        break;
    case DataType::Date:
    case DataType::DBTimeStamp:
        t.definedSize = 16;
        t.precision = 23;
        t.scale = 3;
        break;
    case DataType::GUID:
        t.definedSize = 16;
        break;
    case DataType::LongVarChar:
    case DataType::LongVarWChar:
    case DataType::LongVarBinary:
        t.definedSize = LongLength;
        break;
    default:
        // A zero or negative length reports the long size; for example, BINARY(MAX) arrives here
        // with -1.
        t.definedSize = length > 0 ? length : LongLength;
        break;
    }
    return t;
}

namespace {

TypeInfo parseDeclared(std::string_view declared)
{
    // Upper-cased and trimmed first, so that the table match and the substring tests below ignore
    // letter case and surrounding spaces.
    std::string decl = upper(trimmed(declared));
    if (decl.empty()) {
        // An empty declaration, as an expression column has, reads as VarChar(8000) flagged
        // unknown, so that a caller can take the type from somewhere else.
        TypeInfo t = typeInfoFor(DataType::VarChar, 8000);
        t.known = false;
        return t;
    }
    // The base is the text before the first parenthesis: "NUMERIC(18, 2)" gives "NUMERIC" with
    // arguments 18 and 2, that is length 18 and scale 2.
    std::string base = trimmed(decl.substr(0, decl.find('(')));
    std::vector<long> args = typeArguments(decl);
    long length = args.empty() ? 0 : args[0];
    int scale = args.size() > 1 ? static_cast<int>(args[1]) : 0;

    struct Named
    {
        const char *name;
        DataType type;
    };
    static const Named exact[] = {
        {"INT", DataType::Integer},
        {"INTEGER", DataType::Integer},
        {"BIGINT", DataType::BigInt},
        {"SMALLINT", DataType::SmallInt},
        {"TINYINT", DataType::UnsignedTinyInt},
        {"BIT", DataType::Boolean},
        {"BOOLEAN", DataType::Boolean},
        {"BOOL", DataType::Boolean},
        {"REAL", DataType::Single},
        {"FLOAT", DataType::Double},
        {"DOUBLE", DataType::Double},
        {"DOUBLE PRECISION", DataType::Double},
        {"MONEY", DataType::Currency},
        {"SMALLMONEY", DataType::Currency},
        {"CURRENCY", DataType::Currency},
        {"DATETIME", DataType::DBTimeStamp},
        {"SMALLDATETIME", DataType::DBTimeStamp},
        {"DATETIME2", DataType::DBTimeStamp},
        {"TIMESTAMP", DataType::DBTimeStamp},
        {"DATE", DataType::DBDate},
        {"TIME", DataType::DBTime},
        {"CHAR", DataType::Char},
        {"CHARACTER", DataType::Char},
        {"NCHAR", DataType::WChar},
        {"VARCHAR", DataType::VarChar},
        {"NVARCHAR", DataType::VarWChar},
        {"TEXT", DataType::LongVarChar},
        {"NTEXT", DataType::LongVarWChar},
        {"CLOB", DataType::LongVarChar},
        {"UNIQUEIDENTIFIER", DataType::GUID},
        {"BINARY", DataType::Binary},
        {"VARBINARY", DataType::VarBinary},
        {"IMAGE", DataType::LongVarBinary},
        {"BLOB", DataType::LongVarBinary},
        {"DECIMAL", DataType::Numeric},
        {"NUMERIC", DataType::Numeric},
    };
    for (const Named &n : exact) {
        if (base != n.name)
            continue;
        // Example: NVARCHAR(MAX) has length -1 and becomes LongVarWChar, which typeInfoFor sizes
        // at 2147483647.
        DataType type = n.type;
        // varchar(max) is the long text type of the server.
        if (length < 0 && (type == DataType::VarChar || type == DataType::VarWChar || type == DataType::VarBinary))
            type = type == DataType::VarChar    ? DataType::LongVarChar
                   : type == DataType::VarWChar ? DataType::LongVarWChar
                                                : DataType::LongVarBinary;
        // A fixed-width type with no length counts as one character or byte, so a plain CHAR
        // reports definedSize 1.
        if ((type == DataType::Char || type == DataType::WChar || type == DataType::Binary) && length == 0)
            length = 1;
        // For NUMERIC and DECIMAL the first argument is the precision, not a length. DECIMAL(10,2)
        // gives precision 10, scale 2 and definedSize 19; with no arguments it gives precision 18
        // and scale 0.
        if (type == DataType::Numeric)
            return typeInfoFor(type, 0, length > 0 ? static_cast<int>(length) : 18, scale);
        return typeInfoFor(type, length);
    }
    // Anything else by SQLite's own affinity rules.
    if (contains(base, "INT"))
        return typeInfoFor(DataType::Integer);
    // This test is reached only when the name holds no INT, so "UNSIGNED BIG INT" has already read
    // as Integer. "VARYING CHARACTER(30)" reads as VarChar 30, and "CHARACTER VARYING" with no
    // length reads as LongVarChar.
    if (contains(base, "CHAR") || contains(base, "CLOB") || contains(base, "TEXT"))
        return typeInfoFor(length > 0 ? DataType::VarChar : DataType::LongVarChar, length);
    if (contains(base, "BLOB"))
        return typeInfoFor(DataType::LongVarBinary);
    // FLOA and DOUB catch spellings missing from the table, such as "FLOAT8".
    if (contains(base, "REAL") || contains(base, "FLOA") || contains(base, "DOUB"))
        return typeInfoFor(DataType::Double);
    // Any other name falls back to NUMERIC with precision 18 and the declared scale:
    // "NUMBER(10,2)" gives precision 18, scale 2.
    return typeInfoFor(DataType::Numeric, 0, 18, scale);
}

} // namespace

TypeInfo typeFromDeclared(std::string_view declared)
{
    // Every recordset opened reads its columns' declared types: a build that
    // runs a statement per row read the same few texts ("TEXT", "NUMERIC",
    // "datetime") thousands of times.
    return rt::parsedOnce(declared, [](std::string_view text) { return parseDeclared(text); });
}

// GUID counts as text: it is read and assigned as a string.
bool isTextType(DataType type)
{
    switch (type) {
    case DataType::BSTR:
    case DataType::Char:
    case DataType::WChar:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
    case DataType::GUID:
        return true;
    default:
        return false;
    }
}

bool isDateType(DataType type)
{
    return type == DataType::Date || type == DataType::DBDate || type == DataType::DBTime ||
           type == DataType::DBTimeStamp || type == DataType::FileTime;
}

bool isIntegerType(DataType type)
{
    switch (type) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::UnsignedSmallInt:
    case DataType::UnsignedInt:
    case DataType::BigInt:
    case DataType::UnsignedBigInt:
        return true;
    default:
        return false;
    }
}

namespace {

// Fits an integer into the Variant subtype of its field, widening when a
// stored value is larger than the declared type allows (SQLite does not check).
rt::Variant sizedInteger(DataType type, std::int64_t v)
{
    // Example: a SmallInt column holding 70000 fails the 16-bit test, leaves the switch and comes
    // back as a 32-bit value, while 5000000000 in an Integer column comes back as 64-bit. BigInt
    // types always keep 64 bits.
    switch (type) {
    case DataType::UnsignedTinyInt:
        if (v >= 0 && v <= 255)
            return rt::Variant(static_cast<std::uint8_t>(v));
        break;
    case DataType::SmallInt:
    case DataType::TinyInt:
        // Signed TinyInt is returned in the same 16-bit subtype as SmallInt.
        if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max())
            return rt::Variant(static_cast<std::int16_t>(v));
        break;
    case DataType::BigInt:
    case DataType::UnsignedBigInt:
        return rt::Variant(v);
    default:
        break;
    }
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return rt::Variant(static_cast<std::int32_t>(v));
    return rt::Variant(v);
}

// A number in invariant text ("12.5", "-3", "1e3"), as SQLite keeps numbers in
// columns without a numeric affinity.
bool parseNumber(const std::string &text, double &out)
{
    // from_chars reads only the plain C form, with no leading '+' and no surrounding spaces, and
    // the whole text must be used: "12.5 " and "+3" both fail.
    if (text.empty())
        return false;
    const char *b = text.data();
    const char *e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

// Integers follow the same full-match rule; a value beyond 64 bits fails as out of range, and the
// caller then tries it as a real.
bool parseInteger(const std::string &text, std::int64_t &out)
{
    if (text.empty())
        return false;
    const char *b = text.data();
    const char *e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

} // namespace

bool isNumericType(DataType type)
{
    return type == DataType::Numeric || type == DataType::Decimal;
}

rt::Variant integerValue(DataType type, std::int64_t value, int scale)
{
    if (isIntegerType(type))
        return sizedInteger(type, value);
    switch (type) {
    case DataType::Boolean:
        return rt::Variant(value != 0);
    case DataType::Currency:
        return rt::Variant(rt::Currency::fromInt(value));
    case DataType::Single:
        return rt::Variant(static_cast<float>(value));
    case DataType::Double:
        return rt::Variant(static_cast<double>(value));
    default:
        break;
    }
    // Example: NUMERIC(10,2) storing 42 gives Currency 42, with scale 6 it gives Double 42, and
    // with scale 0 a 32-bit 42. For scale 1 to 4, values outside the bounds of the first test skip
    // Currency and fall to sizedInteger, which widens to 64 bits.
    if (isNumericType(type)) {
        if (scale > 0 && scale <= 4 && value > -922337203685477LL && value < 922337203685477LL)
            return rt::Variant(rt::Currency::fromInt(value));
        if (scale > 4)
            return rt::Variant(static_cast<double>(value));
        return sizedInteger(DataType::Integer, value);
    }
    if (isTextType(type))
        return rt::Variant(std::to_string(value));
    // An integer stored in a date column is taken as the date serial itself.
    if (isDateType(type))
        return rt::Variant(rt::DateTime(static_cast<double>(value)));
    return sizedInteger(DataType::Integer, value);
}

rt::Variant realValue(DataType type, double value, int scale)
{
    switch (type) {
    case DataType::Single:
        return rt::Variant(static_cast<float>(value));
    case DataType::Currency:
        return rt::Variant(rt::Currency::fromDouble(value));
    case DataType::Boolean:
        return rt::Variant(value != 0.0);
    default:
        break;
    }
    // integral guards the casts below: the 9.2e18 bound stays under the 64-bit limit, so 3.0
    // counts as integral and 1e19 or 2.5 do not.
    bool integral = std::trunc(value) == value && std::fabs(value) < 9.2e18;
    if (isIntegerType(type) && integral)
        return sizedInteger(type, static_cast<std::int64_t>(value));
    if (isNumericType(type)) {
        if (scale == 0 && integral)
            return sizedInteger(DataType::Integer, static_cast<std::int64_t>(value));
        // Example: NUMERIC(10,2) reading 12.5 gives Currency 12.5, while 1e15, or any value with a
        // scale above 4, stays Double.
        if (scale <= 4 && std::fabs(value) < 9.2e14)
            return rt::Variant(rt::Currency::fromDouble(value));
        return rt::Variant(value);
    }
    if (isTextType(type)) {
        char buf[32];
        // With no format given, to_chars writes the shortest text that reads back to the same
        // double, so 0.1 becomes "0.1".
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
        return rt::Variant(std::string(buf, ec == std::errc() ? p : buf));
    }
    if (isDateType(type))
        return rt::Variant(rt::DateTime(value));
    return rt::Variant(value);
}

rt::Variant textValue(DataType type, std::string value, int scale)
{
    // Text and binary columns keep the stored text as it is.
    if (isTextType(type) || type == DataType::Binary || type == DataType::VarBinary || type == DataType::LongVarBinary)
        return rt::Variant(std::move(value));
    if (isDateType(type)) {
        rt::DateTime d;
        // A date text that is not ISO stays text instead of failing.
        if (rt::DateTime::parseIso(value, d))
            return rt::Variant(d);
        return rt::Variant(std::move(value));
    }
    std::int64_t i = 0;
    // Whole-number text goes through integerValue first, so "42" in a NUMERIC(10,2) column becomes
    // Currency 42 exactly.
    if (parseInteger(value, i))
        return integerValue(type, i, scale);
    // For Currency, or a NUMERIC with at most four decimals, decimal text is parsed by
    // Currency::parse without passing through a double: "12.5" gives Currency 12.5. A failure
    // there is caught, and the text is then tried as a double.
    if (type == DataType::Currency || (isNumericType(type) && scale <= 4)) {
        try {
            return rt::Variant(rt::Currency::parse(value));
        } catch (const rt::Error &) {
            // too large or not a number: read it below
        }
    }
    double d = 0;
    if (parseNumber(value, d))
        return realValue(type, d, scale);
    // Reached only when the text is not a number: "true" or "FALSE", in any letter case, become
    // Boolean, and any other word stays text.
    if (type == DataType::Boolean) {
        std::string u = upper(value);
        if (u == "TRUE")
            return rt::Variant(true);
        if (u == "FALSE")
            return rt::Variant(false);
    }
    return rt::Variant(std::move(value));
}

// Converts through the Variant's own converters; any rt::Error they throw is replaced by a
// MultipleStep error from the field source. Null and Empty both store as Null.
rt::Variant coerceToField(const rt::Variant &value, DataType type)
{
    if (value.isNull() || value.isEmpty())
        return rt::Variant::null();
    try {
        if (isTextType(type))
            return rt::Variant(value.toString());
        if (isDateType(type))
            return rt::Variant(value.toDate());
        switch (type) {
        case DataType::Boolean:
            return rt::Variant(value.toBool());
        case DataType::Currency:
            return rt::Variant(value.toCurrency());
        case DataType::Single:
            return rt::Variant(static_cast<float>(value.toDouble()));
        case DataType::Double:
            return rt::Variant(value.toDouble());
        case DataType::Numeric:
        case DataType::Decimal:
            // A text assigned to NUMERIC or DECIMAL is parsed as textValue does with scale 4, so
            // "12.50" becomes Currency; values of other kinds are stored as given.
            if (value.isString())
                return textValue(type, value.str(), 4);
            return value;
        default:
            break;
        }
        // Integer fields narrow through sizedInteger, so 300 assigned to an UnsignedTinyInt comes
        // back as a 32-bit 300 rather than wrapping.
        if (isIntegerType(type))
            return sizedInteger(type, value.toLongLong());
        // Binary and the other remaining types keep the value unchanged.
        return value;
    } catch (const rt::Error &) {
        throw adoError(errnum::MultipleStep, FieldSource);
    }
}

// Folds ASCII capitals and the two-byte UTF-8 capitals whose lead byte is 0xC3; every other byte
// passes unchanged. Example: "ÁREA" (C3 81 ...) becomes "área" (C3 A1 ...). The output always has
// the input's length.
std::string foldName(std::string_view name)
{
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            // ASCII by hand: the library's tolower is a call per character,
            // and names are folded at every lookup of a field by name.
            if (c >= 'A' && c <= 'Z')
                out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE (À..Þ except ×) fold to their lower-case forms 0x20 above.
            unsigned char n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97)
                out[i + 1] = static_cast<char>(n + 0x20);
            // The continuation byte is skipped whether or not it changed, so it is never taken as
            // a lead byte.
            ++i;
        }
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b)
{
    // Folding keeps the length, so texts of different byte lengths can never match, and they are
    // rejected before any folding.
    return a.size() == b.size() && foldName(a) == foldName(b);
}

} // namespace adodb::detail
