/*
 * Rewrites a statement for an Oracle connection. The two-argument form does the work from the
 * connection text it is given, and the one-argument form passes the shared data-access object's
 * gConnString.
 */
#include "services/adapta_sql_oracle.h"

#include "data/db_dll.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

namespace ModGlobal {

std::string AdaptaSQLOracle(const std::string &sql, const std::string &connString)
{
    if (rt::InStr(1, connString, "oracle", rt::CompareMode::Text) == 0)
        return sql;
    const Dll_Funciones funciones;
    // A single word is compared in upper case, so "len" or "Len" also becomes "LENGTH"; any other
    // single word comes back unchanged.
    if (funciones.CuentaPalabras(sql) < 2)
        return rt::UCase(sql) == "LEN" ? std::string("LENGTH") : sql;
    if (rt::InStr(1, sql, "top ", rt::CompareMode::Text) == 0)
        return sql;
    const std::size_t top = static_cast<std::size_t>(rt::InStr(1, sql, "top", rt::CompareMode::Text)) - 1;
    const std::size_t asterisco = sql.find('*', top + 3);
    if (asterisco == std::string::npos)
        throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
    const std::string antes = sql.substr(0, top);
    const std::string filas = sql.substr(top + 3, asterisco - top - 3);
    const std::string despues = sql.substr(asterisco + 1);
    // For "select top 10 * from t": top is 7, the count is " 10 " and the tail is " from t". The
    // result is "select  *  from t WHERE ROWNUM <=  10 ", with the spaces kept.
    return antes + " * " + despues + " WHERE ROWNUM <= " + filas;
}

std::string AdaptaSQLOracle(const std::string &sql)
{
    return AdaptaSQLOracle(sql, DB_Dll::shared().gConnString);
}

} // namespace ModGlobal
