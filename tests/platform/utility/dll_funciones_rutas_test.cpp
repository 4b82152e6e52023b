// The utility operations the lookups and the send window lean on: cleaning
// a text, splitting a path, whole numbers and removing two characters.
#include "platform/utility/dll_funciones.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Bytes below 0x20 and 0x7f are dropped, except CR, LF and tab; accented letters and other
// printable text stay.
TEST(DllFuncionesRutas, LimpiaTextoDropsControlCharactersButLineBreaksAndTabs)
{
    Dll_Funciones f;
    const std::pair<std::string, std::string> casos[] = {
        {std::string("a") + '\x01' + "b <c>\r\nd", "ab <c>\r\nd"},
        {"línea\tcon tab\x7f", "línea\tcon tab"},
        {std::string("\x00\x1b\x1f", 3), ""},
        {"+54 (11) 4555-1234", "+54 (11) 4555-1234"},
    };
    for (const auto &[texto, limpio] : casos)
        EXPECT_EQ(f.LimpiaTexto(texto), limpio);
}

TEST(DllFuncionesRutas, SeparaRutaGivesFolderNameAndExtension)
{
    Dll_Funciones f;
    struct Caso
    {
        const char *ruta, *carpeta, *nombre, *ext;
    };
    // Either slash separates, and the last one of either kind splits the folder, which keeps its
    // separator, from the name. The extension comes after the last dot of the name only, so a dot
    // in the folder is ignored.
    const Caso casos[] = {
        {"/d/x/informe.final.pdf", "/d/x/", "informe.final.pdf", "pdf"},
        {"C:\\Reportes\\saldo.RPT", "C:\\Reportes\\", "saldo.RPT", "RPT"},
        {"c:\\a/b\\sin_extension", "c:\\a/b\\", "sin_extension", ""},
        {"solo.txt", "", "solo.txt", "txt"},
        {"/carpeta.con.punto/archivo", "/carpeta.con.punto/", "archivo", ""},
        {"/d/", "/d/", "", ""},
    };
    for (const Caso &c : casos) {
        // The outputs start as "x" so each check proves the value was overwritten, empty results
        // included.
        std::string carpeta = "x", nombre = "x", ext = "x";
        f.SeparaRuta(c.ruta, carpeta, nombre, ext);
        EXPECT_EQ(carpeta, c.carpeta) << c.ruta;
        EXPECT_EQ(nombre, c.nombre) << c.ruta;
        EXPECT_EQ(ext, c.ext) << c.ruta;
    }
}

TEST(DllFuncionesRutas, ValorEnteroCutsToTheWholePart)
{
    Dll_Funciones f;
    // The value is truncated toward zero (-3.9 gives -3). Leading blanks and trailing text are
    // ignored, text that is not a number gives 0, and exponents are read. 1e30 is capped at the
    // long long maximum.
    const std::pair<const char *, long long> casos[] = {
        {"12.7", 12},
        {"abc", 0},
        {"-3.9", -3},
        {" 42 kg", 42},
        {"", 0},
        {"1e3", 1000},
        {"1e30", std::numeric_limits<long long>::max()},
    };
    for (const auto &[texto, valor] : casos)
        EXPECT_EQ(f.ValorEntero(texto), valor) << texto;
}

TEST(DllFuncionesRutas, QuitaCaracterRemovesBothCharacters)
{
    Dll_Funciones f;
    EXPECT_EQ(f.QuitaCaracter("a,b'c", ",", "'"), "abc");
    EXPECT_EQ(f.QuitaCaracter("O'Higgins, sur", ",", "'"), "OHiggins sur");
    EXPECT_EQ(f.QuitaCaracter("a,b'c", ","), "ab'c");
    // The second character is optional, and an empty first one leaves only the other to remove.
    EXPECT_EQ(f.QuitaCaracter("a,b", "", ","), "ab");
}

} // namespace
