// The start-up sequence reaching sideways into the ledger builder.
#include "ledger_data/mayores.h"
#include "data/valores.h"
