// Dll_Equipo: identity and folders of the workstation, and opening a file or
// address with the program the desktop associates with it.
#pragma once

#include <string>

class Dll_Equipo
{
public:
    // COMPUTERNAME when set, else the host name.
    std::string NombreEquipo() const;
    // USERNAME when set, else the login name of the session.
    std::string NombreUsuario() const;
    // The user's own working folder (platform::ownWorkingFolder) for $TEMP,
    // else $TMP: the folder itself when it is the user's alone, else the
    // program's own 0700 folder inside it (a missing one as it is). Without
    // either, the user's $XDG_CACHE_HOME/trelvox (or ~/.cache/trelvox), and
    // without a usable home the program's own folder inside /tmp. No final
    // separator.
    std::string CarpetaTemporal() const;
    // The folder the suite's modules write their temporary files to: $TMP as
    // it stands when $TEMP is set (TMP is read only then), CarpetaTemporal()
    // when that gives a blank one.
    std::string CarpetaTemporalModulos() const;
    // Opens `file` (a path or an address) with its associated program through
    // xdg-open, started with an argument vector and never through a shell.
    // `result` is 33 when the program could be started, 2 otherwise (the
    // original's convention of values above 32 meaning success).
    void AbrirArchivo(long window, const std::string &operation, const std::string &file, const std::string &parameters,
                      const std::string &folder, int showMode, long &result) const;

    // The program AbrirArchivo starts ("xdg-open" unless tests change it).
    static void setOpener(const std::string &program);
};
