/*
 * Sets up a victim folder with known files under a fresh scratch folder, creates shared folders
 * with chosen modes beside it, and later checks that the victim's files are unchanged. The
 * constructor saves TEMP, TMP, HOME and XDG_CACHE_HOME and records a snapshot of the victim's
 * contents. The destructor releases the program instance, restores the saved variables and deletes
 * everything. Ownership checks use lstat, so a planted link never counts as a folder.
 */
#include "own_files_fixture.h"

#include "platform/utility/instance_lock.h"
#include "scratch_folder.h"
#include "test_server.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ownfilestest {

void escribir(const std::string &path, const std::string &texto)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << texto;
}

Escena::Escena()
{
    for (const char *nombre : {"TEMP", "TMP", "HOME", "XDG_CACHE_HOME"}) {
        const char *valor = std::getenv(nombre);
        // A variable that was unset is stored as nullopt, so the destructor unsets it rather than
        // setting it to an empty value.
        entorno_[nombre] = valor ? std::optional<std::string>(valor) : std::nullopt;
    }
    std::string plantilla = testsupport::newScratchFolder("trelvox-propios-");
    if (plantilla.empty())
        throw std::runtime_error("no test folder: " + plantilla);
    // The path is made canonical so it compares equal to the resolved paths the code under test
    // returns.
    base_ = fs::canonical(plantilla).string();
    victima_ = base_ + "/victima";
    fs::create_directories(victima_ + "/datos");
    ::chmod(victima_.c_str(), 0700);
    escribir(victima_ + "/notas.txt", "las notas del usuario\n");
    escribir(victima_ + "/datos/clientes.csv", "1;Perez\n");
    inicial_ = contenido();
}

Escena::~Escena()
{
    // The instance lock is released while the test's environment is still in place, before the old
    // variables come back.
    platform::releaseProgramInstance();
    for (const auto &[nombre, valor] : entorno_)
        valor ? ::setenv(nombre.c_str(), valor->c_str(), 1) : ::unsetenv(nombre.c_str());
    // The error code keeps the destructor from throwing if removal fails.
    std::error_code ignorado;
    fs::remove_all(base_, ignorado);
}

std::string Escena::nuevaCompartida(mode_t modo)
{
    // The counter gives each call a new name: compartida1, compartida2 and so on.
    const std::string carpeta = base_ + "/compartida" + std::to_string(++serie_);
    fs::create_directory(carpeta);
    ::chmod(carpeta.c_str(), modo);
    return carpeta;
}

bool Escena::esPropia(const std::string &path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}

bool Escena::deOtro(const std::string &path, bool carpeta)
{
    const passwd *nadie = ::getpwnam("nobody");
    // Only root can chown, so the function returns false before creating anything.
    if (::geteuid() != 0 || !nadie)
        return false;
    if (carpeta && ::mkdir(path.c_str(), 0700) != 0)
        return false;
    return ::lchown(path.c_str(), nadie->pw_uid, nadie->pw_gid) == 0;
}

std::map<std::string, std::string> Escena::contenido() const
{
    std::map<std::string, std::string> todo;
    for (const auto &entrada : fs::recursive_directory_iterator(victima_)) {
        // Names are relative to the victim folder, for example "/datos/clientes.csv".
        const std::string nombre = entrada.path().string().substr(victima_.size());
        // Links are recorded by their target and are not followed, so a planted link shows up as a
        // changed entry.
        todo[nombre] = entrada.is_symlink()     ? "-> " + fs::read_symlink(entrada.path()).string()
                       : entrada.is_directory() ? std::string("<carpeta>")
                                                : testsupport::readWholeFile(entrada.path().string());
    }
    return todo;
}

bool Escena::victimaIntacta() const
{
    const auto ahora = contenido();
    if (ahora == inicial_)
        return true;
    for (const auto &[nombre, texto] : ahora)
        if (!inicial_.count(nombre) || inicial_.at(nombre) != texto)
            ADD_FAILURE() << "the victim's " << nombre << " now holds: " << texto;
    for (const auto &[nombre, texto] : inicial_)
        if (!ahora.count(nombre))
            ADD_FAILURE() << "the victim's " << nombre << " is gone";
    return false;
}

} // namespace ownfilestest
