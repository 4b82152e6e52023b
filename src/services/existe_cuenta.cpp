/*
 * Looks up an account through the shared data-access object. busca runs one filtered SELECT on a
 * single column into the caller's recordset. codigo reads the found row's code back as text.
 * ExisteCuenta tries the requested column first and then the other one, reusing the same recordset
 * for both searches.
 */
#include "services/existe_cuenta.h"

#include "data/db_dll.h"
#include "data/sql_value.h"
#include "platform/errors/error.h"
#include "platform/runtime/variant.h"

namespace ModGlobal {

namespace {

bool busca(const char *columna, const std::string &cuenta, adodb::Recordset &rs, bool soloLectura)
{
    DB_Dll &db = DB_Dll::shared();
    // The typed code is escaped: a filter field is no way into the statement.
    const std::string sql = std::string("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") + columna + " =  " +
                            data::SQLValue(rt::Variant(cuenta), "'");
    db.AbrirRecordset(sql, rs, &db.gCnn, soloLectura ? adodb::CursorType::ForwardOnly : adodb::CursorType::Dynamic,
                      soloLectura ? adodb::LockType::ReadOnly : adodb::LockType::Optimistic, -1, true);
    // A row was found only when the recordset is at neither end; an empty result has both flags
    // set.
    return !rs.bof() && !rs.eof();
}

std::string codigo(adodb::Recordset &rs)
{
    const rt::Variant valor = rs["codigo"].value();
    // A found row whose code is Null raises invalid use of Null rather than giving an empty text.
    if (valor.isNull())
        throw rt::Error::runtime(rt::errnum::InvalidUseOfNull);
    return valor.toString();
}

} // namespace

bool ExisteCuenta(std::string &Cuenta, adodb::Recordset &rs, bool SoloLectura, bool &PorCodigoOpcional)
{
    if (busca(PorCodigoOpcional ? "CodigoOpcional" : "Codigo", Cuenta, rs, SoloLectura)) {
        Cuenta = codigo(rs);
        return true;
    }
    if (PorCodigoOpcional)
        return busca("Codigo", Cuenta, rs, SoloLectura);
    if (!busca("CodigoOpcional", Cuenta, rs, SoloLectura))
        return false;
    PorCodigoOpcional = true;
    Cuenta = codigo(rs);
    return true;
}

} // namespace ModGlobal
