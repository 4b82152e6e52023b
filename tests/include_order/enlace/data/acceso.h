// The data layer reaching up into the forms through a folder of its own that
// is a link to the forms' folder.
#pragma once
#include "vista/ventana.h"
