// The voucher id's layout: what each part of an id holds, whole or not, and
// that nothing an operator or a row can hand in is refused or altered.
#include "services/clave_comprobante.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ModGlobal::ClaveComprobante;

TEST(ClaveComprobante, EachIdReadsIntoItsParts)
{
    struct Caso
    {
        const char *id, *sucursal, *numero, *letra, *ultimo;
    };
    const std::vector<Caso> casos{
        {"000100001234A", "0001", "00001234", "A", "A"},
        {"999999999999Z", "9999", "99999999", "Z", "Z"},
        // Short ids: the parts they lack come back short or empty.
        {"0001000012", "0001", "000012", "", "2"},
        {"00010000123", "0001", "0000123", "", "3"},
        {"000", "000", "", "", "0"},
        {"", "", "", "", ""},
        // Blanks and non-digits stay where they are: no trimming, no check.
        {" 001000012 4A", " 001", "000012 4", "A", "A"},
        {"    00001234 ", "    ", "00001234", " ", " "},
        {"ABCDEFGHIJKLM", "ABCD", "EFGHIJKL", "M", "M"},
        // Characters, not bytes, as the runtime counts them.
        {"000Ñ00001234Á", "000Ñ", "00001234", "Á", "Á"},
        // A longer text keeps its tail in the whole id only.
        {"000100001234AX", "0001", "00001234", "A", "X"},
        // A cash closing passes its closing number as the id.
        {"17", "17", "", "", "7"},
    };
    for (const Caso &c : casos) {
        const ClaveComprobante clave = ClaveComprobante::Leer("FC", c.id);
        EXPECT_EQ(clave.TC(), "FC") << c.id;
        EXPECT_EQ(clave.Sucursal(), c.sucursal) << c.id;
        EXPECT_EQ(clave.Numero(), c.numero) << c.id;
        EXPECT_EQ(clave.Letra(), c.letra) << c.id;
        EXPECT_EQ(clave.UltimoCaracter(), c.ultimo) << c.id;
        EXPECT_EQ(clave.Texto(), c.id) << "the whole id is kept as entered: " << c.id;
    }
}

TEST(ClaveComprobante, AnIdOfUpToThirteenCharactersIsItsPartsJoined)
{
    for (const char *id : {"000100001234A", "0001000012", " 001000012 4A", "000Ñ00001234Á", ""}) {
        const ClaveComprobante clave = ClaveComprobante::Leer("RM", id);
        EXPECT_EQ(clave.Sucursal() + clave.Numero() + clave.Letra(), clave.Texto()) << id;
        EXPECT_EQ(clave.TextoDePartes(), clave.Texto()) << id;
    }
    // A longer id, as a 13-character column holds it: the tail after the letter goes.
    EXPECT_EQ(ClaveComprobante::Leer("RM", "000100001234AX").TextoDePartes(), "000100001234A");
    EXPECT_EQ(ClaveComprobante::Leer("RM", "000Ñ00001234ÁÉ").TextoDePartes(), "000Ñ00001234Á");
}

TEST(ClaveComprobante, PartsKeptApartJoinIntoTheIdAsTheyAre)
{
    struct Caso
    {
        const char *sucursal, *numero, *letra, *texto;
    };
    const std::vector<Caso> casos{
        {"0001", "00001234", "A", "000100001234A"},
        {"1", "1234", "", "11234"},
        {"", "", "", ""},
        {"00001", "000001234", "AB", "00001000001234AB"},
    };
    for (const Caso &c : casos) {
        const ClaveComprobante clave = ClaveComprobante::DePartes("RC", c.sucursal, c.numero, c.letra);
        EXPECT_EQ(clave.Texto(), c.texto);
        EXPECT_EQ(clave.Sucursal(), c.sucursal) << c.texto;
        EXPECT_EQ(clave.Numero(), c.numero) << c.texto;
        EXPECT_EQ(clave.Letra(), c.letra) << c.texto;
        EXPECT_EQ(clave.TC(), "RC");
        EXPECT_EQ(clave.TextoDePartes(), c.texto) << "parts of any length are their text";
    }
    // A whole id read back from its parts is the same value.
    const ClaveComprobante leida = ClaveComprobante::Leer("FC", "000100001234A");
    const ClaveComprobante unida = ClaveComprobante::DePartes("FC", "0001", "00001234", "A");
    EXPECT_EQ(ClaveComprobante::Leer("FC", unida.Texto()).Letra(), leida.Letra());
    EXPECT_EQ(unida.Texto(), leida.Texto());
}

TEST(ClaveComprobante, AnotherKindKeepsTheSameVoucher)
{
    const ClaveComprobante pago = ClaveComprobante::Leer("PG", "000200000077X");
    const ClaveComprobante certificado = pago.ConTC("IBR");
    EXPECT_EQ(certificado.TC(), "IBR");
    EXPECT_EQ(pago.TC(), "PG");
    EXPECT_EQ(certificado.Texto(), pago.Texto());
    EXPECT_EQ(certificado.Sucursal(), "0002");
    EXPECT_EQ(certificado.Numero(), "00000077");
    EXPECT_EQ(certificado.Letra(), "X");
}

TEST(ClaveComprobante, AnEmptyValueHasNoParts)
{
    const ClaveComprobante vacia;
    EXPECT_TRUE(vacia.TC().empty());
    EXPECT_TRUE(vacia.Texto().empty());
    EXPECT_TRUE(vacia.Sucursal().empty() && vacia.Numero().empty() && vacia.Letra().empty());
    EXPECT_TRUE(vacia.UltimoCaracter().empty());
}

} // namespace
