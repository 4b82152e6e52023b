// The data layer reaching up into the forms with angle brackets, which find
// the header through src/ on the include path.
#pragma once
#include <forms/ventana.h>
#include <string>
