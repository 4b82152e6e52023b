// The data layer reaching up into the forms through a path relative to its
// own folder: the compiler finds the form's header all the same.
#pragma once
#include "../forms/ventana.h"
