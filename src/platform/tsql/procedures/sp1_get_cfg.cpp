// sp1_getCfg @Campo: the configuration row of a key, for callers that read
// settings through a procedure of their own connection. The key arrives as a
// fixed-length text (blank-filled); a key stored in several groups answers
// with its "DATOS" row first.
#include "platform/tsql/procedures/procedure_args.h"
#include "platform/tsql/procedures/suite_procedures.h"

namespace tsql {

ProcedureResult sp1_getCfg(ProcedureContext &, const Values &args)
{
    ProcedureResult result;
    result.resultQuery = "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = ?1 "
                         "ORDER BY CASE WHEN GRUPO = 'DATOS' THEN 0 ELSE 1 END LIMIT 1";
    result.resultParams = {procargs::text(args, 0)};
    return result;
}

} // namespace tsql
