#include "data/field_types.h"
#include "platform/errors/error.h"
#include "platform/runtime/variant.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::set<int> kDates = {7, 64, 133, 134, 135, 137};
const std::set<int> kTexts = {8, 129, 130, 200, 201, 202, 203};
const std::set<int> kNumbers = {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131};

// Every code from 0 to 260 against every class: catches a code that leaks into
// a neighbouring class as well as a missing one.
TEST(FieldTypes, EveryCodeFallsInItsClassOnly)
{
    for (int code = 0; code <= 260; ++code) {
        SCOPED_TRACE(code);
        const rt::Variant q(static_cast<std::int32_t>(code));
        const bool isDate = kDates.count(code) > 0;
        const bool isText = kTexts.count(code) > 0;
        EXPECT_EQ(data::adodate(q), isDate);
        EXPECT_EQ(data::ADOText(q), isText);
        EXPECT_EQ(data::ADONumeric(q), kNumbers.count(code) > 0);
        EXPECT_EQ(data::ADOCurrency(q), code == 6);
        EXPECT_EQ(data::ADOBoolean(q), code == 11);
        EXPECT_EQ(data::ADOComilla(q), isDate || isText ? "'" : "");
    }
}

TEST(FieldTypes, CodesThatAreNotWholeNumbers)
{
    EXPECT_EQ(data::ADOComilla(std::int32_t(135)), "'");
    EXPECT_EQ(data::ADOComilla(std::int32_t(3)), "");
    EXPECT_TRUE(data::adodate(std::int16_t(64)));
    EXPECT_FALSE(data::ADONumeric(std::int32_t(6)));
    EXPECT_FALSE(data::ADOText(std::int32_t(72)));
    // A numeric text is compared as the number it holds.
    EXPECT_TRUE(data::ADOText("200"));
    EXPECT_TRUE(data::ADOBoolean(11.0));
    // Empty and Null belong to no class.
    EXPECT_FALSE(data::ADONumeric(rt::Variant()));
    EXPECT_EQ(data::ADOComilla(rt::Variant()), "");
    EXPECT_FALSE(data::adodate(rt::Variant::null()));

    try {
        data::adodate("fecha");
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::TypeMismatch);
    }
    EXPECT_THROW(data::ADOComilla("x"), rt::Error);
}

} // namespace
