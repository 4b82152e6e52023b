// The data layer reaching up into the forms above it.
#pragma once
#include "forms/ventana.h"
