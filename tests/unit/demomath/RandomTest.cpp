/*
 * Fixes the exact output of the shared random generator and of the helpers built on it. Each test
 * seeds first, because all draws advance one common sequence. Helpers are checked by recording raw
 * draws, reseeding, and repeating the sequence through them.
 */
#include "demomath/MathUtil.h"
#include "demomath/Random.h"
#include "demomath/Range.h"

#include <gtest/gtest.h>

using namespace demomath;

namespace {

TEST(Random, ReferenceSequence) {
    randomSeed(5489);
    EXPECT_EQ(randomUInt(), 3499211612u);
    randomSeed(5489);
    uint32_t last = 0;
    for (int i = 0; i < 10000; ++i) last = randomUInt();
    EXPECT_EQ(last, 4123659995u);
    // Reseeding restarts the sequence.
    randomSeed(5489);
    EXPECT_EQ(randomUInt(), 3499211612u);
}

TEST(Random, DerivedDrawsFollowTheUnitSequence) {
    randomSeed(5489);
    EXPECT_EQ(randomUnit(), static_cast<float>(3499211612.0 / 4294967296.0));

    randomSeed(77);
    float u[6];
    for (float& x : u) x = randomUnit();
    // From here each helper must use exactly one draw, and the sphere two; an extra draw would
    // shift every later index into u.
    randomSeed(77);
    EXPECT_EQ(randomFloat(10), u[0] * 10);
    EXPECT_EQ(randomBetween(-2, 6), -2 + u[1] * 8);
    EXPECT_EQ(randomChance(u[2]), false); // strictly below p
    EXPECT_EQ(Range(1, 3).random(), 1 + u[3] * 2);
    // Sphere: the first draw is phi's, the second theta's.
    {
        const Vector3 p = randomOnSphere(2);
        const Vector3 q = sphericalToCartesian(2, 2 * kPi * u[5], kPi * u[4]);
        EXPECT_FLOAT_EQ(p.x, q.x);
        EXPECT_FLOAT_EQ(p.y, q.y);
        EXPECT_FLOAT_EQ(p.z, q.z);
        EXPECT_NEAR(p.length(), 2.0f, 1e-5f);
    }
}

TEST(Random, IntegerRanges) {
    randomSeed(1);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(randomInt(1), 0u);
    EXPECT_EQ(randomInt(0), 0u); // no division by zero
    randomSeed(3);
    const uint32_t raw = randomUInt();
    randomSeed(3);
    EXPECT_EQ(randomInt(1000), raw % 1000);
    for (int i = 0; i < 1000; ++i) {
        const float x = randomUnit();
        ASSERT_GE(x, 0.0f);
        // 1.0 is allowed because the division rounds to float: raw values within 128 of 2^32
        // become exactly 1.
        ASSERT_LE(x, 1.0f);
    }
}

} // namespace
