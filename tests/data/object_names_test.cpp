/*
 * Checks the name helpers of data against fixed expectations: dotted names split by stSTF and
 * StripOwner, brackets added and removed, a " ->" connection suffix cut, the folder part taken
 * from a path, and the provider texts. Tables of NameCase pairs drive most checks. errorOf turns a
 * thrown rt::Error into its number, so refused inputs can be compared with an expected error code.
 */
#include "data/object_names.h"
#include "data/provider_names.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct NameCase
{
    std::string input;
    std::string output;
};

// Returns the number of the rt::Error that f throws, or 0 when f returns normally; any other
// exception passes through to the test.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rt::Error &e) {
        return e.number();
    }
    return 0;
}

TEST(ObjectNames, stSTF)
{
    // For "dbo.T", part 1 and part -1 both give the text after the dot and part 0 the text before
    // it. A name without a dot comes back whole, and ".T" gives an empty first part.
    EXPECT_EQ(data::stSTF("dbo.T", 1), "T");
    EXPECT_EQ(data::stSTF("dbo.T", 0), "dbo");
    EXPECT_EQ(data::stSTF("dbo.T", -1), "T");
    EXPECT_EQ(data::stSTF("T", 0), "T");
    EXPECT_EQ(data::stSTF(".T", 0), "");

    // One dot leaves the caller's name alone; two or more strip the owner from it.
    std::string one = "dbo.T";
    data::stSTF(one, 0);
    EXPECT_EQ(one, "dbo.T");
    // With two dots, both parts give "b.c": the first segment is removed from the caller's string
    // and the rest is returned.
    for (int part : {0, 1}) {
        std::string name = "a.b.c";
        EXPECT_EQ(data::stSTF(name, part), "b.c");
        EXPECT_EQ(name, "b.c");
    }
}

TEST(ObjectNames, StripOwnerChangesTheCallersName)
{
    std::string name = "dbo.Clientes";
    EXPECT_EQ(data::StripOwner(name), "Clientes");
    EXPECT_EQ(name, "Clientes");
    // A second call on "Clientes", which has no dot left, changes nothing. The temporary "x.y.z"
    // loses only its first segment.
    EXPECT_EQ(data::StripOwner(name), "Clientes");
    EXPECT_EQ(data::StripOwner("x.y.z"), "y.z");
}

TEST(ObjectNames, BracketsAndConnections)
{
    // Only " " and "Mi Tabla" get brackets. Text already in brackets, a plain word and the empty
    // string come back as they are.
    const NameCase brackets[] = {
        {"Mi Tabla", "[Mi Tabla]"}, {"T", "T"}, {"[Mi Tabla]", "[Mi Tabla]"}, {"", ""}, {" ", "[ ]"}};
    for (const auto &c : brackets)
        EXPECT_EQ(data::AddBrackets(c.input), c.output) << c.input;

    // "[X", "[]" and "[X]" show the first and last characters being dropped whenever the text
    // opens with "["; "X]" does not open with "[" and is returned whole.
    const NameCase strip[] = {{"[X]", "X"}, {"[Mi Tabla]", "Mi Tabla"}, {"[X", ""}, {"X]", "X]"}, {"[]", ""}};
    for (const auto &c : strip)
        EXPECT_EQ(data::StripBrackets(c.input), c.output) << c.input;

    // The name before " ->" comes back without the space. "a->c" has no space before the arrow and
    // gives "", and text with no arrow is returned whole.
    const NameCase connect[] = {{"T ->c", "T"}, {"Mi Tabla ->Conexion", "Mi Tabla"}, {"T", "T"}, {"a->c", ""}};
    for (const auto &c : connect)
        EXPECT_EQ(data::StripConnect(c.input), c.output) << c.input;

    // An arrow at the very start and a lone "[" are refused with InvalidProcedureCall rather than
    // giving empty text.
    EXPECT_EQ(errorOf([] { data::StripConnect("->c"); }), rt::errnum::InvalidProcedureCall);
    EXPECT_EQ(errorOf([] { data::StripBrackets("["); }), rt::errnum::InvalidProcedureCall);
}

TEST(ObjectNames, StripFileName)
{
    // Either slash separates folders, and the text up to the last separator is returned without
    // it. So "f.txt" and "\f" give "", and a share path ending in a backslash only loses that
    // final backslash.
    const NameCase cases[] = {
        {"C:\\dir\\f.txt", "C:\\dir"},
        {"C:\\f.txt", "C:"},
        {"\\f", ""},
        {"f.txt", ""},
        {"", ""},
        {"/home/u/f.txt", "/home/u"},
        {"\\\\srv\\share\\", "\\\\srv\\share"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(data::StripFileName(c.input), c.output) << c.input;
}

TEST(ProviderNames, AreTheKnownOnes)
{
    EXPECT_EQ(data::pSQLOLEDB(), "SQLOLEDB");
    EXPECT_EQ(data::pJETOLEDB35(), "Microsoft.Jet.OLEDB.3.51");
    EXPECT_EQ(data::pJETOLEDB40(), "Microsoft.Jet.OLEDB.4.0");
}

} // namespace
