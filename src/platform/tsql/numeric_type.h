// The server's type of a number inside an expression, which decides how it
// multiplies, divides, sums and is written as text: int divides as int,
// decimal(p,s) and money exactly with the scales the server gives, float as a
// double. SQLite keeps no declared type in an expression, and a NUMERIC column
// stores a whole amount (100.00) as the integer 100; so the type is read, in
// this order, from the mark our own functions leave on their results (an
// SQLite subtype), from the hint the translator writes beside a bare column or
// a decimal literal, and last from the storage class.
#pragma once

#include "platform/tsql/schema_watch.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_value;
struct sqlite3_context;

namespace tsql {

struct NumericType
{
    // Date: a column declared as a date or date-time (for comparisons with date
    // texts); Text: a text column, its declared length in `precision` (0: none).
    enum Kind { Unknown, Integer, BigInt, Decimal, Money, Float, Date, Text };
    Kind kind = Unknown;
    int precision = 0;
    int scale = 0;

    bool exact() const { return kind == Decimal || kind == Money; }
    bool whole() const { return kind == Integer || kind == BigInt; }
    // The server's decimal(p,s) the type converts to in mixed arithmetic.
    NumericType asDecimal() const;
    // The decimals its text is written with: money's 2, a decimal's scale; -1 otherwise.
    int textScale() const;
};

// A declared type as the schema writes it ("decimal(12,2)", "money", "INTEGER",
// a plain "NUMERIC", which the demo schema gives its money columns), or a
// literal's hint "#p,s". Unknown for texts, dates and anything else.
NumericType parseDeclaredType(std::string_view declared);

// The hint of a number literal: "#p,s" for one with a point (12.50 is
// decimal(4,2) on the server), empty for a whole number or an exponent.
std::string decimalLiteralHint(std::string_view number);

// Marks carried as SQLite subtypes (8 bits) on results of the dialect's
// functions: a decimal with its scale in the low six bits, money, int.
namespace mark {
constexpr unsigned Scale = 0x40;
constexpr unsigned Money = 0x80;
constexpr unsigned Integer = 0x81;
constexpr unsigned Float = 0x82;
} // namespace mark

unsigned subtypeOf(const NumericType &t);
// The type a mark stands for (Unknown when there is none). A marked decimal
// does not carry its precision: it counts as decimal(18, s).
NumericType fromSubtype(unsigned subtype);

// Declared types of the main database's columns by name. A name declared
// with different types in different tables, or a view's computed column,
// stays Unknown. Read again whenever the schema changed, by this connection
// (a column added, as the program adds one) or by another (a table made
// again with other types): the types of one schema would otherwise divide
// a new decimal column as an int.
//
// The tables' columns are read first; the views' only when a name is asked
// that no table declares (an alias a view gives): reading a view's columns
// compiles the view, and all of them took half a short program's processor
// time, where the names the program asks are nearly always tables' columns.
// A view's column named as a table's column therefore never changes the
// table's type; the schema has no such column of another type
// (ColumnTypes.ViewsAddOnlyNamesNoTableDeclares).
//
// One cache serves every typed function of a connection: reading the types
// compiles every view of the schema, a few milliseconds on the suite's
// database, paid once per connection instead of once per family of
// functions. Each function registered over it holds a reference of its own
// as its data (shareColumnTypes), which SQLite drops (releaseColumnTypes)
// when the function goes: the connection closed, or the name registered again.
class ColumnTypes
{
public:
    NumericType typeOf(sqlite3 *db, std::string_view columnOrLiteralHint);
    // Whether some table declares a column of this name as a date or
    // date-time. Dates compare as dates under such a name even where another
    // table declares it as text (the suite's FECHA is both): a text column
    // holding other texts compares the same either way (date_comparison.cpp).
    bool holdsDates(sqlite3 *db, std::string_view column);

private:
    void load(sqlite3 *db);
    void loadViews(sqlite3 *db);
    SchemaStamp schema_;
    std::map<std::string, NumericType> types_;
    std::set<std::string> dates_;
    bool viewsRead_ = false;
};

// One more declaration `t` of a column name already declared as `seen`: the
// same type keeps the larger precision, money and decimals of the same scale
// become a decimal, anything else Unknown.
void mergeDeclaredType(NumericType &seen, const NumericType &t);

void *shareColumnTypes(const std::shared_ptr<ColumnTypes> &types); // a function's data: one more reference
void releaseColumnTypes(void *shared);                             // the data's end: one reference less
ColumnTypes &columnTypesOf(sqlite3_context *ctx);                  // the cache a function was given

// SQLite's flags for a function that reads its arguments' marks and marks its
// result; older libraries lack the result flag and keep the marks without it.
int typedFunctionFlags();
// The type of one operand: its mark, else its hint, else its storage class
// (an integer is an int while it fits one, a bigint beyond; a real a decimal
// of the digits it is written with).
NumericType typeOfValue(sqlite3_value *v, const NumericType &hint);

// The hint of argument `index` of a call (a column name or "#p,s", else
// Unknown), resolved once per statement through SQLite's auxiliary data.
NumericType hintOf(sqlite3_context *ctx, sqlite3_value **argv, int argc, int index);

} // namespace tsql
