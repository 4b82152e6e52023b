/*
 * Gives each login-window test a scratch folder that serves as its program folder, its temporary
 * folder and its home, then puts everything back afterwards. SetUp records the previous program
 * folder and four environment variables before changing them. It also clears the login values, the
 * shared data-access object and any pending registration, so nothing carries over between tests.
 * TearDown clears the same shared state again, restores what SetUp recorded and deletes the
 * scratch folder. The helpers build a server folder with a SQLite database, read and write
 * BASES.TXT, write a shell script that records its arguments and poll for a file to appear.
 */
#include "entorno_acceso.h"
#include "environment.h"
#include "qt_application.h"

#include "data/db_dll.h"
#include "data/login_form.h"
#include "data/login_values.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "scratch_folder.h"
#include "startup/alta_pendiente.h"

#include <QThread>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

// Hands out the single widget application from the test support code, so the suite-level setup and
// every test use the same instance.
QApplication &aplicacionAcceso()
{
    return testsupport::qtApplication();
}

void EntornoAcceso::SetUp()
{
    // The shared application is created or fetched before its name is set.
    aplicacionAcceso();
    QCoreApplication::setApplicationName("trelvox");
    carpeta_ = testsupport::newScratchFolder("acceso-");
    // An empty path means no scratch folder was made, and the assertion stops SetUp before the
    // program folder or any variable is changed.
    ASSERT_FALSE(carpeta_.empty());
    fs::create_directories(carpeta());
    // Each variable is recorded as an optional, so TearDown can tell a variable that was unset
    // from one set to an empty value.
    anterior_ = platform::programFolder();
    for (const char *nombre : {"TEMP", "TMP", "HOME", "XDG_CONFIG_HOME"})
        entorno_.emplace_back(nombre, testsupport::variable(nombre));
    platform::setProgramFolder(carpeta().string());
    Dll_Funciones::setClaveCodificacion("clave-de-prueba");
    // TEMP and TMP point to a "tmp" folder made here, while HOME and XDG_CONFIG_HOME point into
    // "casa", which is only named here and not created.
    const std::string temporal = (carpeta_ / "tmp").string();
    fs::create_directories(temporal);
    ::setenv("TEMP", temporal.c_str(), 1);
    ::setenv("TMP", temporal.c_str(), 1);
    ::setenv("HOME", (carpeta_ / "casa").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (carpeta_ / "casa" / "config").c_str(), 1);
    // Shared login and data state is cleared so that values left by an earlier test in the same
    // process cannot leak in.
    data::loginValues() = {};
    DB_Dll::releaseShared();
    LBM_Common::DescartarAltaPendiente();
}

void EntornoAcceso::TearDown()
{
    LBM_Common::DescartarAltaPendiente();
    DB_Dll::releaseShared();
    // Drops any login form factory a test installed.
    data::setLoginFormFactory({});
    data::loginValues() = {};
    platform::setProgramFolder(anterior_);
    Dll_Funciones::setClaveCodificacion({});
    // The next test of the same program needs a temporary folder that exists.
    for (const auto &[nombre, valor] : entorno_)
        testsupport::restore(nombre.c_str(), valor);
    entorno_.clear();
    // Removes the program folder, "tmp" and anything the test wrote under "casa" in one call.
    fs::remove_all(carpeta_);
}

fs::path EntornoAcceso::carpetaConBase(const std::string &nombre) const
{
    // "Servidor" sits beside the program folder under the scratch root, not inside it; for
    // example, nombre "empresa" gives Servidor/empresa.db with one table T.
    const fs::path servidor = carpeta_ / "Servidor";
    fs::create_directories(servidor);
    adodb::sqlite::createDatabase((servidor / (nombre + ".db")).string(), "CREATE TABLE T (A INTEGER);");
    return servidor;
}

void EntornoAcceso::escribirBases(const std::string &bytes) const
{
    // Binary mode writes the bytes unchanged, and each call truncates the file first.
    std::ofstream(carpeta() / "BASES.TXT", std::ios::binary) << bytes;
}

std::string EntornoAcceso::leerBases() const
{
    return leer(carpeta() / "BASES.TXT");
}

std::string EntornoAcceso::leer(const fs::path &archivo)
{
    std::ifstream f(archivo, std::ios::binary);
    // If the file cannot be opened, the stream yields nothing and the result is an empty string.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void EntornoAcceso::escribirGuion(const fs::path &archivo, const fs::path &salida)
{
    std::ofstream(archivo) << "#!/bin/sh\n"
                           << "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << salida.string()
                           << ".part'\n"
                           << "mv '" << salida.string() << ".part' '" << salida.string() << "'\n";
    // Replaces the mode with read, write and execute for the owner alone.
    fs::permissions(archivo, fs::perms::owner_all);
}

bool EntornoAcceso::esperarArchivo(const fs::path &archivo)
{
    // Polls every 10 ms on the steady clock for up to 10 seconds and returns false on timeout,
    // even though the file may still appear later.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(archivo)) {
        if (std::chrono::steady_clock::now() > limite)
            return false;
        QThread::msleep(10);
    }
    return true;
}
