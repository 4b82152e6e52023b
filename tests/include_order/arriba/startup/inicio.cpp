// The start-up sequence reaching sideways into the ledger builder.
#include "data/valores.h"
#include "ledger_data/mayores.h"
