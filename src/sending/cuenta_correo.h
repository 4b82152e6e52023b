// The mail account the send window sends with: the logged-in user's row of
// the users table first, the settings for what it leaves empty, and the
// fallback account of the sending settings when no account user is known.
#pragma once

#include <string>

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

// Fills `cuenta` step by step (emptied first). Traps nothing: the first
// failing statement ends it, leaving what was not reached empty.
void CargarCuentaCorreo(const std::string &usuario, CuentaCorreo &cuenta);

} // namespace envios
