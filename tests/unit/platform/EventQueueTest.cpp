// The program's event queue: a held key's auto-repeats and the mouse's
// motions never pile up behind slow frames, and real presses and releases
// keep their order.
#include "platform/EventQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Event;
using platform::EventQueue;
using T = Event::Type;

Event key(T type, int code, bool repeat = false) {
    Event e;
    e.type = type;
    e.key = code;
    e.repeat = repeat;
    return e;
}
Event motion(int x, int y) {
    Event e;
    e.type = T::MouseMove;
    e.x = x;
    e.y = y;
    return e;
}

// "D9" press of key 9, "R9" its repeat, "U9" release, "M x,y" motion.
std::string describe(const Event& e) {
    switch (e.type) {
    case T::KeyDown: return (e.repeat ? "R" : "D") + std::to_string(e.key);
    case T::KeyUp: return "U" + std::to_string(e.key);
    case T::MouseMove: return "M" + std::to_string(e.x) + "," + std::to_string(e.y);
    default: return "?";
    }
}
std::vector<std::string> drain(EventQueue& q) {
    std::vector<std::string> out;
    for (Event e; q.pop(e);) out.push_back(describe(e));
    return out;
}

TEST(EventQueue, CoalescesQueuedRepeatsAndMotionsKeepingPressesAndReleasesInOrder) {
    struct Case {
        const char* what;
        std::vector<Event> in;
        std::vector<std::string> out;
    };
    const std::vector<Case> cases = {
        {"repeats of one key while one is queued",
         {key(T::KeyDown, 9), key(T::KeyDown, 9, true), key(T::KeyDown, 9, true), key(T::KeyDown, 9, true),
          key(T::KeyUp, 9)},
         {"D9", "R9", "U9"}},
        {"a repeat after a release and a new press is new",
         {key(T::KeyDown, 9), key(T::KeyDown, 9, true), key(T::KeyUp, 9), key(T::KeyDown, 9),
          key(T::KeyDown, 9, true), key(T::KeyDown, 9, true)},
         {"D9", "R9", "U9", "D9", "R9"}},
        {"repeats of two keys are kept apart",
         {key(T::KeyDown, 37), key(T::KeyDown, 17), key(T::KeyDown, 37, true), key(T::KeyDown, 17, true),
          key(T::KeyDown, 37, true), key(T::KeyDown, 17, true), key(T::KeyUp, 17), key(T::KeyUp, 37)},
         {"D37", "D17", "R37", "R17", "U17", "U37"}},
        {"real presses are never merged",
         {key(T::KeyDown, 65), key(T::KeyUp, 65), key(T::KeyDown, 65), key(T::KeyUp, 65)},
         {"D65", "U65", "D65", "U65"}},
        {"motions keep the first place and the newest position",
         {motion(1, 1), key(T::KeyDown, 9), motion(2, 2), motion(3, 4)},
         {"M3,4", "D9"}},
    };
    for (const Case& c : cases) {
        EventQueue q;
        for (const Event& e : c.in) q.push(e);
        EXPECT_EQ(drain(q), c.out) << c.what;
    }
}

// A key held for two seconds with the window system's usual repeat (a
// repeat every 40 ms after 500 ms), the program at 5 frames per second
// taking one event per frame: the release is seen within a frame or two
// instead of seconds later, and every frame while the key is held sees it.
TEST(EventQueue, HeldKeyAtALowFrameRateStopsActingSoonAfterItsRelease) {
    EventQueue q;
    std::vector<std::pair<int, Event>> arrivals; // (ms, event)
    arrivals.push_back({0, key(T::KeyDown, 39)});
    for (int t = 500; t < 2000; t += 40) arrivals.push_back({t, key(T::KeyDown, 39, true)});
    arrivals.push_back({2000, key(T::KeyUp, 39)});

    std::size_t next = 0;
    int releasedAt = -1, hitsAfterRelease = 0, maxQueued = 0;
    for (int frame = 0; frame * 200 <= 10000 && releasedAt < 0; ++frame) {
        const int now = frame * 200;
        while (next < arrivals.size() && arrivals[next].first <= now) q.push(arrivals[next++].second);
        maxQueued = std::max(maxQueued, static_cast<int>(q.size()));
        Event e;
        if (!q.pop(e)) continue;
        if (e.type == T::KeyUp) releasedAt = now;
        else if (now > 2000) ++hitsAfterRelease;
    }
    ASSERT_GE(releasedAt, 2000);
    EXPECT_LE(releasedAt, 2400) << "the release waited behind queued repeats";
    EXPECT_LE(hitsAfterRelease, 1);
    EXPECT_LE(maxQueued, 2) << "repeats piled up";
}

} // namespace
