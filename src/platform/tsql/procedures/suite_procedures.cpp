#include "platform/tsql/procedures/suite_procedures.h"

namespace tsql {

void registerSuiteProcedures(ProcedureRegistry &registry)
{
    registry.add("sp1_getCfg", sp1_getCfg);
    registry.add("KV_RP_ANALITICOCTACTE", KV_RP_ANALITICOCTACTE);
    registry.add("KVInsertaRemitosSF", KVInsertaRemitosSF);
    registry.add("KVInsertaDetalleArticulos", KVInsertaDetalleArticulos);
    registry.add("KVInsertaDetalleCobranzas", KVInsertaDetalleCobranzas);
}

} // namespace tsql
