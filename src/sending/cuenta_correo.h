// The mail account the send window sends with: the logged-in user's row of
// the users table first, the settings for what it leaves empty, and the
// fallback account of the sending settings when no account user is known.
#pragma once

#include <functional>
#include <string>

namespace adodb {
class Recordset;
}

namespace envios {

struct CuentaCorreo
{
    std::string ServidorCorreo;     // "OTRO", "Gmail", "Hotmail" or a host
    std::string UsuarioCorreo;      // the account user (the sending address)
    std::string ClaveCorreo;        // never shown, logged or stored by the window
    std::string NombreRemitente;    // display name
    std::string OtroServidor;       // host for the other-server choice
    std::string DireccionRemitente; // default of the "De" field
};

// Hands the first row of `tabla` whose `campo` is the text `valor`
// (read-only) to `leer` and closes it; false, without calling `leer`, when
// there is none.
bool LeerFila(const std::string &tabla, const std::string &valor, const std::string &campo,
              const std::function<void(adodb::Recordset &)> &leer);
// The same for the row of `ta_usuarios` whose `nombre` is `usuario`.
bool LeerFilaUsuario(const std::string &usuario, const std::function<void(adodb::Recordset &)> &leer);

// Fills `cuenta` step by step (emptied first). Traps nothing: the first
// failing statement ends it, leaving what was not reached empty.
void CargarCuentaCorreo(const std::string &usuario, CuentaCorreo &cuenta);

} // namespace envios
