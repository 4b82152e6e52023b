#include "sending/cuenta_correo.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "sending/ajustes_envios.h"
#include "services/config_store.h"

namespace envios {

namespace {

std::string ajuste(const std::string &clave)
{
    std::string aux;
    return rt::Trim(ModGlobal::Cfg(clave, aux, "DATOS"));
}

void siVacio(std::string &valor, const char *clave)
{
    if (rt::Trim(valor).empty())
        valor = ajuste(clave);
}

} // namespace

bool LeerFilaUsuario(const std::string &usuario, const std::function<void(adodb::Recordset &)> &leer)
{
    return LeerFila("ta_usuarios", usuario, "nombre", leer);
}

bool LeerFila(const std::string &tabla, const std::string &valor, const std::string &campo,
              const std::function<void(adodb::Recordset &)> &leer)
{
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    struct Cierre
    {
        DB_Dll &db;
        adodb::Recordset &rs;
        ~Cierre() { db.CierraRecordset(rs); }
    } cierre{db, rs};
    if (!db.ExisteEnTabla(tabla, valor, campo, &rs, rt::Variant(std::int32_t(8)), {}, true))
        return false;
    leer(rs);
    return true;
}

void CargarCuentaCorreo(const std::string &usuario, CuentaCorreo &cuenta)
{
    cuenta = {};
    const Dll_Funciones funciones;
    LeerFilaUsuario(usuario, [&](adodb::Recordset &rs) {
        const auto campo = [&](const char *nombre) { return funciones.ValorCampo(rs[nombre].value()).toString(); };
        cuenta.ServidorCorreo = campo("eMail_Server");
        cuenta.UsuarioCorreo = campo("email_usuario");
        cuenta.ClaveCorreo = campo("email_Password");
        cuenta.NombreRemitente = campo("Email_Nombre");
        cuenta.OtroServidor = campo("email_ServerOtro");
        cuenta.DireccionRemitente = campo("email_de");
    });

    siVacio(cuenta.ServidorCorreo, "email_server");
    siVacio(cuenta.UsuarioCorreo, "email_usuario");
    siVacio(cuenta.ClaveCorreo, "email_password");
    siVacio(cuenta.NombreRemitente, "email_nombre");
    siVacio(cuenta.OtroServidor, "eMail_OtroServer");

    // No account user at all: every value of the account comes from the
    // fallback, so that a row's server or password never pairs with its user.
    if (rt::Trim(cuenta.UsuarioCorreo).empty()) {
        const AjustesEnvios proveedor = LeerAjustesEnvios();
        cuenta.UsuarioCorreo = proveedor.RemitenteProveedor1;
        cuenta.ServidorCorreo = proveedor.SmtpProveedor;
        cuenta.ClaveCorreo = proveedor.ClaveProveedor;
        cuenta.OtroServidor = proveedor.HostProveedor;
        if (rt::Trim(cuenta.NombreRemitente).empty())
            cuenta.NombreRemitente = "Envio Automatico";
    }

    if (rt::Trim(cuenta.DireccionRemitente).empty())
        cuenta.DireccionRemitente = ajuste("eMail_De");
}

} // namespace envios
