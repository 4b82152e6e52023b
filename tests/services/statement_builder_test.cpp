/*
 * Tests how SQL statements are built from the pending column/value pairs held in the global
 * gCamposPendientes. AgregaCampo appends a pair, starting a fresh array when its last argument is
 * true. ArmaSentencia turns the pairs into an UPDATE or an INSERT appended to the caller's list,
 * and ArmaValoresInsert completes an INSERT the caller has begun. Each value is formatted by its
 * marker: "'" quotes text, "@" writes a number with a point decimal, and a null word becomes Null.
 * The fixture resets the global before and after each test and installs Spanish (Argentina)
 * settings, so "2,5" reads as a number.
 */
#include "platform/errors/error.h"
#include "platform/runtime/regional.h"
#include "services/campos_pendientes.h"
#include "services/statement_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ModGlobal::AgregaCampo;
using ModGlobal::ArmaSentencia;
using ModGlobal::ArmaValoresInsert;
using ModGlobal::gCamposPendientes;

class StatementBuilder : public ::testing::Test
{
protected:
    void SetUp() override { gCamposPendientes.reset(); }
    void TearDown() override { gCamposPendientes.reset(); }

    rt::RegionalScope scope{rt::RegionalSettings::spanishArgentina()};
    // The list starts with one empty entry, and each statement is appended after it.
    std::vector<std::string> lista = std::vector<std::string>(1); // as callers create it
};

// Runs f and returns the number of the rt::Error it throws, or 0 if it throws none; any other
// exception propagates.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rt::Error &e) {
        return e.number();
    }
    return 0;
}

TEST_F(StatementBuilder, UpdateWithABareCondition)
{
    std::string v = "O'Brien";
    // The true argument starts a new set of pairs; the single quote is removed from the value, and
    // the change is written back to the caller's string.
    AgregaCampo("Nombre", v, "'", true);
    EXPECT_EQ(v, "OBrien");

    std::string condicion = "ID = 5";
    ArmaSentencia(gCamposPendientes, lista, "T", true, condicion, false);
    // A condition without WHERE gets " WHERE " put in front and is written back, which leaves two
    // blanks before WHERE in the statement.
    EXPECT_EQ(condicion, " WHERE ID = 5");
    // Each call appends two entries: the statement, then an empty string.
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[1], "UPDATE T SET Nombre = 'OBrien'  WHERE ID = 5");
    EXPECT_EQ(lista[2], "");

    // The pairs are left with one empty entry: adding without a new statement
    // now yields a statement whose first pair is empty.
    ASSERT_TRUE(gCamposPendientes.has_value());
    ASSERT_EQ(gCamposPendientes->size(), 1u);
    AgregaCampo("A", "1", "@", false);
    ArmaSentencia(gCamposPendientes, lista, "T", false, "", false);
    // The leftover empty pair shows up as a leading comma in both the column list and the value
    // list.
    EXPECT_EQ(lista[3], "INSERT INTO T (,A) VALUES (,1)");
}

TEST_F(StatementBuilder, UpdateWithSeveralColumnsAndAWhereOfItsOwn)
{
    AgregaCampo("A", "x", "'", true);
    AgregaCampo("B", "2,5", "@", false);
    AgregaCampo("C", "NuLl", "'", false);
    std::string condicion = "where ID = 5";
    // The final true keeps the pairs after building, whereas false leaves a single empty entry.
    ArmaSentencia(gCamposPendientes, lista, "T", true, condicion, true);
    // A condition that already starts with "where" is kept as it is and follows a single blank.
    EXPECT_EQ(condicion, "where ID = 5");
    EXPECT_EQ(lista[1], "UPDATE T SET A = 'x',B = 2.5,C = Null where ID = 5");
    // Kept pairs build the same statement again.
    ArmaSentencia(gCamposPendientes, lista, "T", true, condicion, false);
    EXPECT_EQ(lista[3], lista[1]);
    EXPECT_EQ(lista.size(), 5u);
}

TEST_F(StatementBuilder, InsertAndNullWords)
{
    // A null word in any letter case becomes an unquoted Null under either marker, while "Nulo"
    // stays quoted text.
    AgregaCampo("A", "null", "'", true);
    AgregaCampo("B", "7", "@", false);
    ArmaSentencia(gCamposPendientes, lista, "T", false, "", false);
    EXPECT_EQ(lista[1], "INSERT INTO T (A,B) VALUES (Null,7)");

    AgregaCampo("C", "Nulo", "'", true);
    AgregaCampo("D", "NULL", "@", false);
    ArmaSentencia(gCamposPendientes, lista, "T", false, "", false);
    EXPECT_EQ(lista[3], "INSERT INTO T (C,D) VALUES ('Nulo',Null)");
}

TEST_F(StatementBuilder, ValuesCannotLeaveTheirLiteral)
{
    // A typed value never closes its quotes, whatever it holds.
    AgregaCampo("A", "x'); DROP TABLE T; --", "'", true);
    ArmaSentencia(gCamposPendientes, lista, "T", false, "", false);
    // With its quote removed, the whole value stays inside one quoted literal.
    EXPECT_EQ(lista[1], "INSERT INTO T (A) VALUES ('x); DROP TABLE T; --')");
    // A number column refuses text.
    EXPECT_EQ(errorOf([] { AgregaCampo("B", "1 OR 1=1", "@", true); }), rt::errnum::TypeMismatch);
}

TEST_F(StatementBuilder, CompletingAnInsertAndClearing)
{
    AgregaCampo("Usuario", "ana", "'", true);
    AgregaCampo("Importe", "10,25", "@", false);
    std::string sentencia = "INSERT INTO Auditoria ";
    // Appends "(columns) VALUES (values)" to the start given; 10,25 is written as 10.25. False
    // keeps both pairs.
    ArmaValoresInsert(sentencia, gCamposPendientes, false);
    EXPECT_EQ(sentencia, "INSERT INTO Auditoria (Usuario,Importe) VALUES ('ana',10.25)");
    EXPECT_EQ(gCamposPendientes->size(), 2u);

    std::string again = "INSERT INTO X ";
    ArmaValoresInsert(again, gCamposPendientes, true);
    // With true, ArmaValoresInsert leaves the array absent rather than holding one empty entry,
    // unlike ArmaSentencia.
    EXPECT_FALSE(gCamposPendientes.has_value());

    // An absent array is an index error for every routine that needs it.
    EXPECT_EQ(errorOf([] { AgregaCampo("A", "1", "@", false); }), rt::errnum::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { ArmaSentencia(gCamposPendientes, lista, "T", false, "", false); }),
              rt::errnum::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { ArmaValoresInsert(again, gCamposPendientes, true); }), rt::errnum::SubscriptOutOfRange);
    // Starting a new statement brings it back.
    AgregaCampo("A", "1", "@", true);
    EXPECT_EQ(gCamposPendientes->size(), 1u);
}

TEST_F(StatementBuilder, AListTheCallerNeverCreated)
{
    AgregaCampo("A", "1", "@", true);
    std::vector<std::string> none;
    // A list without its leading entry is rejected with SubscriptOutOfRange and left untouched.
    EXPECT_EQ(errorOf([&] { ArmaSentencia(gCamposPendientes, none, "T", false, "", false); }),
              rt::errnum::SubscriptOutOfRange);
    EXPECT_TRUE(none.empty());
}

} // namespace
