/*
 * Form-layer header whose ventana() returns valor() from the data header it includes.
 */
#pragma once
#include "data/valores.h"
inline int ventana() { return valor(); }
