#pragma once
#include "forms/campos.h"
