// The data layer reaching up into the forms with a comment inside the
// directive.
#pragma once
#include /* the window */ "forms/ventana.h"
