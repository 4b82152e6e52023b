// The data layer reaching up into the forms with the directive's sign
// written as a digraph.
#pragma once
%:include "forms/ventana.h"
