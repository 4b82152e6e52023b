// The runtime's pseudo-random numbers: the same 24-bit linear congruential
// sequence the original runtime used, so a seeded run repeats its figures.
// Rnd() gives the next value in [0, 1); Rnd(0) repeats the last; a negative
// argument restarts the sequence from that number, so Rnd(-1) then Rnd()
// is the same pair every time. Randomize() reseeds from the clock;
// Randomize(n) mixes n into the seed (the same n on a fresh start gives the
// same sequence). The state is per process, as in the original; start-up
// calls Randomize() once and tests seed it themselves.
#pragma once

namespace rt {

float Rnd();
float Rnd(float number);
void Randomize();
void Randomize(double number);

} // namespace rt
