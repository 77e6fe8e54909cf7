#pragma once
// The program's own queue of window-system events, between the window
// system and the frame loop that takes one event per frame.
//
// When frames are slow (a software rasteriser, a heavy scene) the window
// system keeps sending a held key's auto-repeats and the mouse's motions far
// faster than one per frame. Queued as they come, a held key would go on
// acting for seconds after it was released. So the queue coalesces what only
// says "still the same": a motion that arrives while an earlier motion is
// queued (with no button event behind it) replaces that one's position, and an auto-repeat of a key that
// arrives while an earlier repeat of the same key is still queued (with no
// press or release of that key behind it) replaces it. Real presses and
// releases, buttons, wheel steps and everything else keep their order.
// Knows nothing of any window system: the caller feeds it.
#include "platform/Window.h"

#include <cstddef>
#include <deque>

namespace platform {

class EventQueue {
public:
    void push(const Event& event);
    // Takes the oldest event; false when the queue is empty.
    bool pop(Event& event);
    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }

private:
    std::deque<Event> events_;
};

} // namespace platform
