// Formula texts, record order and procedure parameters as the request writes them.
#include "case_name.h"
#include "platform/report/formula/formula_text.h"

#include "platform/errors/error.h"
#include "platform/report/formula/expression.h"
#include "platform/report/formula/named_row.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

namespace rf = report::formula;
using Kind = rf::FormulaAssignment::Kind;

namespace {

// One assignment text, the name it must yield, its kind and the expected value.
struct TextCase
{
    const char *text;
    const char *name;
    Kind kind;
    const char *value; // the raw text, or the expression's value as text
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.text;
}

// The regional settings let "1500,5" parse as a number and print back with its comma.
class FormulaTexts : public ::testing::TestWithParam<TextCase>
{
protected:
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
};

// Checks each kind its own way: Text by its raw text, Expression by evaluating it bound to a row,
// and NoValue by name and kind alone.
TEST_P(FormulaTexts, GiveNameAndValue)
{
    const TextCase &c = GetParam();
    const auto a = rf::parseFormulaText(c.text);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, c.name);
    ASSERT_EQ(a->kind, c.kind);
    if (c.kind == Kind::Text) {
        EXPECT_EQ(a->text, c.value);
    }
    if (c.kind == Kind::Expression) {
        rf::NamedRow row;
        row.set("ma_cuentas.CODIGO", "1130").set("MA_CUENTAS.DESCRIPCION", "Caja");
        // The same NamedRow serves as the columns the expression binds to and as the row it is
        // evaluated on.
        EXPECT_EQ(rf::BoundExpression(a->expression, row).evaluate(row).toString(), c.value);
    }
}

// A value wholly inside quotes is Text, even "1"; any other non-blank value is an expression, and
// nothing after "=" is NoValue. In "'O'Brien SA'" only the first and last quotes delimit, so the
// inner apostrophe stays.
INSTANTIATE_TEST_SUITE_P(
    RequestTexts, FormulaTexts,
    ::testing::Values(TextCase{"CuentaNombre = {ma_cuentas.CODIGO}+{MA_CUENTAS.DESCRIPCION}", "CuentaNombre",
                               Kind::Expression, "1130Caja"},
                      TextCase{"NOMBREREP= 'Saldos'", "NOMBREREP", Kind::Text, "Saldos"},
                      TextCase{"primervenc= ", "primervenc", Kind::NoValue, ""},
                      TextCase{"segundovenc=", "segundovenc", Kind::NoValue, ""},
                      TextCase{"SaldoIgnorar = -99999999", "SaldoIgnorar", Kind::Expression, "-99999999"},
                      TextCase{"SaldoIgnorar = 1500,5", "SaldoIgnorar", Kind::Expression, "1500,5"},
                      TextCase{"OcultaAnulado = 0", "OcultaAnulado", Kind::Expression, "0"},
                      TextCase{"primervenc=30", "primervenc", Kind::Expression, "30"},
                      // Company names and titles arrive with their apostrophes undoubled.
                      TextCase{"empresa = 'O'Brien SA'", "empresa", Kind::Text, "O'Brien SA"},
                      TextCase{"Parametros = ' Fecha Desde: 01/03/2024 Hasta: 31/03/2024'", "Parametros", Kind::Text,
                               " Fecha Desde: 01/03/2024 Hasta: 31/03/2024"},
                      TextCase{"RM = '1'", "RM", Kind::Text, "1"}, TextCase{"Corte = ''", "Corte", Kind::Text, ""}),
    [](const auto &info) { return testsupport::caseName(info.param.text, info.index); });

// Blank text gives no result. A text without "=", without a name or with a broken expression
// raises rt::Error.
TEST(FormulaTexts, BlankAndMalformed)
{
    EXPECT_FALSE(rf::parseFormulaText("   "));
    EXPECT_THROW(rf::parseFormulaText("CuentaNombre"), rt::Error);
    EXPECT_THROW(rf::parseFormulaText(" = 1"), rt::Error);
    EXPECT_THROW(rf::parseFormulaText("X = 1 +"), rt::Error);
}

// A record order is a sign followed by one field in braces. "-" means descending and "+"
// ascending, blanks around them are allowed, and the field matches ignoring case.
TEST(RecordOrder, SignGivesDirection)
{
    const auto down = rf::parseRecordOrder("-{mv_asientos.Tc}");
    ASSERT_TRUE(down);
    EXPECT_TRUE(down->descending);
    EXPECT_TRUE(rf::sameField(down->field, {"MV_ASIENTOS", "TC"}));
    const auto up = rf::parseRecordOrder(" + {MA_CUENTAS.CODIGO} ");
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->descending);
    EXPECT_EQ(up->field.field, "CODIGO");
    EXPECT_FALSE(rf::parseRecordOrder(""));
    // A missing sign, trailing text, a sign alone, a formula reference or another sign each raise
    // an error numbered in the formula range 20500 to 20599.
    for (const char *bad : {"{MA_CUENTAS.CODIGO}", "+{MA_CUENTAS.CODIGO} x", "+", "+{@F}", "*{A.B}"}) {
        try {
            rf::parseRecordOrder(bad);
            ADD_FAILURE() << bad;
        } catch (const rt::Error &e) {
            EXPECT_GE(e.number(), 20500) << bad;
            EXPECT_LE(e.number(), 20599) << bad;
        }
    }
}

// A parameter reads as name;value;flag. The flag is TRUE or FALSE in any letter case, and the
// value may be empty.
TEST(ProcedureParameters, NameValueAndFlag)
{
    auto p = rf::parseProcedureParameter("@CUENTAD;;TRUE");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "@CUENTAD");
    EXPECT_EQ(p->value, "");
    EXPECT_TRUE(p->flag);
    p = rf::parseProcedureParameter("@FECHAD;01/03/2024;true");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, "01/03/2024");
    // The value is whatever stands between the first and the last ";".
    p = rf::parseProcedureParameter("@VENDEDORD;   1;x;FALSE");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, "   1;x");
    EXPECT_FALSE(p->flag);
    // Blank text gives no result. A single ";", a flag other than TRUE or FALSE, or an empty name
    // raises rt::Error.
    EXPECT_FALSE(rf::parseProcedureParameter(" "));
    EXPECT_THROW(rf::parseProcedureParameter("@CUENTAD;TRUE"), rt::Error);
    EXPECT_THROW(rf::parseProcedureParameter("@CUENTAD;1;MAYBE"), rt::Error);
    EXPECT_THROW(rf::parseProcedureParameter(";1;TRUE"), rt::Error);
}

} // namespace
