#include "demomath/Random.h"

#include "demomath/MathUtil.h"

#include <random>

namespace demomath {

namespace {
// std::mt19937 is specified to produce exactly the reference MT19937
// sequence, seeding included. Until the first randomSeed it holds the
// reference default seed 5489, so an early draw is still well defined.
std::mt19937*& current() {
    static std::mt19937* g = new std::mt19937(); // never destroyed
    return g;
}
std::mt19937& generator() { return *current(); }

// SplitMix64's finaliser: every input bit reaches every output bit.
uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
} // namespace

RandomStream::Use::Use(RandomStream& stream) : previous_(current()) { current() = &stream.engine_; }
RandomStream::Use::~Use() { current() = previous_; }

uint32_t randomAt(int timeMs, uint32_t salt, uint32_t index) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(timeMs)) << 32) ^
                         (static_cast<uint64_t>(salt) * 0x9e3779b97f4a7c15ULL) ^ index;
    return static_cast<uint32_t>(mix(mix(key) + index) >> 32);
}

float randomUnitAt(int timeMs, uint32_t salt, uint32_t index) {
    return static_cast<float>(randomAt(timeMs, salt, index) >> 8) * (1.0f / 16777216.0f);
}

void randomSeed(uint32_t seed) { generator().seed(seed); }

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
