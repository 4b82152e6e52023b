// A connection that the login window registers on its own, from "Conectar" on
// a workstation without "BASES.TXT", is written only once the start-up has
// accepted the user who typed it: a login that fails (a wrong password, a
// cancelled window, too many attempts) leaves the file byte for byte as it
// was. The window leaves the record here; the start-up writes it after its
// user check. "Registrar" pressed by the operator writes at once.
#pragma once

#include <string>

namespace rt {
class Error;
}

namespace LBM_Common {

struct AltaBase
{
    std::string clave;
    std::string base;
    std::string usuario;
    std::string password;
    std::string servidor;
};

// Keeps `alta` for the start-up, in place of any record kept before.
void DejarAltaPendiente(const AltaBase &alta);
// A record with this key (compared as the file's readers compare keys) is kept.
bool HayAltaPendiente(const std::string &clave);
// Appends the kept record to the file and forgets it; nothing when none is
// kept. A file that cannot be written is reported as the registration
// reports it, and the run goes on.
void EscribirAltaPendiente();
// The registration's box for an error it does not pass over.
void MostrarErrorRegistro(const rt::Error &error);
void DescartarAltaPendiente();

} // namespace LBM_Common
