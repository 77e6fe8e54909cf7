/*
 * Pins down how a Spline evaluates its keys and how it keeps them ordered and linked while they
 * are edited. The evaluation tests build splines through one helper and compare tables of times
 * and expected values, covering each interpolation type, the ends and the clamp. The editing tests
 * add, split, move, shift and remove keys, and most then run a shared check of order and partner
 * links. Partners are stored as indices, so an edit that moves keys must also renumber the links.
 */
#include "demomath/Spline.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

// The default range is far wider than the key values used here, so the clamp stays out of the way
// unless a test passes its own limits.
Spline makeSpline(unsigned type, std::initializer_list<std::pair<int, float>> keys, float min = -100,
                  float max = 100) {
    Spline s;
    s.setType(type);
    s.setValueRange(min, max);
    for (const auto& [t, v] : keys) s.addPoint(t, v);
    return s;
}

// Sorted by time; split neighbours at one time paired left to right and
// linked both ways; every other key has partner -1.
void expectInvariant(const Spline& s) {
    const auto& p = s.controlPoints();
    for (size_t i = 0; i + 1 < p.size(); ++i) EXPECT_LE(p[i].time, p[i + 1].time) << "unsorted at " << i;
    // A pair is consumed as a whole, so three split keys at one time would count as one pair and a
    // single key with partner -1. Writing i + 1 < size also keeps the unsigned arithmetic right
    // for an empty list.
    for (size_t i = 0; i < p.size();) {
        const bool pair = i + 1 < p.size() && p[i].split && p[i + 1].split && p[i].time == p[i + 1].time;
        if (pair) {
            EXPECT_EQ(p[i].partner, static_cast<int>(i + 1)) << i;
            EXPECT_EQ(p[i + 1].partner, static_cast<int>(i)) << i + 1;
            i += 2;
        } else {
            EXPECT_EQ(p[i].partner, -1) << i;
            ++i;
        }
    }
}

struct EvalCase {
    const char* what;
    int t;
    float expected;
};

// The label and time are printed on failure, because all rows of a table fail on this same line.
void expectEvaluations(const Spline& s, std::initializer_list<EvalCase> cases) {
    for (const auto& c : cases) EXPECT_NEAR(s.evaluate(c.t), c.expected, 1e-5f) << c.what << " at t=" << c.t;
}

TEST(Spline, TwoKeyTypesAndTheClamp) {
    expectEvaluations(makeSpline(Spline::Linear, {{0, 0}, {1000, 1}}, 0, 1),
                      {{"linear mid", 500, 0.5f}, {"linear before", -10, 0}, {"linear after", 2000, 1},
                       {"linear quarter", 250, 0.25f}});
    // Between two keys, piecewise takes the value of the later key: 0 at t=0, but already 1 at
    // t=1.
    expectEvaluations(makeSpline(Spline::Piecewise, {{0, 0}, {1000, 1}}, 0, 1),
                      {{"piecewise just after key", 1, 1}, {"piecewise at key", 0, 0}, {"before", -5, 0},
                       {"at last", 1000, 1}, {"after", 5000, 1}});
    // The weight is (1 - cos(pi * u)) / 2, so u = 0.25 gives (1 - 0.70710678) / 2 = 0.14644661.
    expectEvaluations(makeSpline(Spline::Cosine, {{0, 0}, {1000, 1}}, 0, 1),
                      {{"cosine quarter", 250, 0.14644661f}, {"cosine mid", 500, 0.5f}, {"cosine end", 1000, 1}});
    // Default range [0, 1].
    Spline above;
    above.addPoint(0, 2);
    above.addPoint(1000, 3);
    expectEvaluations(above, {{"above max", 0, 1}, {"above max", 500, 1}, {"above max", 2000, 1}});
    Spline below;
    below.addPoint(0, -2);
    below.addPoint(1000, -3);
    expectEvaluations(below, {{"below min", 500, 0}});
    // One key and no keys are not clamped.
    Spline one;
    one.addPoint(100, 7);
    EXPECT_EQ(one.evaluate(0), 7);
    EXPECT_EQ(Spline().evaluate(0), 0);
    // Unknown types give 0, then the clamp.
    expectEvaluations(makeSpline(9, {{0, 0.5f}, {1000, 0.5f}}), {{"unknown type", 500, 0}});
    // The clamp runs after the fallback: 0 lies below the lower limit 0.25 and is raised to it.
    expectEvaluations(makeSpline(9, {{0, 0.5f}, {1000, 0.5f}}, 0.25f, 1), {{"unknown type clamped", 500, 0.25f}});
}

TEST(Spline, SmoothTypesNeedFourKeys) {
    for (unsigned type : {Spline::Cubic, Spline::Cardinal, Spline::Hermite}) {
        const Spline s = makeSpline(type, {{0, 0.3f}, {500, 0.9f}, {1000, 0.1f}});
        // With fewer than four keys the first key's value holds for the whole time line, even
        // after the last key.
        expectEvaluations(s, {{"3 keys", -5, 0.3f}, {"3 keys", 250, 0.3f}, {"3 keys", 2000, 0.3f}});
    }
}

// Five keys at 0, 100, .., 400 with values 0.1 0.5 0.2 0.8 0.4; expected
// values worked out by hand from the formulas.
TEST(Spline, SmoothTypesOnFiveKeys) {
    const std::initializer_list<std::pair<int, float>> keys = {{0, 0.1f}, {100, 0.5f}, {200, 0.2f}, {300, 0.8f},
                                                               {400, 0.4f}};
    // Cubic needs a neighbour on both sides, so the outer segments hold an end value. At 150 the
    // four values are 0.1, 0.5, 0.2 and 0.8; the coefficients 1, -1.4, 0.1 and 0.5 with u = 0.5
    // give 0.125 - 0.35 + 0.05 + 0.5 = 0.325.
    expectEvaluations(makeSpline(Spline::Cubic, keys),
                      {{"before", -1, 0.1f}, {"first segment held", 50, 0.1f}, {"first segment held", 99, 0.1f},
                       {"mid", 150, 0.325f}, {"quarter", 225, 0.3265625f}, {"key", 200, 0.2f},
                       {"last segment held", 350, 0.4f}, {"end", 400, 0.4f}, {"after", 900, 0.4f}});

    Spline hermite = makeSpline(Spline::Hermite, keys);
    hermite.setTension(0);
    hermite.setBias(0);
    // At 150 the tangents are 0.05 and 0.15, so the result is the mean 0.35 plus (0.05 - 0.15) /
    // 8, which is 0.3375.
    expectEvaluations(hermite, {{"first segment held", 50, 0.1f}, {"mid", 150, 0.3375f},
                                {"last segment held", 350, 0.4f}});
    hermite.setTension(0.5f);
    hermite.setBias(0.5f);
    // Tension and bias change the tangents to 0.1125 and -0.0375, which adds 0.15 / 8 to the mean
    // 0.35.
    expectEvaluations(hermite, {{"tension and bias", 150, 0.36875f}});

    Spline cardinal = makeSpline(Spline::Cardinal, keys);
    cardinal.setStiffness(0.5f);
    // Unlike the other two smooth types, cardinal also interpolates the outer segments, with a
    // zero tangent at the end key. At 50 the tangents are 0 and 0.5 * (0.2 - 0.1) = 0.05, so the
    // value is 0.3 - 0.05 / 8 = 0.29375.
    expectEvaluations(cardinal, {{"first segment", 50, 0.29375f}, {"first segment", 25, 0.16015625f},
                                 {"inner", 150, 0.3375f}, {"last segment", 350, 0.6125f}, {"key", 300, 0.8f},
                                 {"before", -100, 0.1f}, {"after", 400, 0.4f}});
    cardinal.setStiffness(0);
    expectEvaluations(cardinal, {{"no tangents", 150, 0.35f}});
}

TEST(Spline, SplitPairJumps) {
    for (unsigned type : {Spline::Piecewise, Spline::Linear, Spline::Cosine}) {
        Spline s = makeSpline(type, {{0, 0}, {1000, 0.5f}, {2000, 1}});
        s.splitPoint(1); // (1000, 0.7) inserted before (1000, 0.5)
        ASSERT_EQ(s.pointCount(), 4);
        // One millisecond into the second segment, piecewise has the next key's 1, linear has 0.5
        // + 0.5 / 1000, and cosine has moved by about 1e-6, which is within the tolerance.
        const float after = type == Spline::Piecewise ? 1.0f : type == Spline::Linear ? 0.5005f : 0.5f;
        expectEvaluations(s, {{"at split time: first half", 1000, 0.7f}, {"just after: second half", 1001, after}});
    }
}

TEST(Spline, LookupsAreSafeAtTheEnds) {
    const Spline empty;
    // On an empty spline any index gives a default control point; with keys present, an index
    // outside the range is pulled to the first or last key.
    EXPECT_EQ(empty.point(0), ControlPoint{});
    EXPECT_EQ(empty.point(-3).partner, -1);
    EXPECT_EQ(empty.firstTime(), 0);
    EXPECT_EQ(empty.lastTime(), 0);
    EXPECT_EQ(empty.segmentAt(0), -1);

    const Spline s = makeSpline(Spline::Linear, {{300, 3}, {100, 1}, {200, 2}});
    EXPECT_EQ(s.point(-1).time, 100);
    EXPECT_EQ(s.point(7).time, 300);
    EXPECT_EQ(s.firstTime(), 100);
    EXPECT_EQ(s.lastTime(), 300);
    // A segment includes its start time and excludes its end, so 200 belongs to segment 1. Times
    // before the first key, and from the last key on, have no segment.
    const std::pair<int, int> segments[] = {{99, -1}, {100, 0}, {199, 0}, {200, 1}, {299, 1}, {300, -1}};
    for (const auto& [t, seg] : segments) EXPECT_EQ(s.segmentAt(t), seg) << t;
}

TEST(Spline, AddKeepsEqualTimesInInsertionOrder) {
    Spline s;
    s.addPoint(500, 1);
    s.addPoint(100, 2);
    s.addPoint(500, 3);
    s.addPoint(500, 4);
    ASSERT_EQ(s.pointCount(), 4);
    const float values[] = {2, 1, 3, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.point(i).value, values[i]);
    expectInvariant(s);
}

// Key i sits at i * 100 with value i / 10, so an expected index can be read off a time or a value.
Spline fiveKeys() { return makeSpline(Spline::Linear, {{0, 0}, {100, 0.1f}, {200, 0.2f}, {300, 0.3f}, {400, 0.4f}}); }

TEST(Spline, SplitAndUnsplit) {
    Spline s = fiveKeys();
    s.splitPoint(0); // the first key is never split
    EXPECT_EQ(s.pointCount(), 5);
    s.splitPoint(2);
    ASSERT_EQ(s.pointCount(), 6);
    // The new half takes the old index with the value raised by 0.2, and the original key moves up
    // to index 3.
    EXPECT_EQ(s.point(2), (ControlPoint{200, 0.4f, true, 3}));
    EXPECT_EQ(s.point(3), (ControlPoint{200, 0.2f, true, 2}));
    expectInvariant(s);
    s.splitPoint(3); // already split: the caller's mistake changes nothing
    EXPECT_EQ(s.pointCount(), 6);

    Spline keepSecond = s;
    // The half that is named survives and its partner goes. Keeping index 3 leaves the original
    // 0.2, which drops back to index 2.
    keepSecond.unsplitPoint(3);
    ASSERT_EQ(keepSecond.pointCount(), 5);
    EXPECT_EQ(keepSecond.point(2), (ControlPoint{200, 0.2f, false, -1}));
    Spline keepFirst = s;
    keepFirst.unsplitPoint(2);
    ASSERT_EQ(keepFirst.pointCount(), 5);
    EXPECT_EQ(keepFirst.point(2), (ControlPoint{200, 0.4f, false, -1}));
    keepFirst.unsplitPoint(2); // not split: nothing else is removed
    EXPECT_EQ(keepFirst.pointCount(), 5);
}

TEST(Spline, RemoveTakesBothHalvesOfASplitPair) {
    for (int half : {2, 3}) {
        Spline s = fiveKeys();
        s.splitPoint(2);
        s.removePoint(half);
        ASSERT_EQ(s.pointCount(), 4) << half;
        // The keys at 0, 100, 300 and 400 remain, so 300 at index 2 proves that both halves at 200
        // are gone.
        EXPECT_EQ(s.point(2).time, 300);
        expectInvariant(s);
    }
    Spline s = fiveKeys();
    // Indices outside the list change nothing.
    s.removePoint(-1);
    s.removePoint(5);
    EXPECT_EQ(s.pointCount(), 5);
    s.removePoint(4);
    EXPECT_EQ(s.lastTime(), 300);
}

TEST(Spline, MovingAKeyCarriesItsPartner) {
    Spline s = fiveKeys();
    s.splitPoint(2);
    // Both halves pass the keys at 300 and 400 and keep their order, so the links become 4 and 5.
    // The call returns the index it was given, although that key now lies at 5.
    EXPECT_EQ(s.setPointTime(3, 450), 3);
    ASSERT_EQ(s.pointCount(), 6);
    EXPECT_EQ(s.point(4), (ControlPoint{450, 0.4f, true, 5}));
    EXPECT_EQ(s.point(5), (ControlPoint{450, 0.2f, true, 4}));
    expectInvariant(s);

    s.setPointValue(4, 0.9f); // that key only
    EXPECT_EQ(s.point(4).value, 0.9f);
    EXPECT_EQ(s.point(5).value, 0.2f);

    s.setPointTime(0, 350); // overtakes two keys
    EXPECT_EQ(s.point(2), (ControlPoint{350, 0, false, -1}));
    expectInvariant(s);
    EXPECT_EQ(s.setPointTime(17, 0), 17);
}

TEST(Spline, ShiftingNeverTakesTheFirstKeyBelowZero) {
    struct Case {
        int delta, first, last;
    };
    // A shift of -500 is cut to -200, which puts the first key at 0; the others move by the same
    // amount, so the spacing stays 100.
    const Case cases[] = {{-500, 0, 200}, {-100, 100, 300}, {250, 450, 650}};
    for (const auto& c : cases) {
        Spline s = makeSpline(Spline::Linear, {{200, 0}, {300, 1}, {400, 1}});
        s.shiftTimes(c.delta);
        EXPECT_EQ(s.firstTime(), c.first) << c.delta;
        EXPECT_EQ(s.lastTime(), c.last) << c.delta;
        EXPECT_EQ(s.point(1).time, c.first + 100) << c.delta;
    }
    Spline s = makeSpline(Spline::Linear, {{200, 0}, {300, 1}});
    // The whole spline moves by 800, the distance from its first key to the requested start.
    s.moveStartTo(1000);
    EXPECT_EQ(s.firstTime(), 1000);
    EXPECT_EQ(s.lastTime(), 1100);
    Spline empty;
    empty.shiftTimes(100);
    EXPECT_EQ(empty.pointCount(), 0);
}

TEST(Spline, KeysFromOutsideGetConsistentLinks) {
    Spline s;
    // The halves of a pair arrive one at a time, as a file adds them.
    s.addPoint(ControlPoint{0, 0, false, 12});
    s.addPoint(ControlPoint{500, 0.7f, true, 99});
    EXPECT_EQ(s.point(1).partner, -1); // alone: points nowhere
    s.addPoint(ControlPoint{500, 0.5f, true, -40});
    // The partner numbers passed in are not trusted: this key claims partner 0, but with no split
    // neighbour at 900 it must end with -1, which the invariant check confirms.
    s.addPoint(ControlPoint{900, 1, true, 0}); // a half without a pair
    expectInvariant(s);
    EXPECT_EQ(s.point(0).partner, -1);
    EXPECT_EQ(s.point(1).partner, 2);
    s.removePoint(3); // the lone split key takes nothing with it
    EXPECT_EQ(s.pointCount(), 3);
    s.unsplitPoint(0);
    EXPECT_EQ(s.pointCount(), 3);
}

} // namespace
