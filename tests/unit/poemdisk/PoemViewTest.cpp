// The poem view's camera: scrolling limits, easing, and the fly-in and
// fly-out animations, one 10 ms step at a time.
#include "PoetryTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using poetrytest::poem;

TEST(PoemView, ScrollStaysWithinAQuarterUnitPerLine) {
    auto p = poem("twelve", 12);
    poemdisk::PoemView& view = p->view();
    struct Step {
        float s;
        float target;
        float fraction;
    };
    // The camera does not move between these calls: each starts from offset 0.
    for (const Step st : {Step{-6.0f, -3.0f, 1.0f}, Step{6.0f, 0.0f, 0.0f}, Step{-0.5f, -0.5f, 0.5f / 3.0f},
                          Step{-3.0f, -3.0f, 1.0f}, Step{-2.9f, -2.9f, 2.9f / 3.0f}, Step{0.5f, 0.0f, 0.0f}}) {
        view.scroll(st.s);
        EXPECT_FLOAT_EQ(view.scrollTarget(), st.target) << st.s;
        EXPECT_FLOAT_EQ(view.scrollFraction(), st.fraction) << st.s;
    }
}

TEST(PoemView, ScrollStartsFromTheCameraNotTheTarget) {
    auto p = poem("twelve", 12);
    poemdisk::PoemView& view = p->view();
    view.scroll(-2.0f);
    view.update(0, 1.0f); // offset = -2 x 0.05 + 0 x 0.95
    EXPECT_FLOAT_EQ(view.cameraOffset(), -0.1f);
    view.scroll(-0.5f);
    EXPECT_FLOAT_EQ(view.scrollTarget(), -0.6f);
    for (int i = 0; i < 400; ++i) view.update(0, 1.0f);
    EXPECT_NEAR(view.cameraOffset(), -0.6f, 1e-4f);
    EXPECT_NEAR(view.eye().y, -2.6f, 1e-4f);
    EXPECT_NEAR(view.centre().y, -2.1f, 1e-4f);
}

TEST(PoemView, APoemWithoutLinesDoesNotScroll) {
    auto p = poem("empty", 0);
    poemdisk::PoemView& view = p->view();
    for (float s : {-6.0f, -0.5f, 6.0f}) {
        view.scroll(s);
        EXPECT_EQ(view.scrollTarget(), 0.0f);
        EXPECT_EQ(view.scrollFraction(), 0.0f); // no division by zero lines
    }
}

TEST(PoemView, EnteringFliesFromFourteenToTenAlongASineInOneHundredSteps) {
    auto p = poem("any", 3);
    poemdisk::PoemView& view = p->view();
    view.startEntering();
    EXPECT_FLOAT_EQ(view.eye().z, 14.0f); // before the first step: the far end
    float last = view.eye().z;
    for (int step = 1; step <= 100; ++step) {
        view.update(step * 10, 0.5f);
        const float expected = 10.0f + 4.0f - 4.0f * std::sin(0.01f * step * std::numbers::pi_v<float> / 2.0f);
        ASSERT_NEAR(view.eye().z, expected, 1e-3f) << step;
        ASSERT_LE(view.eye().z, last) << step;
        last = view.eye().z;
    }
    EXPECT_NEAR(view.eye().z, 10.0f, 1e-3f);
    EXPECT_NEAR(view.centre().z, 0.0f, 1e-3f);
    // The sum of a hundred 0.01 steps stays just below 1: the step that
    // passes 1 still eases, then the animation is over and the camera rests.
    view.update(0, 0.5f);
    EXPECT_FALSE(view.entering());
    view.update(0, 0.5f);
    EXPECT_EQ(view.eye().z, 10.0f);
    EXPECT_EQ(view.alpha(), 0.5f);
    EXPECT_EQ(view.up(), demomath::Vector3(0.0f, 1.0f, 0.0f));
}

TEST(PoemView, LeavingFliesBackOutAndCancelsEntering) {
    auto p = poem("any", 3);
    poemdisk::PoemView& view = p->view();
    view.startEntering();
    for (int i = 0; i < 30; ++i) view.update(0, 1.0f);
    view.startEntering(); // already entering: progress is not restarted
    EXPECT_NEAR(view.progress(), 0.3f, 1e-5f);
    view.startLeaving();
    EXPECT_FALSE(view.entering());
    EXPECT_EQ(view.progress(), 0.0f);
    view.update(0, 1.0f);
    EXPECT_NEAR(view.eye().z, 10.0f + 4.0f * std::sin(0.01f * std::numbers::pi_v<float> / 2.0f), 1e-4f);
    for (int i = 0; i < 49; ++i) view.update(0, 1.0f);
    EXPECT_NEAR(view.eye().z, 10.0f + 4.0f * std::sin(0.5f * std::numbers::pi_v<float> / 2.0f), 1e-3f);
    for (int i = 0; i < 51; ++i) view.update(0, 1.0f);
    EXPECT_FALSE(view.leaving());
    EXPECT_NEAR(view.eye().z, 14.0f, 1e-3f);
}

// Words raised or sunk by their style are laid out by the size the camera
// sees them at, so a sunk word ("word dark z -0.4") keeps its blank to the
// next word instead of running into it.
TEST(PoemView, DepthScaleIsWhatThePerspectiveShows) {
    EXPECT_FLOAT_EQ(poemdisk::PoemView::depthScale(10.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(poemdisk::PoemView::depthScale(10.0f, -0.4f), 10.0f / 10.4f);
    EXPECT_FLOAT_EQ(poemdisk::PoemView::depthScale(14.0f, 0.3f), 14.0f / 13.7f);
    // At or behind the eye: finite.
    EXPECT_GT(poemdisk::PoemView::depthScale(10.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(poemdisk::PoemView::depthScale(0.0f, 0.0f), 1.0f);
}
