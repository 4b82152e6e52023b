// A header whose ending is written in capitals reaching up into the forms.
#pragma once
#include "forms/ventana.h"
