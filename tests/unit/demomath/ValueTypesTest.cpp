/*
 * Checks the small math types of demomath: vectors, 3x3 matrices, colours, ranges and the
 * smooth-step and spherical helpers. Results that should come out exactly are compared with ==,
 * while those that pass through roots or trigonometry go through two near-comparison helpers. Much
 * of the weight lies on the edges, such as vectors too short to normalise, a singular matrix,
 * empty intervals and values outside the limits.
 */
#include "demomath/Color.h"
#include "demomath/MathUtil.h"
#include "demomath/Matrix3.h"
#include "demomath/Range.h"
#include "demomath/Vector3.h"
#include "demomath/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace demomath;

namespace {

// Compares component by component with an absolute tolerance, so it suits values around 1 and
// would be too strict for large ones.
void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void expectNear(const Matrix3& a, const Matrix3& b, float eps = 1e-5f) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

TEST(Vector3, ArithmeticAndText) {
    const Vector3 a(1, 2, 3), b(-2, 0.5f, 4);
    EXPECT_EQ(a + b, Vector3(-1, 2.5f, 7));
    EXPECT_EQ(a - b, Vector3(3, 1.5f, -1));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_FLOAT_EQ(dot(a, b), -2 + 1 + 12);
    EXPECT_EQ(cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    // Written out as the formula so that a swapped sign or component shows: the result is (6.5,
    // -10, 4.5).
    EXPECT_EQ(cross(a, b), Vector3(2 * 4 - 3 * 0.5f, 3 * -2 - 1 * 4, 1 * 0.5f - 2 * -2));
    // The upper bound is passed before the lower one: -5 rises to 0 and 9 drops to 1.
    EXPECT_EQ(clamp(Vector3(-5, 0.5f, 9), Vector3(1, 1, 1), Vector3(0, 0, 0)), Vector3(0, 0.5f, 1));
    EXPECT_EQ(Vector3(1, 2.5f, -3).toString(), "[1 2.5 -3]");
    EXPECT_EQ(Vector3(1.0f / 3, 0, 1e7f).toString(), "[0.333333 0 1e+07]");
    Vector3 c = a;
    c += b;
    c -= b;
    c *= 0.5f;
    EXPECT_EQ(c, Vector3(0.5f, 1, 1.5f));
}

TEST(Vector3, NormalisationBelowThresholdGivesZeroAndLeavesInPlaceFormAlone) {
    const Vector3 tiny(0.000005f, 0, 0);
    for (const Vector3& v : {Vector3(), tiny}) {
        EXPECT_EQ(v.normalized(), Vector3());
        Vector3 w = v;
        // The in-place form returns the zero vector but leaves the object unchanged, so for short
        // input the return value and the object differ.
        EXPECT_EQ(w.normalize(), Vector3());
        EXPECT_EQ(w, v);
    }
    Vector3 v(3, 0, 4);
    expectNear(v.normalize(), Vector3(0.6f, 0, 0.8f));
    expectNear(v, Vector3(0.6f, 0, 0.8f));

    Vector4 z(0, 0, 0, 0.000001f);
    // For a Vector4 the fallback is (0, 0, 0, 1) instead of all zeros.
    EXPECT_EQ(z.normalized(), Vector4(0, 0, 0, 1));
    EXPECT_EQ(z.normalize(), Vector4(0, 0, 0, 1));
    EXPECT_EQ(z, Vector4(0, 0, 0, 0.000001f));
    EXPECT_EQ(Vector4(0, 0, 0, 2).normalized(), Vector4(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).length(), 2.0f);
    EXPECT_EQ(Vector4(1, -2, 0.5f, 3).toString(), "[1 -2 0.5 3]");
}

TEST(Matrix3, ProductInverseAndDeterminant) {
    const Matrix3 a(2, 0, 1, 1, 3, 2, 1, 1, 1);
    const Matrix3 b(1, 2, 0, 0, 1, 0, 3, 0, 1);
    // Rows of a times columns of b.
    EXPECT_EQ(a * b, Matrix3(5, 4, 1, 7, 5, 2, 4, 3, 1));
    EXPECT_FLOAT_EQ(a.determinant(), 0.0f); // singular: returned as it is
    // The caller gets no sign that the inversion failed, so the determinant has to be tested where
    // that matters.
    EXPECT_EQ(a.inverse(), a);
    const Matrix3 c(4, 7, 2, 3, 6, 1, 2, 5, 3);
    // 4 * (18 - 5) - 7 * (9 - 2) + 2 * (15 - 12) = 52 - 49 + 6 = 9.
    EXPECT_FLOAT_EQ(c.determinant(), 9.0f);
    expectNear(c * c.inverse(), Matrix3());
    expectNear(c.inverse() * c, Matrix3());
    EXPECT_EQ(c.transposed(), Matrix3(4, 3, 2, 7, 6, 5, 2, 1, 3));
    EXPECT_EQ(Matrix3::scale(2, 3, 4) * 2.0f, Matrix3(4, 0, 0, 0, 6, 0, 0, 0, 8));
    EXPECT_EQ(Vector3(1, 1, 1) * Matrix3::scale(2, 3, 4), Vector3(2, 3, 4));
    EXPECT_EQ(Vector3(1, 0, 0) * c, Vector3(4, 3, 2)); // column vector: first column
    EXPECT_EQ(Matrix3::scale(1, 2, 3).toString(), "[1 0 0]\n[0 2 0]\n[0 0 3]\n");
}

TEST(Matrix3, FromEulerIsTransposeOfZYXProduct) {
    const float a = 0.3f, b = -1.1f, c = 2.0f;
    const Matrix3 rx(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a));
    const Matrix3 ry(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b));
    const Matrix3 rz(std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c), 0, 0, 0, 1);
    // The transpose of a rotation is its inverse, so the angles turn a vector the opposite way
    // from the plain product; this explains the -90 degrees below.
    expectNear(Matrix3::fromEuler(a, b, c), (rz * ry * rx).transposed());
    EXPECT_EQ(Matrix3::fromEuler(Vector3(a, b, c)), Matrix3::fromEuler(a, b, c));
    // A quarter turn about z applied as -90 degrees: x goes to -y.
    expectNear(Vector3(1, 0, 0) * Matrix3::fromEuler(0, 0, kPi / 2), Vector3(0, -1, 0));
}

TEST(Color, PackedLerpScaleAndNormalise) {
    // The top byte 0x12 is ignored; red is 0xFF, green 0x80 (128) and blue 0.
    EXPECT_EQ(Color3::fromPackedRGB(0x12FF8000), Color3(1.0f, 128 / 255.0f, 0.0f));
    EXPECT_EQ(Color3(0, 0.5f, 1).lerp(Color3(1, 1, 0), 0.5f), Color3(0.5f, 0.75f, 0.5f));
    EXPECT_NE(Color3(0, 0, 0), Color3(0, 0, 0.1f));

    Color4 faded(0.2f, 0.4f, 0.6f, 0.5f);
    faded.alphaScale = 0.25f;
    const Color4 scaled = faded * 2.0f;
    EXPECT_FLOAT_EQ(scaled.r, 0.4f);
    EXPECT_FLOAT_EQ(scaled.g, 0.8f);
    EXPECT_FLOAT_EQ(scaled.b, 1.2f); // above 1 is kept
    EXPECT_FLOAT_EQ(scaled.a, 0.5f);
    // Scaling touches only r, g and b. Alpha is carried over, while the source's alphaScale of
    // 0.25 is not: the result has 1.
    EXPECT_FLOAT_EQ(scaled.alphaScale, 1.0f);
    EXPECT_EQ(Color4(), Color4(0, 0, 0, 1));

    Color3 black;
    EXPECT_EQ(black.normalize(), Color3());
    Color4 c(0, 3, 4, 0.7f);
    c.normalize();
    // Only the colour part is normalised: 3 and 4 have length 5, and alpha stays out of both the
    // length and the division.
    EXPECT_FLOAT_EQ(c.g, 0.6f);
    EXPECT_FLOAT_EQ(c.b, 0.8f);
    EXPECT_FLOAT_EQ(c.a, 0.7f);
}

TEST(Range, LerpsAsGiven) {
    struct Case {
        Range range;
        float in, lerp, clamped, inverse;
    };
    // lerp is min + x * (max - min), so 3 in [2, 6] gives 2 + 3 * 4 = 14, which clampedLerp cuts
    // to 6; the inverse is (3 - 2) / 4 = 0.25. The reversed range gives 2 - 1.5 = 0.5.
    const Case cases[] = {
        {{2, 6}, 0.5f, 4.0f, 4.0f, 0.0f},      // inverse: 0.5 < min
        {{2, 6}, 3.0f, 14.0f, 6.0f, 0.25f},    // lerp not clamped
        {{2, 6}, -1.0f, -2.0f, 2.0f, 0.0f},
        {{2, 6}, 7.0f, 30.0f, 6.0f, 1.0f},
        {{2, 1}, 1.5f, 0.5f, 1.0f, 0.0f},      // x < min is tested first
        {{3, 3}, 3.0f, 3.0f, 3.0f, 0.0f},      // empty interval: no 0/0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.range.min << ", " << c.range.max << "] at " << c.in);
        EXPECT_FLOAT_EQ(c.range.lerp(c.in), c.lerp);
        EXPECT_FLOAT_EQ(c.range.clampedLerp(c.in), c.clamped);
        EXPECT_FLOAT_EQ(c.range.inverseLerp(c.in), c.inverse);
    }
}

TEST(MathUtil, SmoothStepAndSphericalCoordinates) {
    struct Case {
        float x, e0, e1, expected;
    };
    // The curve is u * u * (3 - 2 * u), so u = 0.25 gives 0.0625 * 2.5 = 0.15625, both for 0.25 in
    // [0, 1] and for 3 in [2, 6]. With equal edges, x on the edge counts as past it and gives 1.
    const Case cases[] = {
        {-1, 0, 1, 0}, {0, 0, 1, 0}, {0.5f, 0, 1, 0.5f}, {0.25f, 0, 1, 0.15625f},
        {1, 0, 1, 1},  {2, 0, 1, 1}, {5, 5, 5, 1},        {3, 2, 6, 0.15625f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(smoothStep(c.x, c.e0, c.e1), c.expected) << c.x;

    const Vector3 v(1, -2, 2);
    const Vector3 s = cartesianToSpherical(v);
    EXPECT_FLOAT_EQ(s.x, 3.0f);
    expectNear(sphericalToCartesian(s.x, s.y, s.z), v);
    // The second argument is the angle from the z axis: at 0 the point lies on that axis and the
    // third argument has no effect.
    expectNear(sphericalToCartesian(2, 0, 1), Vector3(0, 0, 2));
    EXPECT_EQ(cartesianToSpherical(Vector3(0.000001f, 0, 0)), Vector3());
    // On the negative z axis x and y are both 0, and the angle must still come out as a number.
    EXPECT_FALSE(std::isnan(cartesianToSpherical(Vector3(0, 0, -7)).y));
}

} // namespace
