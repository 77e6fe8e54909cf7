#include "demomath/Random.h"

#include "demomath/MathUtil.h"
#include "platform/Clock.h"

#include <random>

namespace demomath {

namespace {
// std::mt19937 is specified to produce exactly the reference MT19937
// sequence, seeding included. Until the first randomSeed it holds the
// reference default seed 5489, so an early draw is still well defined.
std::mt19937& generator() {
    static std::mt19937* g = new std::mt19937(); // never destroyed
    return *g;
}
} // namespace

void randomSeed(uint32_t seed) { generator().seed(seed); }

void randomSeedFromClock() { randomSeed(platform::millis()); }

uint32_t randomUInt() { return static_cast<uint32_t>(generator()()); }

float randomUnit() {
    // The product is exact in double; the only rounding is the one to float.
    return static_cast<float>(static_cast<double>(randomUInt()) * (1.0 / 4294967296.0));
}

float randomFloat(float max) { return randomUnit() * max; }

uint32_t randomInt(uint32_t n) {
    const uint32_t u = randomUInt();
    return n == 0 ? 0 : u % n;
}

bool randomChance(float p) { return randomUnit() < p; }

float randomBetween(float a, float b) { return a + randomUnit() * (b - a); }

Vector3 randomOnSphere(float radius) {
    const float u1 = randomFloat(1.0f);
    const float u2 = randomFloat(1.0f);
    const float theta = 2.0f * kPi * u2;
    const float phi = kPi * u1;
    return sphericalToCartesian(radius, theta, phi);
}

} // namespace demomath
