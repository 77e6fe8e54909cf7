#pragma once
// The process-wide random generator: MT19937 (the reference 32-bit Mersenne
// Twister), so a seed gives the reference sequence. Main thread only.
#include "demomath/Vector3.h"

#include <cstdint>
#include <random>

namespace demomath {

// A generator of its own, for draws that must not depend on how many numbers
// other code took from the process-wide one (which varies with the frame
// rate). While a RandomStream::Use is alive, the functions below draw from the
// stream instead of the process-wide generator.
class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 5489) : engine_(seed) {}
    void seed(uint32_t seed) { engine_.seed(seed); }

    class Use {
    public:
        explicit Use(RandomStream& stream);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        std::mt19937* previous_;
    };

private:
    std::mt19937 engine_;
};

// A pure function of (time, salt, index): the index-th number of the draws
// belonging to one moment of demo time. Whatever drew before, a picture at the
// same time gets the same numbers.
uint32_t randomAt(int timeMs, uint32_t salt, uint32_t index);
// The same as a float in [0, 1).
float randomUnitAt(int timeMs, uint32_t salt, uint32_t index);

// Restarts the sequence. Ordinary runs seed with the clock's milliseconds
// (app/), so that they differ.
void randomSeed(uint32_t seed);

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
