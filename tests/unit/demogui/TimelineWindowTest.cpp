// The timeline window's geometry: one pixel per 100 ms around the current
// time at the centre, what counts as on the window, and a trigger list's span.
#include "GUITestSupport.h"

#include "demogui/TimelineGeometry.h"
#include "demogui/TimelineWindow.h"

using namespace demogui;

namespace {

constexpr int W = 640;

TEST(TimelineGeometry, TimeToXAroundTheCurrentTime) {
    EXPECT_EQ(timelineX(60000, 60000, W), W / 2);
    const TimelineSpan event = timelineSpan(55000, 55000 + 2000, 60000, W);
    EXPECT_EQ(event.x1, W / 2 - 50);
    EXPECT_EQ(event.x2, W / 2 - 30);
    EXPECT_TRUE(event.visible);
    // Truncated towards the current time on both sides.
    EXPECT_EQ(timelineX(59950, 60000, W), W / 2);
    EXPECT_EQ(timelineX(59850, 60000, W), W / 2 - 1);
    EXPECT_EQ(timelineX(60199, 60000, W), W / 2 + 1);
    // Scrubbing moves every span by the same amount; the centre stays.
    EXPECT_EQ(timelineSpan(55000, 57000, 61000, W).x1, W / 2 - 60);
}

TEST(TimelineGeometry, EntriesAtTheEdges) {
    const int now = 60000;
    struct Case {
        int start, end;
        bool visible;
    };
    // x = W/2 + (t - now)/100: x 0 at t 28000, x W at 92000, x W + 1 at 92100.
    for (const Case& c : {Case{20000, 28000, true},   // ends exactly on the left edge
                          Case{20000, 27900, false},  // ends one pixel left of it
                          Case{92000, 99000, true},   // starts exactly on the right edge
                          Case{92100, 99000, false},  // starts one pixel right of it
                          Case{0, 200000, true}}) {   // covers the whole window
        EXPECT_EQ(timelineSpan(c.start, c.end, now, W).visible, c.visible) << c.start << ".." << c.end;
    }
}

TEST(TimelineGeometry, TriggerListSpan) {
    TriggerList list("kicks");
    EXPECT_TRUE(triggerListTimes(list).empty);
    list.add({3000, 200, 1.0f});
    list.add({1000, 500, 1.0f});
    list.add({2000, 4000, 1.0f}); // longest, but not the latest
    TriggerListTimes t = triggerListTimes(list);
    EXPECT_FALSE(t.empty);
    EXPECT_EQ(t.start, 1000);
    EXPECT_EQ(t.end, 3200);

    // Times all 0 or below: the search for the latest starts at 0, so the span ends at 0.
    TriggerList early("early");
    early.add({-500, 100, 1.0f});
    early.add({0, 300, 1.0f});
    t = triggerListTimes(early);
    EXPECT_EQ(t.start, -500);
    EXPECT_EQ(t.end, 0);
}

using TimelineView = guitest::GUITest;

TEST_F(TimelineView, LeadsTheTimelineViewAndShowsTheManagersProduction) {
    GUIManager& gui = GUIManager::instance();
    ASSERT_EQ(gui.view(1).size(), 4u);
    auto* timeline = dynamic_cast<TimelineWindow*>(gui.view(1)[0]);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->rect().x, 0);
    EXPECT_EQ(timeline->rect().y, 300);
    EXPECT_EQ(timeline->width(), 640);
    EXPECT_EQ(timeline->height(), 369); // 250, the song's band and the track strip
    EXPECT_TRUE(timeline->widgets().empty());
    EXPECT_EQ(timeline->production(), nullptr);
    // Input over it reaches no widget and leaves the production's keys alone.
    guitest::capture({.x = 300, .y = 400, .left = true, .key = 'J'});
    EXPECT_FALSE(gui.handleInput());
}

} // namespace
