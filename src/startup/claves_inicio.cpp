// Reading the start-up keys. The cutting rules are kept as the suite's
// command texts expect them (see claves_inicio.h); they are written against
// the runtime's text functions, so positions and lengths count characters.
#include "startup/claves_inicio.h"

#include "data/login_values.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"
#include "platform/utility/puesto_trabajo.h"

#include <cstdint>
#include <cstdio>

namespace ModGlobal {

namespace {

std::string maquinaYUsuario()
{
    return PuestoTrabajo::DeEsteEquipo().Mayusculas().Texto();
}

} // namespace

std::optional<std::string> ValorClave(const std::string &Texto, const std::string &Clave)
{
    const long posicion = rt::InStr(1, Texto, Clave, rt::CompareMode::Text);
    if (posicion == 0)
        return std::nullopt;
    const long largoClave = rt::Len(Clave);
    long largo = rt::InStr(posicion, Texto, ";", rt::CompareMode::Text) - largoClave - posicion;
    // A last pair without ";" yields no more characters than the key has.
    if (largo < 0)
        largo = largoClave;
    const std::string valor = rt::Mid(Texto, posicion + largoClave, largo);
    return rt::Trim(rt::Replace(valor, "=", ""));
}

ClavesInicio LeeClaves(const std::string &Texto)
{
    ClavesInicio claves;
    claves.ParametroAdicional = ValorClave(Texto, "@ParametroAdicional").value_or(std::string());
    claves.Menu = ValorClave(Texto, "@Menu");
    claves.Servidor = ValorClave(Texto, "@Server").value_or(std::string());
    claves.DbName = ValorClave(Texto, "@DbName").value_or(std::string());
    claves.Usuario = ValorClave(Texto, "@Usuario").value_or(std::string());
    claves.UsuarioLogeado = ValorClave(Texto, "@UsuarioLogeado");
    claves.Password = ValorClave(Texto, "@Password");
    claves.Caja = ValorClave(Texto, "@Caja");
    return claves;
}

std::string TextoConexionIni()
{
    const Dll_Ini ini;
    const Dll_Funciones funciones;
    const std::string archivo = "ZO000do.INI";
    const std::string seccion = maquinaYUsuario() + "BaseDeDatos";
    auto valor = [&](const std::string &clave, const std::string &defecto, bool codificado) {
        std::string leido =
            ini.LeeIni(archivo, seccion, clave, codificado ? funciones.CodificaClave(defecto) : defecto);
        if (codificado)
            leido = funciones.DecodificaClave(leido);
        return funciones.QuitaCaracter(leido, "|");
    };
    const std::string servidor = valor("Servidor", {}, false);
    const std::string base = valor("DbName", {}, false);
    const std::string usuario = valor("Usuario", "Korvel", true);
    const std::string clave = valor("UserPassWord", "pranceo", true);
    return "@server=" + servidor + "; @dbname= " + base + "; @usuario= " + usuario + "; @Password= " + clave +
           "; @ParametroAdicional=; @Caja=1;talvex@";
}

void AplicaClaves(const ClavesInicio &Claves, data::LoginValues &Login)
{
    Login.gModo = Claves.ParametroAdicional;
    const std::string usuario = rt::Trim(Claves.Usuario);
    Login.gUsuarioLogeado = Claves.UsuarioLogeado.value_or(usuario);
    if (rt::Trim(Login.gUsuarioLogeado).empty())
        Login.gUsuarioLogeado = usuario;
    if (Claves.Password) {
        const std::string &password = *Claves.Password;
        const bool esClaveDeLaBase = rt::SameText(password, Claves.DbName);
        // The database-name user is checked against the database's own
        // password, which is what was given; "* *" would fail that check.
        const bool usuarioDeLaBase =
            !Claves.DbName.empty() && rt::SameText(rt::Trim(Login.gUsuarioLogeado), rt::Trim(Claves.DbName));
        Login.gPasswordLogeado = esClaveDeLaBase && !usuarioDeLaBase ? "* *" : password;
    }
    Login.gCaja = Claves.Caja.value_or("1");
}

std::string HostDeServidor(const std::string &Servidor)
{
    if (rt::InStr(1, Servidor, "sqlite:", rt::CompareMode::Text) == 1)
        return Servidor;
    std::string host = Servidor;
    const long barra = rt::InStr(host, "/");
    if (barra > 0)
        host = rt::Mid(host, barra + 1);
    const long dosPuntos = rt::InStr(host, ":");
    if (dosPuntos > 0)
        host = rt::Left(host, dosPuntos - 1);
    return host;
}

// Every work table reads and deletes its rows by this key, so it is trimmed
// here, once: a builder that wrote " PC01|JUAN" and deleted "PC01|JUAN" would
// pile up its own rows and delete a neighbour's. A key that does not fit the
// column keeps its head and ends in a digest of the whole key, so that two
// users of a host with a long name do not share (and delete) each other's rows.
std::string PuestoDeTrabajo()
{
    constexpr long Ancho = 50;
    const std::string puesto = rt::Trim(maquinaYUsuario());
    if (rt::Len(puesto) <= Ancho)
        return puesto;
    std::uint32_t resumen = 2166136261u; // FNV-1a: the same key gives the same digest on every run
    for (const unsigned char c : puesto)
        resumen = (resumen ^ c) * 16777619u;
    char cola[10];
    std::snprintf(cola, sizeof cola, "~%08X", static_cast<unsigned>(resumen));
    return rt::Left(puesto, Ancho - 9) + cola;
}

} // namespace ModGlobal
