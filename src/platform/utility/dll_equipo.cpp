#include "platform/utility/dll_equipo.h"

#include "platform/runtime/strings.h"
#include "platform/utility/own_files.h"
#include "platform/utility/program_folder.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
std::string &opener()
{
    static std::string program = "xdg-open";
    return program;
}

std::string envOr(const char *name)
{
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
} // namespace

void Dll_Equipo::setOpener(const std::string &program)
{
    opener() = program;
}

std::string Dll_Equipo::NombreEquipo() const
{
    std::string name = envOr("COMPUTERNAME");
    if (!name.empty())
        return name;
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        return host;
    return "LOCALHOST";
}

std::string Dll_Equipo::NombreUsuario() const
{
    std::string name = envOr("USERNAME");
    if (!name.empty())
        return name;
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return pw->pw_name;
    name = envOr("USER");
    return name.empty() ? std::string("usuario") : name;
}

std::string Dll_Equipo::CarpetaTemporal() const
{
    std::string base;
    for (const char *var : {"TEMP", "TMP"}) {
        base = envOr(var);
        if (!base.empty()) {
            base = platform::toLocalPath(base);
            break;
        }
    }
    // A shared folder (TEMP or TMP pointing at one, or the system's /tmp when
    // the user has no home of his own) gets the program's own folder inside
    // it; without TEMP and TMP the user's cache folder keeps the files his.
    const std::string propia = platform::ownWorkingFolder(base);
    return propia.empty() ? std::string("/tmp") : propia;
}

std::string Dll_Equipo::CarpetaTemporalModulos() const
{
    // Kept as the modules always chose it, odd as it is.
    std::string carpeta;
    if (!envOr("TEMP").empty())
        carpeta = envOr("TMP");
    if (rt::Trim(carpeta).empty())
        carpeta = CarpetaTemporal();
    return carpeta;
}

void Dll_Equipo::AbrirArchivo(long, const std::string &, const std::string &file, const std::string &parameters,
                              const std::string &, int, long &result) const
{
    result = 2;
    std::string target = file;
    // Callers wrap a path with blanks in double quotes for the Windows shell.
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
        target = target.substr(1, target.size() - 2);
    if (target.find("://") == std::string::npos && target.rfind("mailto:", 0) != 0)
        target = platform::toLocalPath(target);
    std::vector<std::string> args{opener(), target};
    if (!parameters.empty())
        args.push_back(parameters);
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return;
    // The opener hands the file to the desktop and returns at once; reap it so
    // that no zombie is left behind.
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result = 33;
}
