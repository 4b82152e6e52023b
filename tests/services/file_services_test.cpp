// File services: existence tests, the safe copy, absolute paths and opening
// a file with its program.
#include "config_fixture.h"
#include "process_locks.h"

#include "platform/utility/dll_equipo.h"
#include "platform/utility/program_folder.h"
#include "scratch_folder.h"
#include "services/file_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = testsupport::newScratchFolder("file-services-");
        ASSERT_FALSE(pattern.empty());
        folder_ = pattern;
        platform::setProgramFolder(folder_ + "/programa");
    }
    void TearDown() override
    {
        platform::setProgramFolder({});
        Dll_Equipo::setOpener("xdg-open");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string escribir(const std::string &name, const std::string &content) const
    {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string leer(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t archivosEnCarpeta() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    std::string folder_;
};

TEST_F(FileServicesTest, ExistenceTestsAndQuotes)
{
    const std::string archivo = escribir("con blanco.txt", "x");
    EXPECT_TRUE(ModGlobal::ExisteArchivo(archivo));
    EXPECT_TRUE(ModGlobal::ExisteArchivoSinComillas(archivo));
    const std::string entre = "\"" + archivo + "\"";
    EXPECT_FALSE(ModGlobal::ExisteArchivo(entre));
    EXPECT_TRUE(ModGlobal::ExisteArchivoSinComillas(entre));
    EXPECT_FALSE(ModGlobal::ExisteArchivo(folder_ + "/no.txt"));
    EXPECT_FALSE(ModGlobal::ExisteArchivo(folder_)); // a folder is not a file
    EXPECT_FALSE(ModGlobal::ExisteArchivo(""));
    // A quoted source passes the test, then cannot be opened.
    EXPECT_FALSE(ModGlobal::CopiarArchivo(entre, folder_ + "/copia.txt"));
    EXPECT_FALSE(fs::exists(folder_ + "/copia.txt"));
}

TEST_F(FileServicesTest, CopyIsIdenticalWhateverTheSize)
{
    for (std::size_t size : {std::size_t(40000), std::size_t(0), std::size_t(32768 * 3 + 5)}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 131 + 7) % 256);
        const std::string origen = escribir("origen.bin", content);
        escribir("destino.bin", std::string(100000, 'v')); // a longer file is replaced whole
        ASSERT_TRUE(ModGlobal::CopiarArchivo(origen, folder_ + "/destino.bin"));
        EXPECT_EQ(leer(folder_ + "/destino.bin"), content);
        EXPECT_EQ(archivosEnCarpeta(), 2u); // no temporary file left behind
    }
}

TEST_F(FileServicesTest, AFailingCopyLeavesTheDestinationAsItWas)
{
    escribir("destino.txt", "contenido previo");
    // This file opens, and reading it fails at once.
    EXPECT_FALSE(ModGlobal::CopiarArchivo("/proc/self/mem", folder_ + "/destino.txt"));
    EXPECT_EQ(leer(folder_ + "/destino.txt"), "contenido previo");
    EXPECT_EQ(archivosEnCarpeta(), 1u);
    // A destination folder that does not exist.
    const std::string origen = escribir("origen.txt", "abc");
    EXPECT_FALSE(ModGlobal::CopiarArchivo(origen, folder_ + "/no/existe.txt"));
    // Backslashes are folder separators.
    fs::create_directory(folder_ + "/sub");
    EXPECT_TRUE(ModGlobal::CopiarArchivo(origen, folder_ + "\\sub\\copia.txt"));
    EXPECT_EQ(leer(folder_ + "/sub/copia.txt"), "abc");
}

TEST_F(FileServicesTest, AbsolutePaths)
{
    const std::string base = folder_ + "/programa/";
    struct Caso
    {
        std::string entrada, salida;
    };
    const Caso casos[] = {
        {"ab", ""},
        {"", ""},
        {"reportes", base + "reportes/"},
        {"reportes\\", base + "reportes/"},
        {"sub\\informe.rpt", base + "sub/informe.rpt"},
        {"C:\\datos\\archivo.txt", "C:/datos/archivo.txt"},
        {"C:\\datos", "C:/datos/"},
        {"\\\\servidor\\compartido", "//servidor/compartido/"},
        {"/var/datos/a.txt", "/var/datos/a.txt"},
        {"/var/datos", "/var/datos/"},
        {".oculto", base + ".oculto/"}, // a "." in the first position does not make a file
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(ModGlobal::RutaAbsoluta(c.entrada), c.salida);
    }
}

TEST_F(FileServicesTest, OpenWithItsProgramPassesOneArgument)
{
    // A stand-in opener that writes down every argument it receives.
    const std::string registro = folder_ + "/argumentos.txt";
    const std::string abridor = escribir("abridor.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" +
                                                           registro + "'; done\necho >> '" + registro + "'\n");
    fs::permissions(abridor, fs::perms::owner_all);
    Dll_Equipo::setOpener(abridor);
    ModGlobal::EjecutarArchivo(folder_ + "/con blanco.pdf", false);
    ModGlobal::EjecutarArchivo("https://example.com/a?b=1;rm -rf x", true);
    EXPECT_EQ(leer(registro), "[" + folder_ + "/con blanco.pdf]\n[https://example.com/a?b=1;rm -rf x]\n");
}

} // namespace

namespace {

// The program's own database, open through the shared object: it exists for
// the existence tests without being opened, is never copied, and nothing is
// copied over it or its log; the locks the data layer holds on it stay.
class FileServicesOnTheDatabase : public configtest::ConfigTest
{
};

TEST_F(FileServicesOnTheDatabase, ItsFilesExistAreNeverCopiedNorCopiedOverAndTheLocksStay)
{
    const std::string base = folder_ + "/EMPRESA.db";
    const std::string otro = folder_ + "/otro.txt";
    std::ofstream(otro) << "texto";
    ASSERT_EQ(testsupport::missingDatabaseLocks(::getpid(), base), "");
    const auto tamano = fs::file_size(base);

    EXPECT_TRUE(ModGlobal::ExisteArchivo(base));
    EXPECT_TRUE(ModGlobal::ExisteArchivoSinComillas("\"" + base + "\""));
    EXPECT_FALSE(ModGlobal::CopiarArchivo(base, folder_ + "/copia.db"));
    EXPECT_FALSE(fs::exists(folder_ + "/copia.db"));
    for (const std::string &destino : {base, base + "-wal", base + "-journal"})
        EXPECT_FALSE(ModGlobal::CopiarArchivo(otro, destino)) << destino;
    EXPECT_FALSE(fs::exists(base + "-journal"));
    EXPECT_EQ(fs::file_size(base), tamano);
    EXPECT_EQ(testsupport::missingDatabaseLocks(::getpid(), base), "");
    // What the operator names beside it is copied as always.
    EXPECT_TRUE(ModGlobal::CopiarArchivo(otro, folder_ + "/otro-copia.txt"));
}

} // namespace
