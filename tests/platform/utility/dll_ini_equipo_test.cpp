/*
 * Checks the INI reader and the workstation helpers against real files in a scratch program folder
 * and against the process environment. The fixture makes a new scratch folder, points the program
 * folder at it for each test, then clears the program folder and deletes the scratch folder. The
 * tests cover key and file lookup without regard to case, Latin-1 values coming back as UTF-8, the
 * temporary-folder rules that follow TEMP, TMP, HOME and XDG_CACHE_HOME, and file opening that
 * passes a single argument to an opener.
 */
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_ini.h"
#include "platform/utility/program_folder.h"
#include "scratch_folder.h"
#include "services/separador_decimal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

class ProgramFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = testsupport::newScratchFolder("trelvox-util-");
        ASSERT_FALSE(dir.empty());
        // Every test of both aliases works in this folder, so a fatal failure above stops the test
        // before a stale program folder is used.
        platform::setProgramFolder(dir.string());
    }
    void TearDown() override
    {
        // The program folder is cleared before the scratch folder is removed, so no later test can
        // resolve paths into a deleted folder.
        platform::setProgramFolder("");
        fs::remove_all(dir);
    }
    void write(const std::string &name, const std::string &text)
    {
        // Binary mode keeps the "\r\n" line ends byte for byte, so the reader must handle Windows
        // line ends itself.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    fs::path dir;
};

using DllIni = ProgramFolderFixture;

TEST_F(DllIni, FindsSectionsKeysAndTheFileWithoutRegardToCase)
{
    // The text has a comment line, spaces around one '=', a quoted value and an empty value. The
    // cases below check that the file, section and key names match in any case, that the quotes
    // are stripped, and that the default is returned when the key, the section or the file is
    // missing.
    write("ZO000DO.ini", "; comentario\r\n[PC1|JUAN]\r\nFlatToolbars = 0\r\n\r\n[TalvexGestion]\r\n"
                         "PathSistema=\"C:\\Sistema\"\r\nVacia=\r\n");
    Dll_Ini ini;
    const struct
    {
        const char *file, *section, *key, *def, *expected;
    } cases[] = {
        {"zo000do.ini", "pc1|juan", "FLATTOOLBARS", "1", "0"},
        {"ZO000do.INI", "TALVEXGESTION", "pathsistema", "", "C:\\Sistema"},
        {"zo000do.ini", "TalvexGestion", "Vacia", "x", ""},
        {"zo000do.ini", "TalvexGestion", "NoEsta", "def", "def"},
        {"zo000do.ini", "OtraSeccion", "FlatToolbars", "1", "1"},
        {"otro.ini", "TalvexGestion", "PathSistema", "sin archivo", "sin archivo"},
    };
    for (const auto &c : cases) {
        // Starting from a value no case expects shows that LeeIni writes the output on every path,
        // including the empty value.
        std::string value = "basura";
        ini.LeeIni(c.file, c.section, c.key, c.def, value);
        EXPECT_EQ(value, c.expected) << c.file << " [" << c.section << "] " << c.key;
    }
}

TEST_F(DllIni, WindowsLatin1ValuesComeBackAsUtf8)
{
    // The value holds one non-ASCII byte on its own, which is not valid UTF-8. The reader must
    // convert it.
    write("zo000do.ini", std::string("[Usuario]\nNombre=Se\xf1or\n"));
    EXPECT_EQ(Dll_Ini().LeeIni("zo000do.ini", "usuario", "nombre"), "Señor");
}

using DllEquipo = ProgramFolderFixture;

TEST_F(DllEquipo, NamesAndTemporaryFolderFollowTheEnvironment)
{
    Dll_Equipo eq;
    ::setenv("COMPUTERNAME", "CAJA1", 1);
    ::setenv("USERNAME", "juan", 1);
    EXPECT_EQ(eq.NombreEquipo(), "CAJA1");
    EXPECT_EQ(eq.NombreUsuario(), "juan");
    ::unsetenv("COMPUTERNAME");
    ::unsetenv("USERNAME");
    // Once the variables are unset, the names still come from some other source and are never
    // empty.
    EXPECT_FALSE(eq.NombreEquipo().empty());
    EXPECT_FALSE(eq.NombreUsuario().empty());

    // Folders of the user's alone are taken as they are (a shared one gets
    // the program's own folder inside it: own_files_test).
    fs::create_directories(dir / "temp");
    fs::create_directories(dir / "otro");
    ::setenv("TEMP", (dir / "temp/").c_str(), 1);
    ::setenv("TMP", (dir / "otro").c_str(), 1);
    // TEMP wins over TMP, and its trailing separator is dropped. After TEMP is unset, TMP is used.
    EXPECT_EQ(eq.CarpetaTemporal(), (dir / "temp").string());
    ::unsetenv("TEMP");
    EXPECT_EQ(eq.CarpetaTemporal(), (dir / "otro").string());
    // A folder named but missing stays what was named, without the final
    // separator a caller's "/name" would double.
    ::setenv("TMP", (dir / "falta/").c_str(), 1);
    EXPECT_EQ(eq.CarpetaTemporal(), (dir / "falta").string());
    ::unsetenv("TMP");
}

// Without TEMP and TMP the working files go to the user's own folder, never
// to the /tmp every user shares.
TEST_F(DllEquipo, WithoutTempOrTmpTheUsersOwnFolderIsTheTemporaryFolder)
{
    struct Entorno
    {
        const char *nombre;
        std::optional<std::string> antes;
        explicit Entorno(const char *n) : nombre(n)
        {
            if (const char *v = std::getenv(n))
                antes = v;
        }
        ~Entorno() { antes ? ::setenv(nombre, antes->c_str(), 1) : ::unsetenv(nombre); }
    };
    // Each saved variable is restored by its destructor when the array leaves scope, even when an
    // ASSERT ends the test early.
    const Entorno guardados[] = {Entorno("TEMP"), Entorno("TMP"), Entorno("HOME"), Entorno("XDG_CACHE_HOME")};
    ::unsetenv("TEMP");
    ::unsetenv("TMP");
    const Dll_Equipo eq;

    struct Caso
    {
        const char *que;
        std::optional<std::string> cache;
        fs::path esperada;
    };
    // With HOME at dir/casa, the fallback is "casa/.cache/trelvox". A relative XDG_CACHE_HOME such
    // as "rel/cache" is ignored just like an unset one.
    const Caso casos[] = {
        {"home only", std::nullopt, dir / "casa/.cache/trelvox"},
        {"cache folder set", (dir / "cache/").string(), dir / "cache/trelvox"},
        {"relative cache folder is not taken", std::string("rel/cache"), dir / "casa/.cache/trelvox"},
    };
    ::setenv("HOME", (dir / "casa").c_str(), 1);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        c.cache ? ::setenv("XDG_CACHE_HOME", c.cache->c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(eq.CarpetaTemporal(), c.esperada.string());
        ASSERT_TRUE(fs::is_directory(c.esperada));
        // The folder must be created with exactly owner read, write and search and nothing for the
        // group or others.
        EXPECT_EQ(fs::status(c.esperada).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(eq.CarpetaTemporalModulos(), c.esperada.string());
    }
}

TEST_F(DllEquipo, AbrirArchivoPassesTheTextAsOneArgumentNeverThroughAShell)
{
    // A stand-in opener that records its arguments.
    fs::path opener = dir / "opener.sh";
    fs::path log = dir / "args.txt";
    // The script writes each argument on its own line, so the first line of the log shows whether
    // the text arrived as one argument.
    write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log.string() + "'; done\n");
    fs::permissions(opener, fs::perms::owner_all);
    Dll_Equipo::setOpener(opener.string());
    fs::path marker = dir / "inyectado";
    long result = 0;
    // The text contains a semicolon followed by a command that would create the marker file if a
    // shell ever read it.
    std::string hostile = "\"/tmp/informe; touch " + marker.string() + ".pdf\"";
    Dll_Equipo().AbrirArchivo(0, "", hostile, "", "", 6, result);
    // The default opener is put back before the checks run, so later tests do not use the logging
    // script.
    Dll_Equipo::setOpener("xdg-open");
    EXPECT_GT(result, 32);
    EXPECT_FALSE(fs::exists(marker));
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    // Only the surrounding quotes are removed, and the semicolon and the command stay inside the
    // single argument.
    EXPECT_EQ(line, "/tmp/informe; touch " + marker.string() + ".pdf");
}

TEST(SeparadorDecimal, FollowsTheRegionalSettings)
{
    // The expected separator is a comma.
    EXPECT_EQ(ModGlobal::SeparadorDecimal(), ",");
}

} // namespace
