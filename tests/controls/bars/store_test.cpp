// The design-time property store: keys without regard to case, typed reads
// by the default's type, defaults left out on write, JSON round trip.
#include "controls/bars/almacen_propiedades.h"

#include "platform/errors/error.h"

#include <gtest/gtest.h>

using bars::AlmacenPropiedades;
using rt::Variant;

TEST(Almacen, MissingKeyReadsItsDefault)
{
    AlmacenPropiedades a;
    EXPECT_EQ(a.Leer("ItemHeight", Variant(520.0f)).toDouble(), 520.0);
    EXPECT_TRUE(a.Leer("Enabled", Variant(true)).toBool());
    EXPECT_EQ(a.Leer("GroupBreakTag", Variant("")).toString(), "");
}

TEST(Almacen, ValueEqualToItsDefaultIsLeftOut)
{
    AlmacenPropiedades a;
    a.Escribir("ItemHeight", Variant(520.0f), Variant(520.0f));
    EXPECT_FALSE(a.contiene("ItemHeight"));
    a.Escribir("ItemHeight", Variant(600.0f), Variant(520.0f));
    EXPECT_TRUE(a.contiene("itemheight"));
    // Writing the default again takes the stored key away.
    a.Escribir("ITEMHEIGHT", Variant(520.0f), Variant(520.0f));
    EXPECT_FALSE(a.contiene("ItemHeight"));
    a.Escribir("NuevoEnabled", Variant(true));
    EXPECT_TRUE(a.contiene("NuevoEnabled"));
}

TEST(Almacen, KeysMatchWithoutRegardToCase)
{
    AlmacenPropiedades a;
    a.Escribir("Consultar"
               "Enabled",
               Variant(false));
    a.Escribir("consultarEnabled", Variant(true));
    EXPECT_EQ(a.cantidad(), 1);
    EXPECT_TRUE(a.Leer("CONSULTARENABLED", Variant(false)).toBool());
}

TEST(Almacen, TextThatIsNoBooleanRaisesTypeMismatch)
{
    AlmacenPropiedades a;
    a.Escribir("Enabled", Variant("abc"));
    try {
        a.Leer("Enabled", Variant(true));
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::TypeMismatch);
    }
}

TEST(Almacen, RoundTripKeepsBooleanIntegerSingleAndText)
{
    AlmacenPropiedades a;
    a.Escribir("Horizontal", Variant(true), Variant(false));
    a.Escribir("IconPx", Variant(std::int16_t(24)), Variant(std::int16_t(32)));
    a.Escribir("TopOffset", Variant(-15.5f), Variant(10.0f));
    a.Escribir("GroupBreakTag", Variant("GRUPO"), Variant(""));
    a.Escribir("NormalBackColor", Variant(std::int32_t(2763306)));

    const AlmacenPropiedades b = AlmacenPropiedades::desdeJson(a.aJson());
    const Variant h = b.Leer("horizontal", Variant(false));
    EXPECT_EQ(h.type(), rt::VarType::Boolean);
    EXPECT_TRUE(h.toBool());
    const Variant px = b.Leer("IconPx", Variant(std::int16_t(32)));
    EXPECT_EQ(px.type(), rt::VarType::Integer);
    EXPECT_EQ(px.toInt(), 24);
    const Variant top = b.Leer("TopOffset", Variant(10.0f));
    EXPECT_EQ(top.type(), rt::VarType::Single);
    EXPECT_FLOAT_EQ(static_cast<float>(top.toDouble()), -15.5f);
    EXPECT_EQ(b.Leer("GroupBreakTag", Variant("")).toString(), "GRUPO");
    EXPECT_EQ(b.Leer("NormalBackColor", Variant(std::int32_t(0))).toLong(), 2763306);
    EXPECT_EQ(b.cantidad(), 5);
}

TEST(Almacen, TextThatIsNoJsonObjectIsRejected)
{
    EXPECT_THROW(AlmacenPropiedades::desdeJson("[1,2]"), rt::Error);
    EXPECT_THROW(AlmacenPropiedades::desdeJson("{\"a\": [1]}"), rt::Error);
}
