// The data layer reaching up into the forms with the directive continued on
// the next line.
#pragma once
#include \
    "forms/ventana.h"
