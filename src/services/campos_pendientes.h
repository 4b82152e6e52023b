// gCamposPendientes: the program-wide pairs from which one INSERT or UPDATE is
// built at a time (statement_builder.h). Shared by every caller, so statements
// are built one after the other, never interleaved.
#pragma once

#include "services/campo_valor.h"

namespace ModGlobal {

extern CamposPendientes gCamposPendientes;

} // namespace ModGlobal
