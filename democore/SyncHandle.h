#pragma once
// A script event, trigger list or beat clock held by a scene from its initialisation on:
// the name is looked up in the synchronisation manager the first time and
// again only when the manager's objects changed (a script read or reload,
// told by its generation, without comparing names), so a frame reads its
// values without a look-up by name.
#include "democore/SyncManager.h"

#include <string>
#include <type_traits>
#include <utility>

namespace democore {

template <typename T> class SyncHandle {
public:
    SyncHandle() = default;
    // quiet: a missing object is normal (a cue list a production may leave
    // out) and not logged; otherwise the manager logs it once per change of
    // its objects.
    explicit SyncHandle(std::string name, bool quiet = false) : name_(std::move(name)), quiet_(quiet) {}

    // Points the handle at another name (an empty one is "none"); resolved
    // on the next get(). Cheap when the name is unchanged.
    void setName(const std::string& name) {
        if (name == name_) return;
        name_ = name;
        generation_ = 0;
    }
    const std::string& name() const { return name_; }

    // The object, or nullptr when the script has none of that name.
    const T* get() {
        SyncManager& sync = SyncManager::instance();
        if (generation_ != sync.generation()) {
            generation_ = sync.generation();
            item_ = resolve(sync);
        }
        return item_;
    }

private:
    const T* resolve(SyncManager& sync) const {
        if (name_.empty()) return nullptr;
        if constexpr (std::is_same_v<T, Event>) {
            if (quiet_ && !sync.events().count(name_)) return nullptr;
            return sync.getEvent(name_);
        } else if constexpr (std::is_same_v<T, TriggerList>) {
            if (quiet_ && !sync.triggerLists().count(name_)) return nullptr;
            return sync.getTriggerList(name_);
        } else {
            static_assert(std::is_same_v<T, BeatClock>, "events, trigger lists and beat clocks only");
            return sync.getBeatClock(name_); // not logged by the manager
        }
    }

    std::string name_;
    bool quiet_ = false;
    const T* item_ = nullptr;
    unsigned generation_ = 0; // the manager's start at 1: resolved on first use
};

// The value 0..1 of an event handle's event at time t; a missing event reads as 0.
inline float eventValueAt(SyncHandle<Event>& event, int t) {
    const Event* e = event.get();
    return e ? e->value(t) : 0.0f;
}

} // namespace democore
