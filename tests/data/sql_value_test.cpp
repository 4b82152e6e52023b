/*
 * Checks that SQLValue and SQLValue2 turn a runtime value and a kind into the same SQL literal
 * text under a comma-decimal and a point-decimal regional setting, and that date values follow the
 * provider kind set through setProviderKind. Cases that must hold under either locale come from
 * one static table, and each test adds its locale's own cases. The date fixture sets the provider
 * back to SQLite after each test, which FollowsTheOpenProvider expects at its start.
 */
#include "data/date_literal.h"
#include "data/sql_value.h"
#include "platform/errors/error.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/variant.h"

#include <gtest/gtest.h>

namespace {

struct LiteralCase
{
    rt::Variant value;
    std::string kind;
    std::string literal;
};

// Both SQLValue and SQLValue2 are checked against one expected text, so the two must agree on
// every value and kind; the trace names the kind and the expected literal when a check fails.
void expectLiterals(const std::vector<LiteralCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE("kind <" + c.kind + "> expected " + c.literal);
        EXPECT_EQ(data::SQLValue(c.value, c.kind), c.literal);
        EXPECT_EQ(data::SQLValue2(c.value, c.kind), c.literal);
    }
}

// Built once in a static and returned by reference; each entry must come out the same under both
// locales, e.g. Currency raw 12345678 gives 1234.5678 with a point.
const std::vector<LiteralCase> &sharedCases()
{
    static const std::vector<LiteralCase> cases = {
        {rt::Variant::null(), "@", "0"},
        {rt::Variant::null(), "'", "NULL"},
        {rt::Variant::null(), "", "NULL"},
        {rt::Variant::null(), "#", "NULL"},
        {1.25, "@", "1.25"},
        {"O'Brien", "'", "'O''Brien'"},
        {"''", "'", "''''''"},
        {"", "'", "''"},
        {"", "", ""},
        {rt::Variant(), "'", "''"},
        {rt::Variant(), "@", "0"},
        {"x", "#", "x"},
        {"O'Brien", "", "O'Brien"}, // bare text is the caller's business
        {"x", "''", "x"},           // only a single apostrophe is a kind
        {rt::Variant(std::int32_t(-7)), "@", "-7"},
        {"12", "@", "12"},
        {rt::Currency::fromRaw(12345678), "@", "1234.5678"},
        {"1; DROP TABLE T", "'", "'1; DROP TABLE T'"},
        {"a'; DELETE FROM T --", "'", "'a''; DELETE FROM T --'"},
    };
    return cases;
}

TEST(SQLValue, LiteralsUnderSpanishArgentina)
{
    rt::RegionalScope scope(rt::RegionalSettings::spanishArgentina());
    expectLiterals(sharedCases());
    // With the kind "@" the text is read with comma as decimal and point as thousands, so
    // "1.234,5" gives 1234.5, while a bare double keeps the runtime's comma.
    expectLiterals({
        {1.5, "", "1,5"}, // without a kind the number is the runtime's text
        {"1.234,5", "@", "1234.5"},
        {"2,5", "@", "2.5"},
        {true, "", "True"},
    });
}

TEST(SQLValue, LiteralsUnderAPointLocale)
{
    rt::RegionalScope scope(rt::RegionalSettings::englishUnitedStates());
    expectLiterals(sharedCases());
    expectLiterals({
        {1.5, "", "1.5"},
        {"1,234.5", "@", "1234.5"},
    });
}

// A text that is no number under the kind "@" raises TypeMismatch instead of being quoted.
TEST(SQLValue, NumberKindRefusesText)
{
    rt::RegionalScope scope(rt::RegionalSettings::spanishArgentina());
    try {
        data::SQLValue("abc", "@");
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::TypeMismatch);
    }
}

class SqlDateLiteral : public ::testing::Test
{
protected:
    void TearDown() override { data::setProviderKind(data::ProviderKind::SQLite); }
    rt::RegionalScope scope{rt::RegionalSettings::spanishArgentina()};
    rt::DateTime day = rt::DateTime::fromYmd(2024, 3, 5);
    rt::DateTime moment = rt::DateTime::fromParts({2024, 3, 5, 14, 30, 7});
};

TEST_F(SqlDateLiteral, FollowsTheOpenProvider)
{
    EXPECT_EQ(data::providerKind(), data::ProviderKind::SQLite);
    EXPECT_EQ(data::SQLValue(day, "'"), "'2024-03-05'");
    EXPECT_EQ(data::SQLValue(moment, "'"), "'2024-03-05 14:30:07'");
    EXPECT_EQ(data::SQLValue(day), "2024-03-05");
    EXPECT_EQ(data::sqlDateLiteral(day), "'2024-03-05'");

    // Under SqlServer the date loses its dashes, 2024-03-05 becoming 20240305, and the time part
    // is written as before.
    data::setProviderKind(data::ProviderKind::SqlServer);
    EXPECT_EQ(data::SQLValue(day, "'"), "'20240305'");
    EXPECT_EQ(data::SQLValue(moment, "'"), "'20240305 14:30:07'");
    EXPECT_EQ(data::sqlDateText(day), "20240305");
}

TEST_F(SqlDateLiteral, DateTextStaysText)
{
    // Only a date value is rewritten; a text that looks like one is quoted as it is.
    EXPECT_EQ(data::SQLValue("05/03/2024", "'"), "'05/03/2024'");
}

} // namespace
