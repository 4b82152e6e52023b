// The user check. The name of the database was always accepted as a user of
// its own; it is accepted here only with the database's password, so that the
// login stays with whoever knows that password and is no open door. The user
// name reaches the query as an escaped literal: a name cannot bring its own
// password row with it.
#include "startup/usuario_valido.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "data/sql_value.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"

namespace ModGlobal {

namespace {

std::string condicionSistema()
{
    // Users of the sibling program live in the same table under their own system.
    if (rt::SameText(data::executableName(), "MOLDAX"))
        return " AND SISTEMA = 'MOLDAX'";
    return " AND (SISTEMA = 'zo000do' OR SISTEMA = 'TALVEX')";
}

} // namespace

bool UsuarioValido(const std::string &Usuario, const std::string &Password)
{
    DB_Dll &db = DB_Dll::shared();
    data::LoginValues &login = data::loginValues();
    // Copies: the start-up passes the login values themselves.
    const std::string usuario = Usuario;
    const std::string password = Password;

    if (rt::SameText(usuario, db.gDBName)) {
        if (!rt::SameText(password, db.gUserPassWord))
            return false;
        login.gUsuarioLogeado = usuario;
        return true;
    }

    const std::string sql =
        "SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + data::SQLValue(rt::Variant(rt::Trim(usuario)), "'") +
        condicionSistema();
    adodb::Recordset rs;
    db.AbrirRecordset(sql, rs, &db.gCnn, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    if (rs.bof()) {
        db.CierraRecordset(rs);
        return false;
    }

    const Dll_Funciones funciones;
    login.gUsuarioLogeado = usuario;
    const std::string guardada = funciones.ValorCampo(rs["Password"].value()).toString();
    const bool coincide = rt::SameText(funciones.DecodificaClave(guardada), password);
    if (coincide)
        db.gEsAdmin = funciones.ValorCampo(rs["Administrador"].value()).toBool();
    db.CierraRecordset(rs);
    return coincide;
}

} // namespace ModGlobal
