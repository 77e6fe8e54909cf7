#pragma once
// The process-wide random generator: MT19937 (the reference 32-bit Mersenne
// Twister), so a seed gives the reference sequence. Main thread only.
#include "demomath/Vector3.h"

#include <cstdint>

namespace demomath {

// Restarts the sequence.
void randomSeed(uint32_t seed);
// Seeds with the monotonic millisecond counter, so ordinary runs differ.
void randomSeedFromClock();

// Next 32-bit output.
uint32_t randomUInt();
// randomUInt() * 2^-32 rounded to float: in [0, 1], and 1.0 for the largest
// outputs through that rounding alone. Callers must accept the upper bound.
float randomUnit();
float randomFloat(float max);
// randomUInt() modulo n; 0 when n is 0.
uint32_t randomInt(uint32_t n);
bool randomChance(float p);
float randomBetween(float a, float b);
// theta = 2 pi u2, phi = pi u1 (u1 drawn first); not uniform over the sphere.
Vector3 randomOnSphere(float radius);

} // namespace demomath
