#pragma once
#include "data/valores.h"
