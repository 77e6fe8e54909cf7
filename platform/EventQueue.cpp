#include "platform/EventQueue.h"

namespace platform {

void EventQueue::push(const Event& event) {
    using T = Event::Type;
    if (event.type == T::MouseMove) {
        for (Event& queued : events_) {
            if (queued.type == T::MouseMove) {
                queued.x = event.x;
                queued.y = event.y;
                return;
            }
        }
    } else if (event.type == T::KeyDown && event.repeat) {
        // The newest queued event of this key decides: a repeat still waiting
        // is replaced; after a press or release the repeat is new information.
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
            if ((it->type == T::KeyDown || it->type == T::KeyUp) && it->key == event.key) {
                if (it->type == T::KeyDown && it->repeat) {
                    *it = event;
                    return;
                }
                break;
            }
        }
    }
    events_.push_back(event);
}

bool EventQueue::pop(Event& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

} // namespace platform
