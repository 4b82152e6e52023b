// Evaluation of the fragments the report request writes, row by row.
#include "case_name.h"
#include "platform/report/formula/named_row.h"

#include "platform/errors/error.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

namespace rf = report::formula;
using rt::Currency;
using rt::DateTime;
using rt::Variant;

namespace {

// Reads amounts from decimal text, so cases can give fractions such as 0.1, 0.2 and -0.3, which
// must add up to exactly zero in the NonZero case.
Currency cur(const char *text)
{
    return Currency::parse(text);
}
// One null Variant shared by every case where a field has no value.
const Variant Null = Variant::null();

// Builds a date and time from its parts. The time defaults to midnight, so at(2024, 4, 1) is the
// first instant of that day and at(2024, 3, 31, 18) is six in the evening of the 31st.
DateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return DateTime::fromParts({y, m, d, hh, mm, ss});
}

// Base fixture for the tests here. It puts the Spanish (Argentina) regional settings in force for
// the whole test, and the cases that write "0,01" or "1,5" with a comma as decimal mark rely on
// them.
class FormulaEval : public ::testing::Test
{
protected:
    // A member, so the settings last exactly as long as each test.
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
};

// One selection case: a formula, the values of the single row it runs over, and whether that row
// must be selected.
struct SelectCase
{
    const char *formula;
    // Field names paired with values. The names often differ in letter case from how the formula
    // writes them ("MA_CUENTAS.TIPOVISTA" against {ma_cuentas.tipovista}), so a match has to
    // ignore case.
    std::vector<std::pair<const char *, Variant>> fields;
    bool selected;
};

// Lets gtest show a failing case by its formula text alone instead of the struct's raw bytes.
void PrintTo(const SelectCase &c, std::ostream *os)
{
    *os << c.formula;
}

// Runs each SelectCase under the regional settings of FormulaEval.
class Selection : public FormulaEval, public ::testing::WithParamInterface<SelectCase>
{
};

// Fills a NamedRow with the case's fields in order, runs rf::selects on the formula text and
// compares the result with the expected choice. The formula is streamed so that a failure names
// its case.
TEST_P(Selection, SelectsAsTheReferenceSays)
{
    const SelectCase &c = GetParam();
    rf::NamedRow row;
    for (const auto &[name, value] : c.fields)
        row.set(name, value);
    EXPECT_EQ(rf::selects(c.formula, row), c.selected) << c.formula;
}

// Three equalities on one text field joined by OR. With the value "cm", the second one holds once
// letter case is ignored.
const char *const CustomerView =
    " ({ma_cuentas.tipovista} = 'CL' OR {ma_cuentas.tipovista} = 'CM' OR {ma_cuentas.tipovista} = 'CB' )";
// Each OR'd term pairs NOT ISNULL with a test for a positive amount, and the keywords appear in
// both letter cases. With RETIBR at 5 the middle term is true, so the row is selected even though
// the other two amounts are Null.
const char *const Retentions =
    "( NOT ISNULL({V_MV_Cpte.RETGAN_Importe}) AND {V_MV_Cpte.RETGAN_Importe} > 0 or NOT "
    "ISNULL({V_MV_Cpte.RETIBR_Importe}) AND {V_MV_Cpte.RETIBR_Importe} >0 or NOT ISNULL({V_MV_Cpte.RETIVA_Importe}) "
    "AND {V_MV_Cpte.RETIVA_Importe} > 0)";
// The field names contain hyphens inside the braces. The four amounts are summed before the result
// is compared with 0.
const char *const NonZero = "( {Aux_Mayores.Importe-Debe} + {Aux_Mayores.Importe-Haber} + "
                            "{Aux_Mayores.Saldo_Anterior}  +  {Aux_Mayores.Saldo_Actual}) <> 0";
// False only for an NCPE entry whose CONCILIADO equals the boolean literal true.
const char *const Concilied = "NOT ({MV_ASIENTOS.TC}='NCPE' and {MV_ASIENTOS.CONCILIADO}=true)";

// Each case's test name comes from testsupport::caseName, applied to its formula and its position
// in the list.
INSTANTIATE_TEST_SUITE_P(
    RequestFragments, Selection,
    ::testing::Values(
        // Texts compare ignoring letter case (and trailing blanks), as the server's collation.
        SelectCase{CustomerView, {{"MA_CUENTAS.TIPOVISTA", "cm"}}, true},
        SelectCase{CustomerView, {{"MA_CUENTAS.TIPOVISTA", "CB  "}}, true},
        SelectCase{CustomerView, {{"MA_CUENTAS.TIPOVISTA", "PR"}}, false},
        SelectCase{CustomerView, {{"MA_CUENTAS.TIPOVISTA", Null}}, false},
        // AND binds tighter than OR; a Null amount fails its comparison without error.
        SelectCase{Retentions,
                   {{"V_MV_Cpte.RETGAN_Importe", Null},
                    {"V_MV_Cpte.RETIBR_Importe", Currency::fromInt(5)},
                    {"V_MV_Cpte.RETIVA_Importe", Null}},
                   true},
        SelectCase{Retentions,
                   {{"V_MV_Cpte.RETGAN_Importe", Null},
                    {"V_MV_Cpte.RETIBR_Importe", Null},
                    {"V_MV_Cpte.RETIVA_Importe", Null}},
                   false},
        SelectCase{Retentions,
                   {{"V_MV_Cpte.RETGAN_Importe", Currency::fromInt(-3)},
                    {"V_MV_Cpte.RETIBR_Importe", Currency::fromInt(0)},
                    {"V_MV_Cpte.RETIVA_Importe", Null}},
                   false},
        // Null counts as 0 in a sum; four zeros are zero.
        SelectCase{NonZero,
                   {{"Aux_Mayores.IMPORTE-DEBE", Currency::fromInt(0)},
                    {"Aux_Mayores.IMPORTE-HABER", Currency::fromInt(0)},
                    {"Aux_Mayores.SALDO_ANTERIOR", Currency::fromInt(0)},
                    {"Aux_Mayores.SALDO_ACTUAL", Currency::fromInt(0)}},
                   false},
        SelectCase{NonZero,
                   {{"Aux_Mayores.IMPORTE-DEBE", Currency::fromInt(10)},
                    {"Aux_Mayores.IMPORTE-HABER", Null},
                    {"Aux_Mayores.SALDO_ANTERIOR", Null},
                    {"Aux_Mayores.SALDO_ACTUAL", Null}},
                   true},
        SelectCase{NonZero,
                   {{"Aux_Mayores.IMPORTE-DEBE", cur("0.1")},
                    {"Aux_Mayores.IMPORTE-HABER", cur("0.2")},
                    {"Aux_Mayores.SALDO_ANTERIOR", cur("-0.3")},
                    {"Aux_Mayores.SALDO_ACTUAL", Null}},
                   false}, // exact: no stray 5.5e-17
        // "0,01" written with the regional decimal mark is a number.
        SelectCase{" (ABS({Aux_Mayores.SALDO_ACTUAL}) > 0,01) ", {{"AUX_MAYORES.SALDO_ACTUAL", cur("-0.02")}}, true},
        SelectCase{" (ABS({Aux_Mayores.SALDO_ACTUAL}) > 0,01) ", {{"AUX_MAYORES.SALDO_ACTUAL", cur("0.01")}}, false},
        SelectCase{" (ABS({Aux_Mayores.SALDO_ACTUAL}) > 0,01) ", {{"AUX_MAYORES.SALDO_ACTUAL", 0.01}}, false},
        SelectCase{" (ABS({Aux_Mayores.SALDO_ACTUAL}) > 0,01) ", {{"AUX_MAYORES.SALDO_ACTUAL", Null}}, false},
        // A parenthesis after AND or NOT groups; its comma is still a decimal mark.
        SelectCase{"{AUX_MAYORES.USUARIO} = 'PC1' AND  (ABS({Aux_Mayores.SALDO_ACTUAL}) > 0,01) ",
                   {{"AUX_MAYORES.USUARIO", "pc1"}, {"AUX_MAYORES.SALDO_ACTUAL", cur("0.5")}},
                   true},
        SelectCase{"NOT (ABS({Aux_Mayores.SALDO_ACTUAL}) > 0,01)", {{"AUX_MAYORES.SALDO_ACTUAL", cur("0.01")}}, true},
        // A day against a date and time compares the day: the whole last day is kept.
        SelectCase{"{MV_ASIENTOS.FECHA} <= Date(2024,03,31)", {{"MV_ASIENTOS.FECHA", at(2024, 3, 31, 18)}}, true},
        SelectCase{"{MV_ASIENTOS.FECHA} <= Date(2024,03,31)", {{"MV_ASIENTOS.FECHA", at(2024, 4, 1)}}, false},
        SelectCase{"{MV_ASIENTOS.FECHA} < Date(2024,03,31)", {{"MV_ASIENTOS.FECHA", at(2024, 3, 31, 18)}}, false},
        SelectCase{"{MV_ASIENTOS.FECHA} = Date(2024,03,31)", {{"MV_ASIENTOS.FECHA", at(2024, 3, 31, 0, 0, 1)}}, true},
        // Dates stored as ISO text read as dates.
        SelectCase{"({Aux_Mayores.fecha} >= Date(2024,03,01) and  {Aux_Mayores.fecha} <= Date(2024,03,31))",
                   {{"AUX_MAYORES.FECHA", "2024-03-31 18:00:00"}},
                   true},
        SelectCase{"({Aux_Mayores.fecha} >= Date(2024,03,01) and  {Aux_Mayores.fecha} <= Date(2024,03,31))",
                   {{"AUX_MAYORES.FECHA", "2024-02-29"}},
                   false},
        // true is any number but 0; NOT of a comparison with Null is true.
        SelectCase{Concilied, {{"MV_ASIENTOS.TC", "NCPE"}, {"MV_ASIENTOS.CONCILIADO", std::int32_t(1)}}, false},
        SelectCase{Concilied, {{"MV_ASIENTOS.TC", "NCPE"}, {"MV_ASIENTOS.CONCILIADO", true}}, false},
        SelectCase{Concilied, {{"MV_ASIENTOS.TC", "NCPE"}, {"MV_ASIENTOS.CONCILIADO", Null}}, true},
        SelectCase{Concilied, {{"MV_ASIENTOS.TC", "NCPE"}, {"MV_ASIENTOS.CONCILIADO", std::int32_t(0)}}, true},
        SelectCase{Concilied, {{"MV_ASIENTOS.TC", "FC"}, {"MV_ASIENTOS.CONCILIADO", std::int32_t(1)}}, true},
        SelectCase{"NOT ({AUX_MAYORES.TC}='NCPE' and {AUX_MAYORES.CONCILIADO}=1) ",
                   {{"AUX_MAYORES.TC", "ncpe"}, {"AUX_MAYORES.CONCILIADO", true}},
                   false},
        // A text against a number reads as a number when it is one, else the comparison is false.
        SelectCase{"{MV_ASIENTOS.PERIODO} = '7'", {{"MV_ASIENTOS.PERIODO", std::int32_t(7)}}, true},
        SelectCase{"{MV_ASIENTOS.PERIODO} = 'siete'", {{"MV_ASIENTOS.PERIODO", std::int32_t(7)}}, false},
        SelectCase{"{MV_ASIENTOS.PERIODO} <> 'siete'", {{"MV_ASIENTOS.PERIODO", std::int32_t(7)}}, false},
        // An apostrophe doubled inside a literal is one apostrophe, never the literal's end.
        SelectCase{"{T.F} = 'it''s'", {{"T.F", "it's"}}, true}, SelectCase{"{T.F} = 'it''s'", {{"T.F", "it"}}, false},
        SelectCase{"{T.F} = 'x'' OR ''1''=''1'", {{"T.F", "y"}}, false},
        // Seller and account bounds compare as texts in the collation's order.
        SelectCase{"{Aux_Mayores.IdVendedor} >= '   1' and  {Aux_Mayores.IdVendedor} <= '   5'",
                   {{"Aux_Mayores.IdVendedor", "   3"}},
                   true},
        SelectCase{"({Aux_Mayores.CUENTA} < '1130' OR {Aux_Mayores.CUENTA} > '1139')",
                   {{"AUX_MAYORES.CUENTA", "1135"}},
                   false},
        SelectCase{"{mV_ASIENTOS.LIVA_TIPO} = 'Ventas' OR {mV_ASIENTOS.LIVA_TIPO} = 'VENTAS'",
                   {{"MV_ASIENTOS.LIVA_TIPO", "ventas"}},
                   true},
        SelectCase{" ((ISNULL({MV_ASIENTOS.LIVA_TIPO}) AND (({MV_ASIENTOS.TC} = 'FPC' OR {MV_ASIENTOS.TC} = 'NCCP'  ) "
                   "AND {MV_ASIENTOS.SECUENCIA} = 1)) OR ({MV_ASIENTOS.LIVA_TIPO} = 'COMPRAS'))",
                   {{"MV_ASIENTOS.LIVA_TIPO", Null}, {"MV_ASIENTOS.TC", "nccp"}, {"MV_ASIENTOS.SECUENCIA", 1}},
                   true},
        SelectCase{"{T.NOMBRE} LIKE 'ca%'", {{"T.NOMBRE", "Caja"}}, true},
        SelectCase{"{T.NOMBRE} LIKE 'c_ja'", {{"T.NOMBRE", "CAJA"}}, true},
        SelectCase{"{T.NOMBRE} LIKE '[c]%'", {{"T.NOMBRE", "caja"}}, false}, // "[" is an ordinary character
        SelectCase{"{T.NOMBRE} LIKE '[c]%'", {{"T.NOMBRE", "[c] caja"}}, true},
        SelectCase{"{T.NOMBRE} LIKE 'ca%'", {{"T.NOMBRE", Null}}, false},
        // StartsWith takes every character of its text as itself, letter case ignored.
        SelectCase{"{T.NOMBRE} StartsWith 'CA'", {{"T.NOMBRE", "caja"}}, true},
        SelectCase{"{T.NOMBRE} startswith 'A_B'", {{"T.NOMBRE", "a_b9"}}, true},
        SelectCase{"{T.NOMBRE} StartsWith 'A_B'", {{"T.NOMBRE", "AZB9"}}, false},
        SelectCase{"{T.NOMBRE} StartsWith 'A%'", {{"T.NOMBRE", "AB"}}, false},
        SelectCase{"{T.NOMBRE} StartsWith 'A%'", {{"T.NOMBRE", "A%B"}}, true},
        SelectCase{"{T.NOMBRE} StartsWith '[a]'", {{"T.NOMBRE", "a"}}, false},
        SelectCase{"{T.NOMBRE} StartsWith '[a]'", {{"T.NOMBRE", "[A]1"}}, true},
        SelectCase{"{T.NOMBRE} StartsWith 'a\\'", {{"T.NOMBRE", "a\\b"}}, true},
        SelectCase{"{T.NOMBRE} StartsWith 'a\\'", {{"T.NOMBRE", "ab"}}, false},
        SelectCase{"{T.NOMBRE} StartsWith {T.TC}", {{"T.NOMBRE", "x_y"}, {"T.TC", "X_"}}, true},
        SelectCase{"{T.NOMBRE} StartsWith {T.TC}", {{"T.NOMBRE", "xay"}, {"T.TC", "X_"}}, false},
        SelectCase{"{T.NOMBRE} StartsWith 'a'", {{"T.NOMBRE", Null}}, false},
        SelectCase{"   ", {{"T.NOMBRE", Null}}, true}, // a blank selection selects every row
        SelectCase{"{T.FLAG}", {{"T.FLAG", Null}}, false}, SelectCase{"NOT {T.FLAG}", {{"T.FLAG", Null}}, true},
        SelectCase{"{T.A} * 2 - 1 = 2 * {T.A} - 1 and -{T.A} < 0", {{"T.A", 3}}, true},
        SelectCase{"{T.A} + 1 > 0", {{"T.A", 5e15}}, true}),
    [](const auto &info) { return testsupport::caseName(info.param.formula, info.index); });

// Checks rf::evaluate on one row: its Variant result, how the operators treat Null, formula
// references and the built-in functions.
TEST_F(FormulaEval, FormulaFieldsAndFunctions)
{
    rf::NamedRow row;
    // set returns the row, so calls chain. T.N is given a Null to exercise the Null rules below.
    row.set("ma_cuentas.CODIGO", "1130").set("MA_CUENTAS.DESCRIPCION", "Caja").set("T.N", Null);
    // setFormula stores a value reachable as {@...}. The lookup ignores case, as {@saldo} below
    // finds Saldo.
    row.setFormula("Saldo", Currency::fromInt(12)).set("T.D", at(2024, 3, 31, 18));
    // + on two texts joins them: "1130" followed by "Caja".
    EXPECT_EQ(rf::evaluate("{ma_cuentas.CODIGO}+{MA_CUENTAS.DESCRIPCION}", row).toString(), "1130Caja");
    // Null added to a text gives the text, but Null with Null, inside ABS or in a product gives
    // Null.
    EXPECT_EQ(rf::evaluate("{T.N} + {MA_CUENTAS.DESCRIPCION}", row).toString(), "Caja");
    EXPECT_TRUE(rf::evaluate("{T.N} + {T.N}", row).isNull());
    EXPECT_TRUE(rf::evaluate("ABS({T.N})", row).isNull());
    EXPECT_TRUE(rf::evaluate("{T.N} * 2", row).isNull());
    EXPECT_EQ(rf::evaluate("{@saldo} * 2", row).toCurrency(), Currency::fromInt(24));
    // INSTR counts from 1 and ignores letter case: "JA" begins at the third character of "Caja". A
    // result of 0 means not found.
    EXPECT_EQ(rf::evaluate("instr({MA_CUENTAS.DESCRIPCION}, 'JA')", row).toLong(), 3);
    EXPECT_EQ(rf::evaluate("INSTR({MA_CUENTAS.DESCRIPCION}, 'x')", row).toLong(), 0);
    // TrimLeft drops only the leading blanks and TRIMRIGHT only the trailing ones; the bars show
    // what is left.
    EXPECT_EQ(rf::evaluate("TrimLeft('  a ') + '|' + TRIMRIGHT('  a ') + '|'", row).toString(), "a |  a|");
    // A date minus a date gives whole days: 31 March less 1 March is 30.
    EXPECT_EQ(rf::evaluate("Date(2024,03,31) - Date(2024,03,01)", row).toLong(), 30);
    // The 18:00 on T.D adds no fraction, so the difference is still 30 days.
    EXPECT_EQ(rf::evaluate("{T.D} - Date(2024,03,01)", row).toLong(), 30);
    // Adding 1 moves to the next day. 2024 is a leap year, so 28 February plus 1 is the 29th.
    EXPECT_EQ(rf::evaluate("Date(2024,02,28) + 1", row).toDate(), DateTime::fromYmd(2024, 2, 29));
    // CurrentDate works with or without parentheses and gives today's date.
    EXPECT_EQ(rf::evaluate("CurrentDate", row).toDate(), DateTime::today());
    EXPECT_TRUE(rf::evaluate("CurrentDate() >= Date(2024,1,1)", row).toBool());
    // Division is not integer division: 7 / 2 gives 3.5.
    EXPECT_EQ(rf::evaluate("7 / 2", row).toCurrency(), cur("3.5"));
    // Both decimal marks read as numbers here: 1,5 through the regional comma and 0.25 through the
    // point, together 1.75.
    EXPECT_EQ(rf::evaluate("1,5 + 0.25", row).toCurrency(), cur("1.75"));
    // IIF takes one branch only: the other may fail.
    EXPECT_EQ(rf::evaluate("IIF({ma_cuentas.CODIGO} = '1130', 'sí', 1 / 0)", row).toString(), "sí");
    // Null = 1 is false, not an error, so the else branch gives Saldo's 12 and the 1 / 0 branch is
    // never evaluated.
    EXPECT_EQ(rf::evaluate("iif({T.N} = 1, 1 / 0, {@saldo})", row).toCurrency(), Currency::fromInt(12));
}

// A definition's own columns: names resolved once to its indices, rows read by index only.
class LedgerColumns : public rf::Columns, public rf::Row
{
public:
    // Resolves a field name to a column index, ignoring case. Only MV_ASIENTOS.TC (3) and
    // MV_ASIENTOS.CONCILIADO (1) exist; the -1 returned for any other name is what makes binding
    // fail below.
    int fieldIndex(const rf::FieldRef &f) const override
    {
        if (!rf::sameName(f.table, "MV_ASIENTOS"))
            return -1;
        return rf::sameName(f.field, "TC") ? 3 : rf::sameName(f.field, "CONCILIADO") ? 1 : -1;
    }
    // The single formula Corte sits at index 0; any other name gives -1.
    int formulaIndex(std::string_view name) const override { return rf::sameName(name, "Corte") ? 0 : -1; }
    // Counts each read, so the test can see that rows are read through this index-based call.
    const Variant &field(int index) const override
    {
        ++reads;
        return values.at(std::size_t(index));
    }
    const Variant &formula(int index) const override { return formulas.at(std::size_t(index)); }

    // Four slots, although only 1 and 3 are handed out; the test overwrites those two for each
    // row.
    std::vector<Variant> values{Null, Null, Null, Null};
    // Value of {@corte}. A 1 keeps the "= 1" term true until the test changes it.
    std::vector<Variant> formulas{Variant(std::int32_t(1))};
    // Mutable because field is const and still has to count.
    mutable int reads = 0;
};

// Binds once, then checks that the same bound expression follows changes in the values and the
// formula it reads through LedgerColumns.
TEST_F(FormulaEval, BindingResolvesNamesOnceAndRowsByIndex)
{
    LedgerColumns ledger;
    // ledger serves both as the Columns the names bind against and, later, as the Row read by
    // index.
    const rf::BoundExpression bound(
        rf::Expression::parse("NOT ({mv_asientos.tc}='NCPE' and {MV_ASIENTOS.CONCILIADO}=true) and {@corte} = 1"),
        ledger);
    // Each pair is (TC, CONCILIADO). NCPE with 1 makes the inner AND true, since 1 counts as true,
    // and NOT gives false. NCPE with Null fails its comparison, so NOT gives true. FC and a Null
    // TC fail TC='NCPE' and give true.
    const std::pair<Variant, Variant> rows[] = {
        {"NCPE", std::int32_t(1)}, {"NCPE", Null}, {"FC", std::int32_t(1)}, {Null, std::int32_t(1)}};
    const bool expected[] = {false, true, true, true};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Index 3 is TC and index 1 is CONCILIADO, as fieldIndex maps them.
        ledger.values[3] = rows[i].first;
        ledger.values[1] = rows[i].second;
        EXPECT_EQ(bound.selects(ledger), expected[i]) << i;
    }
    // With Corte at 2 the {@corte} = 1 term fails, so a row that passed before is dropped. The
    // formula value is read at each call, not fixed when binding.
    ledger.formulas[0] = std::int32_t(2);
    EXPECT_FALSE(bound.selects(ledger));
    // Shows the field values reached the expression through field(int).
    EXPECT_GT(ledger.reads, 0);

    // A name the columns do not know fails at binding with error 20507. Counting from 1, position
    // 28 is the "{" that opens {MV_ASIENTOS.FECHA}.
    try {
        rf::BoundExpression(rf::Expression::parse("{MV_ASIENTOS.TC} = 'FC' OR {MV_ASIENTOS.FECHA} = 1"), ledger);
        FAIL() << "an unknown field must not bind";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 20507);
        EXPECT_NE(e.description().find("posición 28"), std::string::npos) << e.description();
    }
}

// One faulty formula, the error number it must raise and a text its description must contain.
struct FaultCase
{
    const char *formula;
    std::int32_t number;
    const char *inDescription;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.formula;
}

class Faults : public FormulaEval, public ::testing::WithParamInterface<FaultCase>
{
};

// Runs each faulty formula through rf::selects and checks both the error number and the place
// named in the description.
TEST_P(Faults, RaiseNumberedErrorNamingThePlace)
{
    const FaultCase &c = GetParam();
    rf::NamedRow row;
    // A.B is a number and T.S a text; any other field or formula name is unknown to this row.
    row.set("A.B", 1).set("T.S", "x");
    try {
        rf::selects(c.formula, row);
        FAIL() << "no error for " << c.formula;
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), c.number) << e.description();
        EXPECT_NE(e.description().find(c.inDescription), std::string::npos) << e.description();
    }
}

// Positions count from 1 over the formula text. "({A.B} = 1" is ten characters, so position 11 is
// just past its end, where ")" is missing. In "{A.B} = 1 ,5" position 11 is the comma, which after
// a blank is not a decimal mark. The numbers group as the cases show: 20500 syntax, 20501 an
// unclosed quote or brace, 20502 an unknown function, 20503 a wrong argument count, 20504 a text
// where a number or condition is needed, 20505 division by zero, 20506 an impossible date, 20507
// an unknown name.
INSTANTIATE_TEST_SUITE_P(
    Texts, Faults,
    ::testing::Values(FaultCase{"({A.B} = 1", 20500, "posición 11"},
                      FaultCase{"{A.B} = 1)", 20500, "posición 10 cerca de \")\""},
                      FaultCase{"{A.B} = 'open", 20501, "posición 9"}, FaultCase{"{A.B = 1", 20501, "posición 1"},
                      FaultCase{"FOO({A.B})", 20502, "\"FOO\""}, FaultCase{"ABS({A.B}, 2) > 0", 20503, "posición 1"},
                      FaultCase{"{A.B} = Date(2024,02,30)", 20506, "posición 9"},
                      FaultCase{"{A.C} = 1", 20507, "{A.C}"}, FaultCase{"{@Nada} = 1", 20507, "{@Nada}"},
                      FaultCase{"{T.S} * 2 = 1", 20504, "posición 7"}, FaultCase{"{A.B} / 0 = 1", 20505, "posición 7"},
                      FaultCase{"{T.S}", 20504, "posición 1"}, FaultCase{"{A.B} = 1 ,5", 20500, "posición 11"},
                      FaultCase{"{A.B} # 1", 20500, "posición 7"}),
    [](const auto &info) { return testsupport::caseName(info.param.formula, info.index); });

} // namespace
