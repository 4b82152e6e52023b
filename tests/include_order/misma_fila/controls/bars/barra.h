// The button bars reaching sideways into the lookup box: two folders of one
// layer under one parent folder.
#pragma once
#include "controls/lookup/caja.h"
#include "forms/campos.h"
