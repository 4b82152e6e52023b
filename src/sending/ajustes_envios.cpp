#include "sending/ajustes_envios.h"

#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"

namespace envios {

namespace {

// Kept out of the code path that reads a configured password: only a
// missing key falls back to it.
constexpr const char *ClaveProveedorPorDefecto = "Tb4/NcUe7q";
constexpr const char *SinValor = "\x01";
constexpr const char *WhatsappWebPorDefecto = "https://web.whatsapp.com";

} // namespace

AjustesEnvios LeerAjustesEnvios()
{
    const Dll_Ini ini;
    AjustesEnvios a;
    a.SmtpProveedor = ini.LeeIni(ArchivoIni, SeccionEnvios, "SmtpProveedor");
    a.RemitenteProveedor1 = ini.LeeIni(ArchivoIni, SeccionEnvios, "RemitenteProveedor1");
    a.RemitenteProveedor2 = ini.LeeIni(ArchivoIni, SeccionEnvios, "RemitenteProveedor2");
    a.HostProveedor = ini.LeeIni(ArchivoIni, SeccionEnvios, "HostProveedor");
    const std::string clave = ini.LeeIni(ArchivoIni, SeccionEnvios, "ClaveProveedor", SinValor);
    a.ClaveProveedor = clave == SinValor ? ClaveProveedorPorDefecto : Dll_Funciones().DecodificaClave(clave);
    a.WhatsappWeb = ini.LeeIni(ArchivoIni, SeccionEnvios, "WhatsappWeb", WhatsappWebPorDefecto);
    a.SitioWeb = ini.LeeIni(ArchivoIni, SeccionEnvios, "SitioWeb");
    return a;
}

} // namespace envios
