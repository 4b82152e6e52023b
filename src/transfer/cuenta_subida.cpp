/*
 * Reads the upload account from its section of the settings file and checks it. `leer` reads every
 * value fresh, filling defaults. `tieneServidor` asks whether either host is set. `motivoRechazo`
 * checks the hosts before the link base and returns the first reason found.
 */
#include "transfer/cuenta_subida.h"

#include "platform/ftp/ftp_session.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"

namespace {

constexpr const char *Archivo = "zo000do.ini";
constexpr const char *Seccion = "TransferenciaFTP";

} // namespace

CuentaSubida CuentaSubida::leer()
{
    const Dll_Ini ini;
    CuentaSubida c;
    c.Servidor = ini.LeeIni(Archivo, Seccion, "Servidor", "");
    c.Puerto = ini.LeeIni(Archivo, Seccion, "Puerto", "21");
    c.Usuario = ini.LeeIni(Archivo, Seccion, "Usuario", "ewhjxfsfc");
    // Only a stored password is encoded; the default is the account's own.
    const std::string guardada = ini.LeeIni(Archivo, Seccion, "Password", "");
    // Only an empty stored value takes the built-in default; any other value is decoded.
    c.Password = guardada.empty() ? std::string("53907764") : Dll_Funciones().DecodificaClave(guardada);
    c.UrlWeb = ini.LeeIni(Archivo, Seccion, "UrlWeb", "https://" + c.Servidor);
    c.CertificadosCA = ini.LeeIni(Archivo, Seccion, "CertificadosCA", "");
    c.ServidorAlternativo = ini.LeeIni(Archivo, Seccion, "ServidorAlternativo", "");
    return c;
}

bool CuentaSubida::tieneServidor() const
{
    return !rt::Trim(Servidor).empty() || !rt::Trim(ServidorAlternativo).empty();
}

std::string CuentaSubida::motivoRechazo() const
{
    // Listing the main host first makes its fault reported before the fallback's.
    const std::pair<const std::string *, const char *> servidores[] = {{&Servidor, "Servidor"},
                                                                       {&ServidorAlternativo, "ServidorAlternativo"}};
    for (const auto &[servidor, clave] : servidores) {
        // A blank host is unset rather than wrong, so it is skipped.
        if (rt::Trim(*servidor).empty() || ftp::hostRefusal(*servidor).ok())
            continue;
        // The message names the setting, never its value.
        return std::string("el servidor para subir archivos (\"") + clave + "\" de la sección [" + Seccion + "] de " +
               Archivo + ") no es un nombre de servidor: " +
               (ftp::breaksLine(*servidor) ? "tiene un salto de línea o un carácter nulo"
                                           : "tiene \"/\", \"\\\", \"@\", \"?\", \"#\" o un blanco");
    }
    std::string falla;
    // Reading bytes as unsigned keeps those above 0x7F out of the control-character test.
    for (const unsigned char c : UrlWeb) {
        if (c == '#' || c == '?')
            falla =
                std::string("tiene \"") + static_cast<char>(c) + "\": el enlace abriría otra página del servidor web";
        else if (c == 0)
            falla = "tiene un carácter nulo: el enlace terminaría allí y abriría otra página del servidor web";
        else if (c < 0x20 || c == 0x7F)
            falla = "tiene un carácter de control";
        if (!falla.empty())
            return std::string("el inicio de los enlaces (\"UrlWeb\" de la sección [") + Seccion + "] de " + Archivo +
                   ") " + falla;
    }
    // An empty string means no reason was found.
    return {};
}
