#pragma once
// The named synchronisation objects of the script: beat clocks, trigger
// lists and events, each in a map ordered by name. Emptied before every
// script read and refilled by it; the beat clocks are updated once per frame
// right after the clock. Owned by the production's CoreContext.
#include "democore/BeatClock.h"
#include "democore/Event.h"
#include "democore/TriggerList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SyncManager {
public:
    static SyncManager& instance();
    SyncManager() = default;
    SyncManager(const SyncManager&) = delete;
    SyncManager& operator=(const SyncManager&) = delete;

    // Empties all three maps, releasing their objects.
    void clear();

    // Stores the clock under name (replacing an earlier one) and resets it.
    void addBeatClock(const std::string& name, std::unique_ptr<BeatClock> clock);
    // The clock, or nullptr (not logged).
    BeatClock* getBeatClock(const std::string& name);
    void addTriggerList(const std::string& name, std::unique_ptr<TriggerList> list);
    // The list, or nullptr after logging "Cannot find triggers <name>!".
    TriggerList* getTriggerList(const std::string& name);
    void addEvent(const std::string& name, std::unique_ptr<Event> event);
    // The event, or nullptr after logging "Cannot find event <name>!".
    Event* getEvent(const std::string& name);

    // Beat update of every clock at t, in name order.
    void update(int t);
    // The same at the demo clock's current time (main loop, after the clock update).
    void update();
    // Clears every clock's new-beat flag; at the end of the production's
    // update, after all scene steps of the frame.
    void clearBeatFlags();

    // New lists of the stored objects in name order (timeline window).
    std::vector<Event*> allEvents() const;
    std::vector<TriggerList*> allTriggerLists() const;

    const std::map<std::string, std::unique_ptr<BeatClock>>& beatClocks() const { return beatClocks_; }
    const std::map<std::string, std::unique_ptr<TriggerList>>& triggerLists() const { return triggerLists_; }
    const std::map<std::string, std::unique_ptr<Event>>& events() const { return events_; }

    // Changes whenever an object is added or the maps are emptied (a script
    // read or reload): pointers taken before may be stale and names must be
    // resolved again (SyncHandle does it).
    unsigned generation() const { return generation_; }

private:

    std::map<std::string, std::unique_ptr<BeatClock>> beatClocks_;
    std::map<std::string, std::unique_ptr<TriggerList>> triggerLists_;
    std::map<std::string, std::unique_ptr<Event>> events_;
    unsigned generation_ = 1;
};
