// Relative includes that run down or stay in the folder are no fault.
#pragma once
#include "../data/valores.h"
#include "./campos.h"
