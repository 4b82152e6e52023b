// The stored procedures of the suite's database that the program calls, put
// into a procedure registry (the global one unless told otherwise). Safe to
// call more than once.
#pragma once

#include "platform/tsql/procedure_registry.h"

namespace tsql {

void registerSuiteProcedures(ProcedureRegistry &registry = ProcedureRegistry::global());

// Each procedure on its own, for the registry and for tests.
ProcedureResult sp1_getCfg(ProcedureContext &context, const Values &args);
ProcedureResult KV_RP_ANALITICOCTACTE(ProcedureContext &context, const Values &args);
ProcedureResult KVInsertaRemitosSF(ProcedureContext &context, const Values &args);
ProcedureResult KVInsertaDetalleArticulos(ProcedureContext &context, const Values &args);
ProcedureResult KVInsertaDetalleCobranzas(ProcedureContext &context, const Values &args);

} // namespace tsql
