// Handles to the script's events, trigger lists and beat clocks: found by
// name once, found again only after the synchronisation data changed.
#include "base/Logger.h"
#include "base/NameLookups.h"
#include "democore/SyncHandle.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

std::string stripped(const std::ostringstream& out) {
    std::istringstream in(out.str());
    std::string all;
    for (std::string line; std::getline(in, line);) all += line.substr(24) + "\n";
    return all;
}

TEST(SyncHandle, LooksUpOnceAndAgainOnlyAfterTheScriptChanged) {
    SyncManager& sync = SyncManager::instance();
    sync.clear();
    sync.addEvent("sunrise", std::make_unique<Event>("sunrise", 1000, 1000));
    sync.addTriggerList("cuts", std::make_unique<TriggerList>("cuts"));
    democore::SyncHandle<Event> sunrise("sunrise");
    democore::SyncHandle<TriggerList> cuts("cuts", true);
    democore::SyncHandle<BeatClock> beat("beat");

    EXPECT_FLOAT_EQ(democore::eventValueAt(sunrise, 1500), 0.5f);
    EXPECT_NE(cuts.get(), nullptr);
    EXPECT_EQ(beat.get(), nullptr);
    // Steady state: values at any moment without a look-up by name.
    const auto before = base::nameLookups();
    for (int t = 0; t < 3000; t += 100) {
        democore::eventValueAt(sunrise, t);
        cuts.get();
        beat.get();
    }
    EXPECT_EQ(base::nameLookups(), before);

    // A script read replaces the objects: the handles follow, and a name
    // that is gone reads as none instead of a stale pointer.
    sync.clear();
    sync.addEvent("sunrise", std::make_unique<Event>("sunrise", 0, 2000));
    sync.addBeatClock("beat", std::make_unique<BeatClock>("beat", 120.0f, 0));
    EXPECT_FLOAT_EQ(democore::eventValueAt(sunrise, 1500), 0.75f);
    EXPECT_EQ(cuts.get(), nullptr);
    EXPECT_NE(beat.get(), nullptr);
    sync.clear();
}

TEST(SyncHandle, MissingObjectsLoggedOncePerScriptReadUnlessQuiet) {
    SyncManager& sync = SyncManager::instance();
    sync.clear();
    std::ostringstream out;
    Logger::instance().setStream(&out);
    democore::SyncHandle<Event> loud("fadein");
    democore::SyncHandle<TriggerList> quiet("pulses", true);
    democore::SyncHandle<TriggerList> none("", false); // an empty name is "none"
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FLOAT_EQ(democore::eventValueAt(loud, 5000), 0.0f);
        EXPECT_EQ(quiet.get(), nullptr);
        EXPECT_EQ(none.get(), nullptr);
    }
    EXPECT_EQ(stripped(out), "Cannot find event fadein!\n");

    // Renaming a handle (a parameter that names a list changed) resolves it anew.
    sync.addTriggerList("pulses2", std::make_unique<TriggerList>("pulses2"));
    quiet.setName("pulses2");
    EXPECT_NE(quiet.get(), nullptr);
    Logger::instance().setStream(nullptr);
    sync.clear();
}

} // namespace
