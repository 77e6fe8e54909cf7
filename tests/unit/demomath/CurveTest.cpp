/*
 * Checks how the Bezier, Catmull-Rom and linear curves turn a parameter t into a point. Points are
 * added in order, and the Bezier and Catmull-Rom curves are finalized before a position is
 * expected from them. Outside 0 to 1 those two give the zero vector, while the linear curve holds
 * its nearest end point. The Catmull-Rom tests also resample, copy and reverse the stored points,
 * and check that unusable arguments leave them alone.
 */
#include "demomath/BezierCurve.h"
#include "demomath/CatmullRomCurve.h"
#include "demomath/LinearCurve.h"

#include <gtest/gtest.h>

using namespace demomath;

namespace {

// EXPECT rather than ASSERT, so a mismatch in x still lets y and z be checked.
void expectNearVector(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps) << a.toString() << " vs " << b.toString();
    EXPECT_NEAR(a.y, b.y, eps) << a.toString() << " vs " << b.toString();
    EXPECT_NEAR(a.z, b.z, eps) << a.toString() << " vs " << b.toString();
}

// finalize() runs once, after the last point is in.
CatmullRomCurve catmullRom(std::initializer_list<Vector3> points) {
    CatmullRomCurve c;
    for (const auto& p : points) c.addPoint(p);
    c.finalize();
    return c;
}

TEST(BezierCurve, SegmentsEndsAndOutsideRange) {
    BezierCurve c;
    c.addPoint(Vector3(0, 0, 0), Vector3(1, 1, 0));
    c.addPoint(Vector3(3, 0, 0), Vector3(1, 1, 0));
    EXPECT_EQ(c.pointAt(0.5f), Vector3()); // not finalized yet
    c.finalize();
    // The stored control points act as absolute positions, not offsets. With weights 1/8, 3/8,
    // 3/8, 1/8, x is 0.375 + 0.375 + 0.375 = 1.125 and y is 0.375 + 0.375 = 0.75.
    expectNearVector(c.pointAt(0.5f), Vector3(1.125f, 0.75f, 0));
    // The start point is itself the zero vector, so this check alone can't tell a real value from
    // the out-of-range result; the one at t = 1 can.
    EXPECT_EQ(c.pointAt(0), Vector3(0, 0, 0));
    EXPECT_EQ(c.pointAt(1), Vector3(3, 0, 0));
    EXPECT_EQ(c.pointAt(1.01f), Vector3());
    EXPECT_EQ(c.pointAt(-0.01f), Vector3());
    EXPECT_EQ(BezierCurve().pointAt(0.5f), Vector3());
    EXPECT_EQ(c.tangent(0.5f), Vector3());

    // Three points: t = 0.75 is the middle of segment 1, whose second
    // control point is the one stored with point 2.
    BezierCurve three;
    three.addPoint(Vector3(0, 0, 0), Vector3(0, 0, 0));
    three.addPoint(Vector3(2, 0, 0), Vector3(2, 2, 0));
    three.addPoint(Vector3(4, 0, 0), Vector3(4, -2, 0));
    three.finalize();
    // x is 0.25 + 0.75 + 1.5 + 0.5 = 3; in y the controls at 2 and -2 cancel out.
    expectNearVector(three.pointAt(0.75f), Vector3(3, 0, 0));
    expectNearVector(three.pointAt(0.5f), Vector3(2, 0, 0));
    EXPECT_EQ(three.pointAt(1), Vector3(4, 0, 0));
}

TEST(CatmullRomCurve, NeedsFourPointsAndRunsFromSecondToPenultimate) {
    const CatmullRomCurve three = catmullRom({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(three.pointAt(t), Vector3()) << t;

    // Evenly spaced points on a line give a straight, evenly paced curve.
    const CatmullRomCurve line = catmullRom({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // Five points leave two segments, from x = 1 to x = 3, that share t equally: 0.8 * 2 = 1.6 is
    // 0.6 into the second, so x = 2.6.
    const std::pair<float, float> cases[] = {{0, 1}, {0.25f, 1.5f}, {0.5f, 2}, {0.8f, 2.6f}, {1, 3}};
    for (const auto& [t, x] : cases) expectNearVector(line.pointAt(t), Vector3(x, 0, 0));
    EXPECT_EQ(line.pointAt(-0.1f), Vector3());
    EXPECT_EQ(line.pointAt(1.1f), Vector3());

    // Off a line, the curve still passes through its inner points.
    const CatmullRomCurve bent = catmullRom({{0, 0, 0}, {1, 1, 0}, {2, 0, 3}, {3, 5, 1}});
    EXPECT_EQ(bent.pointAt(0), Vector3(1, 1, 0));
    EXPECT_EQ(bent.pointAt(1), Vector3(2, 0, 3));
    // u = 0.5: 0.5 (2 P1 + 0.5 (P2 - P0) + 0.25 (2 P0 - 5 P1 + 4 P2 - P3) + 0.125 (-P0 + 3 P1 - 3 P2 + P3))
    expectNearVector(bent.pointAt(0.5f), Vector3(1.5f, 0.25f, 1.625f));
}

TEST(CatmullRomCurve, ResampleSpacesPointsEvenly) {
    CatmullRomCurve c = catmullRom({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    c.resample(10, 100);
    ASSERT_EQ(c.pointCount(), 10);
    const auto& p = c.points();
    // Length measured up to t = 0.99, so the spacing is 0.099, in 0.01 steps.
    for (int i = 0; i < 10; ++i) {
        // The first new point lies one spacing past the curve's start, near 1.099, and the last
        // near 1.99. The tolerance is one step of 0.01 plus a little for rounding.
        EXPECT_NEAR(p[i].x, 1.0f + 0.099f * (i + 1), 0.011f) << i;
        EXPECT_GE(p[i].x, 1.0f) << i; // never a point from past the end
        EXPECT_LE(p[i].x, 2.0f) << i;
    }
    for (int i = 1; i < 10; ++i) EXPECT_NEAR(p[i].x - p[i - 1].x, 0.099f, 0.011f) << i;

    // Rounding in the walk's sums must never step it past t = 1, where the
    // curve is (0, 0, 0): these counts and step numbers used to get there.
    const std::pair<unsigned, unsigned> walks[] = {{3, 100}, {6, 10}, {18, 50}, {19, 100}, {10, 10}};
    for (const auto& [count, steps] : walks) {
        CatmullRomCurve w = catmullRom({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
        w.resample(count, steps);
        ASSERT_EQ(w.pointCount(), static_cast<int>(count));
        for (const Vector3& q : w.points()) {
            EXPECT_GE(q.x, 1.0f) << count << " points in " << steps << " steps";
            EXPECT_LE(q.x, 2.0f) << count << " points in " << steps << " steps";
        }
    }

    CatmullRomCurve keep = catmullRom({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // A count of zero keeps the existing points instead of emptying the curve.
    keep.resample(0, 50);
    EXPECT_EQ(keep.pointCount(), 5);

    CatmullRomCurve tooShort = catmullRom({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // Three points give no curve to walk, so they stay as they are.
    tooShort.resample(10, 100);
    EXPECT_EQ(tooShort.points()[1], Vector3(1, 0, 0));
    EXPECT_EQ(tooShort.pointCount(), 3);
    // c still holds the ten points from its first resampling, and zero steps must not replace
    // them.
    c.resample(5, 0);
    EXPECT_EQ(c.pointCount(), 10);
}

TEST(CatmullRomCurve, CopiesAndReversal) {
    CatmullRomCurve c = catmullRom({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Cloned before the reversal, so its unchanged front point shows that it has its own points.
    const auto copy = c.clone();
    c.reversePoints();
    EXPECT_EQ(c.points().front(), Vector3(3, 0, 0));
    EXPECT_EQ(copy->points().front(), Vector3(0, 0, 0));
    // The points now run 3, 2, 1, 0 and the curve starts at the second; reversing needs no new
    // finalize().
    EXPECT_EQ(c.pointAt(0), Vector3(2, 0, 0));
    CatmullRomCurve other;
    other.copyFrom(c);
    EXPECT_EQ(other.points(), c.points());
    CatmullRomCurve empty;
    empty.reversePoints();
    EXPECT_EQ(empty.pointCount(), 0);
}

TEST(LinearCurve, InterpolatesItsPolyline) {
    LinearCurve c;
    EXPECT_EQ(c.pointAt(0.5f), Vector3());
    c.addPoint(Vector3(5, 5, 5));
    EXPECT_EQ(c.pointAt(0.5f), Vector3(5, 5, 5));

    LinearCurve l;
    l.addPoint(Vector3(0, 0, 0));
    l.addPoint(Vector3(2, 0, 0));
    l.addPoint(Vector3(2, 4, 0));
    // Each segment gets an equal share of t whatever its length: the corner is at t = 0.5,
    // although the segments are 2 and 4 long.
    const std::pair<float, Vector3> cases[] = {{-1, {0, 0, 0}},   {0, {0, 0, 0}},    {0.25f, {1, 0, 0}},
                                               {0.5f, {2, 0, 0}}, {0.75f, {2, 2, 0}}, {1, {2, 4, 0}},
                                               {3, {2, 4, 0}}};
    for (const auto& [t, expected] : cases) expectNearVector(l.pointAt(t), expected);
}

} // namespace
