// The runtime's arithmetic functions on numbers. Round scales the binary
// value by 10^decimals and sends an exact half to the even neighbour, as the
// runtime: Round(2.5) is 2, Round(0.125, 2) is 0.12 (0.125 is exactly
// representable, so a true half), Round(0.285, 2) is 0.28 (the scaled value
// is 28.499999999999996).
// The Variant forms keep the value's type and give Null for Null.
#pragma once

#include "platform/runtime/variant.h"

namespace rt {

double Round(double value, int decimals = 0);
Currency Round(Currency value, int decimals = 0);
Variant Round(const Variant &value, int decimals = 0);

// Int rounds down (Int(-2.5) is -3), Fix towards zero (Fix(-2.5) is -2).
double Int(double value);
double Fix(double value);
Currency Int(Currency value);
Currency Fix(Currency value);
Variant Int(const Variant &value);
Variant Fix(const Variant &value);

double Abs(double value);
Currency Abs(Currency value);
Variant Abs(const Variant &value);

int Sgn(double value);
int Sgn(Currency value);
int Sgn(const Variant &value);

} // namespace rt
