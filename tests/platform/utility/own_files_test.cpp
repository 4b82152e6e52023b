// The user's own working folder inside a folder other users write into, and
// the opening of files there: links planted where the program writes, folders
// made under its names by somebody else, a lock another user holds.
#include "own_files_fixture.h"

#include "platform/utility/dll_equipo.h"
#include "platform/utility/env_temp_folder.h"
#include "platform/utility/instance_lock.h"
#include "platform/utility/own_files.h"
#include "platform/utility/program_folder.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ownfilestest::CarpetaCompartida;
using ownfilestest::escribir;
using testsupport::readWholeFile;

using CarpetaPropia = CarpetaCompartida;

TEST_F(CarpetaPropia, AFolderOthersWriteIntoGetsTheProgramsOwnFolder)
{
    for (const mode_t modo : {01777u, 0777u, 0775u, 0757u}) {
        SCOPED_TRACE(modo);
        const std::string compartida = nuevaCompartida(modo);
        ::setenv("TEMP", compartida.c_str(), 1);
        ::setenv("TMP", compartida.c_str(), 1);
        const std::string propia = Dll_Equipo().CarpetaTemporal();
        EXPECT_NE(propia, compartida);
        EXPECT_EQ(propia.rfind(compartida + "/trelvox-" + std::to_string(::geteuid()) + "-", 0), 0u) << propia;
        EXPECT_TRUE(esPropia(propia));
        // Found again, by every route to the temporary folder.
        EXPECT_EQ(Dll_Equipo().CarpetaTemporal(), propia);
        EXPECT_EQ(platform::envTemporaryFolder(), propia + "/");
        ::unsetenv("TEMP");
        EXPECT_EQ(Dll_Equipo().CarpetaTemporal(), propia);
        EXPECT_EQ(platform::envTemporaryFolder(), propia + "/");
    }
}

TEST_F(CarpetaPropia, AFolderOfTheUsersAloneIsUsedAsItIs)
{
    const std::string privada = base_ + "/privada";
    ASSERT_EQ(::mkdir(privada.c_str(), 0700), 0);
    ::setenv("TEMP", (privada + "/").c_str(), 1);
    EXPECT_EQ(Dll_Equipo().CarpetaTemporal(), privada);
    EXPECT_EQ(platform::envTemporaryFolder(), privada + "/");
}

// A service account's home cannot be used: the system's shared folder is the
// last resort, and the program's own folder inside it is used, never /tmp.
TEST_F(CarpetaPropia, WithoutAUsableHomeTheSystemsFolderGetsTheProgramsOwnFolder)
{
    ::unsetenv("TEMP");
    ::unsetenv("TMP");
    ::unsetenv("XDG_CACHE_HOME");
    // A home that is no folder: nothing can be made in it, not even by root.
    const std::string casa = base_ + "/casa";
    escribir(casa, "no soy carpeta");
    ::setenv("HOME", casa.c_str(), 1);
    const std::string propia = Dll_Equipo().CarpetaTemporal();
    EXPECT_NE(propia, "/tmp");
    EXPECT_EQ(propia.rfind("/tmp/trelvox-" + std::to_string(::geteuid()) + "-", 0), 0u) << propia;
    EXPECT_TRUE(esPropia(propia));
    std::error_code ignorado;
    if (propia.rfind("/tmp/trelvox-", 0) == 0)
        std::filesystem::remove_all(propia, ignorado);
}

TEST_F(CarpetaPropia, FoldersThatLookLikeOursButAreNotAreNeverTaken)
{
    const std::string compartida = nuevaCompartida(01777);
    const std::string prefijo = compartida + "/trelvox-" + std::to_string(::geteuid()) + "-";
    ASSERT_EQ(::mkdir((prefijo + "aaaaa1").c_str(), 0700), 0);
    ::chmod((prefijo + "aaaaa1").c_str(), 0777);
    ASSERT_EQ(::symlink(victima_.c_str(), (prefijo + "aaaaa2").c_str()), 0);
    escribir(prefijo + "aaaaa3", "no soy carpeta");
    ASSERT_EQ(::mkdir((prefijo + "aaaaa4").c_str(), 0750), 0);
    const bool ajena = deOtro(prefijo + "aaaaa0", true);

    ::setenv("TEMP", compartida.c_str(), 1);
    const std::string propia = Dll_Equipo().CarpetaTemporal();
    for (const char *falsa : {"aaaaa0", "aaaaa1", "aaaaa2", "aaaaa3", "aaaaa4"})
        EXPECT_NE(propia, prefijo + falsa);
    EXPECT_TRUE(esPropia(propia));
    if (!ajena)
        GTEST_SKIP() << "a folder of another user needs root (chown); checked only the user's own decoys";
}

// The folder in use is checked again at every use: replaced by a link to
// another folder of the user's, or opened to others, it is left for a new one.
TEST_F(CarpetaPropia, TheOwnFolderIsCheckedAgainAtEveryUse)
{
    const std::string compartida = nuevaCompartida(0777);
    ::setenv("TEMP", compartida.c_str(), 1);
    const std::string primera = Dll_Equipo().CarpetaTemporal();
    ASSERT_EQ(::rename(primera.c_str(), (compartida + "/apartada").c_str()), 0);
    ASSERT_EQ(::symlink(victima_.c_str(), primera.c_str()), 0);
    const std::string segunda = Dll_Equipo().CarpetaTemporal();
    EXPECT_NE(segunda, primera);
    EXPECT_TRUE(esPropia(segunda));
    EXPECT_TRUE(platform::writeOwnFile(segunda + "/KVERR.LOG", "linea\r\n"));
    ::chmod(segunda.c_str(), 0777);
    const std::string tercera = Dll_Equipo().CarpetaTemporal();
    EXPECT_NE(tercera, segunda);
    EXPECT_TRUE(esPropia(tercera));
    EXPECT_TRUE(victimaIntacta());
}

TEST_F(CarpetaPropia, ALinkOrAFileOfAnotherUserIsNeverOpened)
{
    const std::string compartida = nuevaCompartida(0777);
    ::setenv("TEMP", compartida.c_str(), 1);
    const std::string propia = Dll_Equipo().CarpetaTemporal();

    // A link, in the user's own folder or in the shared one.
    for (const std::string &lugar : {propia, compartida}) {
        SCOPED_TRACE(lugar);
        const std::string enlace = lugar + "/PiePag.htm";
        ASSERT_EQ(::symlink((victima_ + "/notas.txt").c_str(), enlace.c_str()), 0);
        EXPECT_FALSE(platform::writeOwnFile(enlace, "<HTML>"));
        EXPECT_LT(platform::openOwnFile(enlace, O_WRONLY | O_APPEND | O_CREAT), 0);
        ::unlink(enlace.c_str());
    }
    // A plain file of the shared folder: the folder is not the user's alone.
    escribir(compartida + "/KVERR.LOG", "ajeno");
    EXPECT_LT(platform::openOwnFile(compartida + "/KVERR.LOG", O_WRONLY | O_APPEND), 0);
    EXPECT_EQ(errno, EPERM);
    EXPECT_FALSE(platform::makeOwnFolder(compartida + "/E-MAILS/"));
    EXPECT_TRUE(victimaIntacta());

    // The user's own file is replaced.
    EXPECT_TRUE(platform::writeOwnFile(propia + "/PiePag.htm", "uno"));
    EXPECT_TRUE(platform::writeOwnFile(propia + "/PiePag.htm", "dos"));
    EXPECT_EQ(readWholeFile(propia + "/PiePag.htm"), "dos");
    EXPECT_TRUE(platform::makeOwnFolder(propia + "/E-MAILS/"));
    EXPECT_TRUE(esPropia(propia + "/E-MAILS"));

    // A file of another user in the user's folder is neither emptied nor written.
    escribir(propia + "/Style_CtrlDIFF.css", "de otro");
    if (!deOtro(propia + "/Style_CtrlDIFF.css", false))
        GTEST_SKIP() << "a file of another user needs root (chown)";
    EXPECT_LT(platform::openOwnFile(propia + "/Style_CtrlDIFF.css", O_WRONLY | O_TRUNC), 0);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(readWholeFile(propia + "/Style_CtrlDIFF.css"), "de otro");
}

// "Another copy is running" is the user's own lock: a lock file another user
// made (or a link) where the program used to look ends nothing and is not
// written through.
TEST_F(CarpetaPropia, ALockFileOfAnotherUserIsNoCopyRunning)
{
    const std::string compartida = nuevaCompartida(01777);
    ::setenv("TEMP", compartida.c_str(), 1);
    const std::string nombre = platform::instanceLockPath().substr(Dll_Equipo().CarpetaTemporal().size());
    EXPECT_EQ(platform::instanceLockPath().rfind(Dll_Equipo().CarpetaTemporal() + "/", 0), 0u);

    // Where a lock in the shared folder itself would be: held by "another user".
    const std::string ajeno = compartida + nombre;
    escribir(ajeno, "");
    ::chmod(ajeno.c_str(), 0666);
    deOtro(ajeno, false);
    const int otro = ::open(ajeno.c_str(), O_RDWR);
    ASSERT_GE(otro, 0);
    ASSERT_EQ(::flock(otro, LOCK_EX | LOCK_NB), 0);

    platform::releaseProgramInstance();
    EXPECT_TRUE(platform::acquireProgramInstance());
    // A second copy of the user's own still finds it taken.
    platform::InstanceLock segunda(platform::instanceLockPath());
    EXPECT_FALSE(segunda.tryAcquire());
    platform::releaseProgramInstance();
    ::close(otro);

    // A link planted at the lock's own place creates nothing where it points.
    const std::string destino = victima_ + "/creado.lock";
    ::unlink(platform::instanceLockPath().c_str());
    ASSERT_EQ(::symlink(destino.c_str(), platform::instanceLockPath().c_str()), 0);
    platform::InstanceLock atraves(platform::instanceLockPath());
    atraves.tryAcquire();
    EXPECT_FALSE(atraves.held());
    EXPECT_FALSE(std::filesystem::exists(destino));
    EXPECT_TRUE(victimaIntacta());
}

} // namespace
