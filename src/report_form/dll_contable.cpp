#include "report_form/dll_contable.h"

#include "data/db_dll.h"
#include "platform/errors/error.h"

namespace {

[[noreturn]] void conexionCerrada()
{
    throw rt::Error(3704, "Operation is not allowed when the object is closed.", "Dll_Contable");
}

} // namespace

Dll_Contable &Dll_Contable::shared()
{
    static Dll_Contable contable;
    return contable;
}

void Dll_Contable::Conecta()
{
    // Always the shared object's current connection: a reconnection of the
    // program replaces it, and the checks must follow.
    if (DB_Dll::shared().gCnn.state() != adodb::ObjectState::Open) {
        conectado_ = false;
        conexionCerrada();
    }
    conectado_ = true;
}

adodb::Connection &Dll_Contable::Conexion() const
{
    if (!conectado_)
        conexionCerrada();
    return DB_Dll::shared().gCnn;
}

void Dll_Contable::reiniciar()
{
    *this = Dll_Contable();
}
