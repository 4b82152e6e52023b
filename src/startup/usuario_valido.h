// The user check: whether a user name and password may use the program, and
// whether the user is an administrator (which decides whether the restricted
// views apply to the user's queries).
#pragma once

#include <string>

namespace ModGlobal {

// True when the user may log in. The name of the open database is accepted
// with the database's own password; any other name needs a row of
// TA_USUARIOS of this suite (of "MOLDAX" when the executable has that name)
// whose decoded password equals `Password`. Names and passwords are compared
// without regard to letter case; the user name is looked up trimmed.
// gUsuarioLogeado receives `Usuario` when the name is accepted or a user row
// is found; DB_Dll.gEsAdmin changes only on a matching password. A failing
// query reaches the caller.
bool UsuarioValido(const std::string &Usuario, const std::string &Password);

} // namespace ModGlobal
