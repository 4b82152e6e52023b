/*
 * Checks the data layer's type handling from three sides. It checks declared column text read into
 * a type with size, precision and scale, and stored values turned into the variant subtype a field
 * reads as. It also checks values assigned to a field, which are converted or refused. A last test
 * checks that name comparison folds ASCII and accented capitals and leaves other signs as they
 * are.
 */
#include "case_name.h"
#include "platform/adodb/data_types.h"

#include "platform/errors/error.h"

#include <gtest/gtest.h>

namespace adodb::detail {
namespace {

// One row of the declaration table: the column's declared text and the type info it must read as.
struct DeclaredCase
{
    const char *declared;
    DataType type;
    long definedSize;
    int precision;
    int scale;
};

// Found by gtest through argument-dependent lookup, so a failing row is printed by its declared
// text rather than as raw bytes.
void PrintTo(const DeclaredCase &c, std::ostream *os)
{
    testsupport::printCase(c.declared, os);
}

class DeclaredType : public ::testing::TestWithParam<DeclaredCase>
{
};

// Each part is compared on its own, so a failure shows which of type, size, precision or scale
// differs.
TEST_P(DeclaredType, ReadsAsTheServersType)
{
    const DeclaredCase &c = GetParam();
    TypeInfo t = typeFromDeclared(c.declared);
    EXPECT_EQ(t.type, c.type);
    EXPECT_EQ(t.definedSize, c.definedSize);
    EXPECT_EQ(t.precision, c.precision);
    EXPECT_EQ(t.scale, c.scale);
}

// Case of keywords does not matter ("int", "INTEGER"), and "DECIMAL(10)" without a scale reads as
// scale 0. "varchar(max)" and "text" both read as size 2147483647, and "UNSIGNED BIG INT" reads as
// Integer, not BigInt. Each row's test name comes from its declared text and index.
INSTANTIATE_TEST_SUITE_P(Declarations, DeclaredType,
                         ::testing::Values(DeclaredCase{"int", DataType::Integer, 4, 10, 0},
                                           DeclaredCase{"INTEGER", DataType::Integer, 4, 10, 0},
                                           DeclaredCase{"smallint", DataType::SmallInt, 2, 5, 0},
                                           DeclaredCase{"tinyint", DataType::UnsignedTinyInt, 1, 3, 0},
                                           DeclaredCase{"bigint", DataType::BigInt, 8, 19, 0},
                                           DeclaredCase{"bit", DataType::Boolean, 2, 255, 0},
                                           DeclaredCase{"float", DataType::Double, 8, 15, 0},
                                           DeclaredCase{"real", DataType::Single, 4, 7, 0},
                                           DeclaredCase{"money", DataType::Currency, 8, 19, 4},
                                           DeclaredCase{"numeric(18, 2)", DataType::Numeric, 19, 18, 2},
                                           DeclaredCase{"DECIMAL(10)", DataType::Numeric, 19, 10, 0},
                                           DeclaredCase{"datetime", DataType::DBTimeStamp, 16, 23, 3},
                                           DeclaredCase{"smalldatetime", DataType::DBTimeStamp, 16, 23, 3},
                                           DeclaredCase{"date", DataType::DBDate, 6, 10, 0},
                                           DeclaredCase{"char(3)", DataType::Char, 3, 0, 0},
                                           DeclaredCase{"varchar(50)", DataType::VarChar, 50, 0, 0},
                                           DeclaredCase{"nvarchar(40)", DataType::VarWChar, 40, 0, 0},
                                           DeclaredCase{"varchar(max)", DataType::LongVarChar, 2147483647, 0, 0},
                                           DeclaredCase{"text", DataType::LongVarChar, 2147483647, 0, 0},
                                           DeclaredCase{"uniqueidentifier", DataType::GUID, 16, 0, 0},
                                           DeclaredCase{"UNSIGNED BIG INT", DataType::Integer, 4, 10, 0},
                                           DeclaredCase{"character varying(9)", DataType::VarChar, 9, 0, 0}),
                         [](const auto &info) { return testsupport::caseName(info.param.declared, info.index); });

TEST(StoredValues, ReadAsTheFieldsVariantSubtype)
{
    EXPECT_EQ(integerValue(DataType::Integer, 5).type(), rt::VarType::Long);
    // 5000000000 is beyond the 32-bit range, so an Integer field's value widens to LongLong
    // instead of wrapping.
    EXPECT_EQ(integerValue(DataType::Integer, 5000000000LL).type(), rt::VarType::LongLong);
    EXPECT_EQ(integerValue(DataType::SmallInt, 7).type(), rt::VarType::Integer);
    EXPECT_EQ(integerValue(DataType::UnsignedTinyInt, 200).type(), rt::VarType::Byte);
    EXPECT_EQ(integerValue(DataType::Boolean, 1).type(), rt::VarType::Boolean);
    EXPECT_EQ(integerValue(DataType::Currency, 3).toCurrency(), rt::Currency::fromInt(3));
    // The double 0.1 + 0.2 is 0.30000000000000004, yet it must read as exactly the currency 0.3.
    EXPECT_EQ(realValue(DataType::Currency, 0.1 + 0.2).toCurrency(), rt::Currency::parse("0.3"));
    // NUMERIC(18,2) amounts stay exact; whole NUMERIC(10) values are whole numbers.
    EXPECT_EQ(realValue(DataType::Numeric, 12.35, 2).type(), rt::VarType::Currency);
    // With scale 0, a whole Numeric value reads as a Long, not a Currency.
    EXPECT_EQ(realValue(DataType::Numeric, 12.0, 0).type(), rt::VarType::Long);
    EXPECT_EQ(textValue(DataType::Numeric, "1234.5678", 4).toCurrency(), rt::Currency::parse("1234.5678"));
    EXPECT_EQ(textValue(DataType::DBTimeStamp, "2024-02-29 23:59:58").toDate().toIso(), "2024-02-29 23:59:58");
    // Text that is no date stays a String rather than failing the read.
    EXPECT_EQ(textValue(DataType::DBDate, "no es fecha").type(), rt::VarType::String);
    // VarChar text is kept as written, leading zeros included.
    EXPECT_EQ(textValue(DataType::VarChar, "0012").str(), "0012");
    EXPECT_EQ(textValue(DataType::Integer, "12").type(), rt::VarType::Long);
}

TEST(FieldAssignment, ConvertsToTheFieldsTypeOrFails)
{
    EXPECT_EQ(coerceToField(rt::Variant("15"), DataType::Integer).type(), rt::VarType::Long);
    EXPECT_EQ(coerceToField(rt::Variant(15), DataType::VarChar).str(), "15");
    // An empty variant passes through as null instead of being converted.
    EXPECT_TRUE(coerceToField(rt::Variant(), DataType::Integer).isNull());
    // FAIL is reached only if the conversion does not throw; text that is no number must raise the
    // MultipleStep error.
    try {
        coerceToField(rt::Variant("abc"), DataType::Integer);
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::MultipleStep);
    }
}

TEST(Names, FoldAsciiAndAccentedCapitals)
{
    EXPECT_TRUE(sameName("AÑO_ÉPOCA", "año_época"));
    // Accents are not stripped: "o" and "ó" stay different names.
    EXPECT_FALSE(sameName("codigo", "código"));
    // "×" is no letter and is left as it is; only the capitals fold.
    EXPECT_EQ(foldName("Total×2"), "total×2");
}

} // namespace
} // namespace adodb::detail
