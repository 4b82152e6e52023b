// A header of another ending reaching up into the forms.
#pragma once
#include "forms/ventana.h"
