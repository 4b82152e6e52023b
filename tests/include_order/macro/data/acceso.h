// The data layer reaching up into the forms through a macro: the text of the
// directive names no file.
#pragma once
#define FORMULARIO "forms/ventana.h"
#include FORMULARIO
