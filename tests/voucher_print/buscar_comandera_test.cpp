#include "comanderas_cfg.h"

#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "scratch_folder.h"
#include "voucher_print/buscar_comandera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using comandertest::Comandera;
using comandertest::registro;

namespace {

class BuscarComanderaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = testsupport::newScratchFolder("comanderas-");
        ASSERT_FALSE(pattern.empty());
        folder_ = pattern;
        platform::setProgramFolder(folder_);
        setenv("COMPUTERNAME", "PC-CAJA1", 1);
        setenv("USERNAME", "OPERADOR", 1);
    }
    void TearDown() override
    {
        platform::setProgramFolder({});
        unsetenv("COMPUTERNAME");
        unsetenv("USERNAME");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // The port of the record found, "" when none matched.
    std::string busca(const std::string &nombre)
    {
        bool encontrada = false;
        ModGlobal::BuscarComandera(encontrada, nombre);
        return encontrada ? Dll_Funciones().LimpiaCampoFijo(ModGlobal::RegistroComandera.PuertoSerie) : "";
    }
    std::string folder_;
};

Comandera con(const std::string &puesto, const std::string &nombre, const std::string &puerto)
{
    Comandera c;
    c.puesto = puesto;
    c.nombre = nombre;
    c.puerto = puerto;
    return c;
}

TEST_F(BuscarComanderaTest, FirstRecordOfTheWorkstationByNameIgnoringCase)
{
    Comandera sinNombre = con("pc-caja1|operador", "", "COM1");
    std::string bytes = registro(con("PC-CAJA2|otro", "Cocina", "COM9")) + registro(sinNombre);
    // A field never written holds NULs: it is as blank as one of blanks.
    std::fill(bytes.end() - 910 + 254, bytes.end() - 910 + 404, '\0');
    bytes += registro(con("pc-caja1|operador", "Parrilla", "COM3")) +
             registro(con("PC-CAJA1|OPERADOR   ", "Barra", "COM4")) +
             registro(con("PC-CAJA1|OPERADOR", "PARRILLA", "COM5"));
    comandertest::escribe(folder_, bytes);

    const std::pair<std::string, std::string> casos[] = {
        {"", "COM3"},                         // the first with a printer name
        {"parrilla", "COM3"},                 // the first of two of the same name
        {"BARRA", "COM4"},    {"Cocina", ""}, // another workstation's
        {"Horno", ""},
    };
    for (const auto &[nombre, puerto] : casos)
        EXPECT_EQ(busca(nombre), puerto) << nombre;
}

TEST_F(BuscarComanderaTest, OnlyWholeRecordsAreRead)
{
    // 1000 bytes: one record, and 90 bytes of a second that are never read.
    const std::string segundo = registro(con("PC-CAJA1|OPERADOR", "Barra", "COM4"));
    comandertest::escribe(folder_, registro(con("PC-CAJA1|OPERADOR", "Parrilla", "COM3")) + segundo.substr(0, 90));
    EXPECT_EQ(fs::file_size(folder_ + "/Comanderas.cfg"), 1000u);
    EXPECT_EQ(busca(""), "COM3");
    EXPECT_EQ(busca("Barra"), "");

    // A record shorter than 910 bytes is no record at all.
    comandertest::escribe(folder_, registro(con("PC-CAJA1|OPERADOR", "Parrilla", "COM3")).substr(0, 909));
    EXPECT_EQ(busca(""), "");
}

TEST_F(BuscarComanderaTest, ABlankPrinterNameNeverMatches)
{
    comandertest::escribe(folder_, registro(con("PC-CAJA1|OPERADOR", "", "COM3")));
    EXPECT_EQ(busca(""), "");
    EXPECT_EQ(busca(" "), "");
}

TEST_F(BuscarComanderaTest, TheWorkstationIsComparedWhole)
{
    // Longer than the 50 characters of the workstation key, and with letters
    // beyond ASCII stored in the workstation's code page.
    const std::string usuario = "operador.de.la.caja.principal.del.salon.comedor.ñandú";
    setenv("USERNAME", usuario.c_str(), 1);
    comandertest::escribe(folder_, registro(con("PC-CAJA1|" + usuario.substr(0, 50), "Parrilla", "COM3")) +
                                       registro(con("pc-caja1|" + usuario, "Barra", "COM4")));
    EXPECT_EQ(busca(""), "COM4");
}

TEST_F(BuscarComanderaTest, NoFileGivesNoMatchAndLeavesAnEmptyOne)
{
    bool encontrada = false;
    ModGlobal::BuscarComandera(encontrada, "");
    EXPECT_FALSE(encontrada);
    ASSERT_TRUE(fs::exists(folder_ + "/Comanderas.cfg"));
    EXPECT_EQ(fs::file_size(folder_ + "/Comanderas.cfg"), 0u);

    // The flag is only ever set: a caller's true stays true without a match.
    encontrada = true;
    ModGlobal::BuscarComandera(encontrada, "Parrilla");
    EXPECT_TRUE(encontrada);
}

TEST_F(BuscarComanderaTest, TheFileIsFoundInAnyCase)
{
    std::ofstream(folder_ + "/COMANDERAS.CFG", std::ios::binary)
        << registro(con("PC-CAJA1|OPERADOR", "Parrilla", "COM7"));
    EXPECT_EQ(busca("Parrilla"), "COM7");
    EXPECT_FALSE(fs::exists(folder_ + "/Comanderas.cfg"));
}

} // namespace
