/*
 * Owns the script's beat clocks, trigger lists and events and hands out plain pointers to them by
 * name. Adding an object or emptying the maps raises a generation count, by which holders of such
 * pointers learn to look them up again. In each frame update() moves the beat clocks on, and
 * clearBeatFlags() later withdraws their new-beat flags.
 */
#include "democore/SyncManager.h"
#include "democore/CoreContext.h"

#include "base/DemoTime.h"
#include "base/Logger.h"
#include "base/NameLookups.h"

SyncManager& SyncManager::instance() { return democore::CoreContext::current().sync(); }

void SyncManager::clear() {
    beatClocks_.clear();
    triggerLists_.clear();
    events_.clear();
    // Counts on instead of restarting, so a refill of equal size still differs: 1, three adds make
    // 4, clearing 5, three more adds 8.
    ++generation_;
}

void SyncManager::addBeatClock(const std::string& name, std::unique_ptr<BeatClock> clock) {
    clock->reset();
    // Destroys an earlier clock of that name, so pointers to it must not be used afterwards.
    beatClocks_[name] = std::move(clock);
    ++generation_;
}

BeatClock* SyncManager::getBeatClock(const std::string& name) {
    base::countNameLookup();
    auto it = beatClocks_.find(name);
    return it == beatClocks_.end() ? nullptr : it->second.get();
}

void SyncManager::addTriggerList(const std::string& name, std::unique_ptr<TriggerList> list) {
    triggerLists_[name] = std::move(list);
    ++generation_;
}

TriggerList* SyncManager::getTriggerList(const std::string& name) {
    base::countNameLookup();
    auto it = triggerLists_.find(name);
    if (it == triggerLists_.end()) {
        logLine() << "Cannot find triggers " << name << "!" << std::endl;
        return nullptr;
    }
    return it->second.get();
}

void SyncManager::addEvent(const std::string& name, std::unique_ptr<Event> event) {
    events_[name] = std::move(event);
    ++generation_;
}

Event* SyncManager::getEvent(const std::string& name) {
    base::countNameLookup();
    auto it = events_.find(name);
    if (it == events_.end()) {
        logLine() << "Cannot find event " << name << "!" << std::endl;
        return nullptr;
    }
    return it->second.get();
}

void SyncManager::update(int t) {
    for (auto& [name, clock] : beatClocks_) clock->update(t);
}

void SyncManager::update() { update(base::demoTime()); }

void SyncManager::clearBeatFlags() {
    for (auto& [name, clock] : beatClocks_) clock->clearNewBeat();
}

// The pointers stay owned by the map and are valid only until their event is replaced or the maps
// are cleared.
std::vector<Event*> SyncManager::allEvents() const {
    std::vector<Event*> out;
    for (const auto& [name, event] : events_) out.push_back(event.get());
    return out;
}

std::vector<TriggerList*> SyncManager::allTriggerLists() const {
    std::vector<TriggerList*> out;
    for (const auto& [name, list] : triggerLists_) out.push_back(list.get());
    return out;
}
