// Parsing: what a text names, the comma rule, caching and nesting.
#include "platform/report/formula/expression.h"
#include "platform/report/formula/named_row.h"

#include "platform/errors/error.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

namespace rf = report::formula;

namespace {

// fields() keeps each field once, in order of first appearance and with its first spelling, so
// {mv_asientos.tc} adds nothing. Blanks inside the braces are trimmed at the ends but kept within,
// a hyphen belongs to the name, and formula references are listed apart, without the "@".
TEST(FormulaParse, NamesEachFieldOnceIgnoringCase)
{
    const auto e = rf::Expression::parse(
        " ({MV_ASIENTOS.TC} <> 'FPC' AND {mv_asientos.tc} <> 'NCCP' AND {MV_ASIENTOS_1.SECUENCIA}=1 "
        "AND {Aux_Mayores.Importe-Debe} + {@SaldoIgnorar} > {@saldoignorar} AND { MV_ASIENTOS.NUMERO ASIENTO } > 0) ");
    ASSERT_EQ(e->fields().size(), 4u);
    EXPECT_EQ(e->fields()[0].table, "MV_ASIENTOS");
    EXPECT_EQ(e->fields()[0].field, "TC");
    EXPECT_EQ(e->fields()[1].table, "MV_ASIENTOS_1");
    EXPECT_EQ(e->fields()[2].field, "Importe-Debe");
    EXPECT_EQ(e->fields()[3].field, "NUMERO ASIENTO");
    ASSERT_EQ(e->formulas().size(), 1u);
    EXPECT_EQ(e->formulas()[0], "SaldoIgnorar");
}

// parse returns a shared object per text: the same text gives the very same pointer and a
// different text another. A text of only blanks and tabs is blank.
TEST(FormulaParse, SameTextIsParsedOnce)
{
    const auto a = rf::Expression::parse("{T.F} = 1");
    const auto b = rf::Expression::parse("{T.F} = 1");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), rf::Expression::parse("{T.F} = 2").get());
    EXPECT_TRUE(rf::Expression::parse(" \t ")->isBlank());
}

// A comma between digits is a decimal mark, even inside grouping parentheses. Inside a function's
// argument list or a quoted text it is not.
TEST(FormulaParse, CommaIsADecimalMarkOnlyBetweenDigitsOutsideArguments)
{
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
    rf::NamedRow row;
    row.set("T.F", rt::Currency::parse("1.5"));
    EXPECT_TRUE(rf::selects("{T.F} = 1,5", row));
    EXPECT_TRUE(rf::selects("({T.F} = 1,5)", row));
    EXPECT_TRUE(rf::selects("((ABS({T.F})) = 1,5)", row));
    // Inside an argument list the comma separates: Date gets three arguments.
    EXPECT_TRUE(rf::selects("Date(2024,03,31) = Date(2024,3,31)", row));
    EXPECT_TRUE(rf::selects("INSTR('a,b', ',') = 2", row));
}

TEST(FormulaParse, KeywordsAndFunctionsIgnoreLetterCase)
{
    rf::NamedRow row;
    row.set("T.F", rt::Variant::null());
    // Traced: not isnull of Null is false, and IsNull({t.f}) aNd TRUE is true, so the OR is true.
    EXPECT_TRUE(rf::selects("not isnull({T.F}) Or IsNull({t.f}) aNd TRUE", row));
    EXPECT_TRUE(rf::selects("date(2024,1,1) = DATE(2024,01,01)", row));
}

TEST(FormulaParse, PrecedenceAndDepth)
{
    rf::NamedRow row;
    // AND before OR; NOT before AND; * before +.
    EXPECT_TRUE(rf::selects("true or false and false", row));
    // Grouped as ((not true) and false) or false, which is false. 10 - 2 - 3 groups from the left
    // to give 5.
    EXPECT_FALSE(rf::selects("not true and false or false", row));
    EXPECT_TRUE(rf::selects("1 + 2 * 3 = 7 and 10 - 2 - 3 = 5 and -2 * -3 = 6", row));
    // 200 nested parentheses still evaluate, while 5000 are refused at parse time with rt::Error.
    std::string deep = std::string(200, '(') + "1 = 1" + std::string(200, ')');
    EXPECT_TRUE(rf::selects(deep, row));
    const std::string tooDeep = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_THROW(rf::Expression::parse(tooDeep), rt::Error);
}

} // namespace
