/*
 * Keeps at most one sync-editor link per production context and brings it into line with the
 * script's settings once per frame. installSyncLink() only records the production;
 * updateSyncLink() then makes, replaces or drops the link and runs it. The link's callbacks hold a
 * reference to the production, so installSyncLink(nullptr) must come before the production is
 * destroyed.
 */
#include "app/SyncLink.h"
#include "app/ProductionContext.h"

#include "base/DeveloperSwitches.h"
#include "base/Logger.h"
#include "democore/Demo.h"
#include "democore/DemoClock.h"
#include "democore/SyncEditorLink.h"
#include "democore/TrackSet.h"
#include "platform/Clock.h"
#include "scenes/SceneParams.h"

#include <algorithm>
#include <memory>
#include <set>

#if VELMORA_DEVTOOLS

namespace {

// Returns the context's own pointer by reference, so a reset or assignment through it changes the
// stored link.
std::unique_ptr<democore::SyncEditorLink>& link() { return ProductionContext::current().syncLink(); }

// The tracks the editor is offered: those that exist, then every scene
// parameter component a track could drive, each once.
std::vector<std::string> offeredTracks() {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& [name, track] : democore::TrackSet::instance().tracks())
        if (seen.insert(name).second) names.push_back(name);
    for (const ParamTable* table : scenes::sceneParamTables())
        for (const std::string& name : drivableChannels(*table))
            if (seen.insert(name).second) names.push_back(name);
    return names;
}

} // namespace

void installSyncLink(democore::Demo* demo) {
    ProductionContext::current().syncedDemo() = demo;
    if (!demo) link().reset();
}

void updateSyncLink() {
    democore::Demo* installedDemo = ProductionContext::current().syncedDemo();
    if (!installedDemo) return;
    democore::Demo& demo = *installedDemo;
    auto& current = link();
    const auto& settings = democore::TrackSet::instance().settings();
    const bool wanted = base::developerSwitches().developerMode && settings.editorHost.has_value();
    // The order of the tests matters: editorHost is dereferenced only once wanted has shown that
    // it holds a value.
    if (!wanted || (current && (current->host() != *settings.editorHost || current->port() != settings.editorPort))) {
        if (current) logLine() << "sync editor " << current->host() << ":" << current->port() << ": link closed"
                               << std::endl;
        // After a change of address the code below makes the new link in the same call.
        current.reset();
    }
    if (!wanted) return;
    if (!current) {
        democore::SyncEditorLink::Control control;
        control.time = [] { return democore::DemoClock::instance().time(); };
        control.playing = [&demo] { return demo.playing(); };
        control.seekTo = [](int ms) {
            auto& clock = democore::DemoClock::instance();
            // The editor names an absolute time while seek() is given the difference: at 5000 ms,
            // a request for 8000 seeks by 3000.
            clock.seek(ms - clock.time());
        };
        control.pause = [&demo](bool paused) {
            // Equal values mean the state is wrong: paused true while playing is true toggles, but
            // paused true while already stopped does nothing.
            if (paused == demo.playing()) demo.togglePause();
        };
        control.lastRow = [] {
            auto& clock = democore::DemoClock::instance();
            const int end = std::max(clock.demoEnd(), clock.musicLength());
            // The cast drops the fraction and 1 is added, so an end at row 255.6 gives 256.
            return static_cast<int>(democore::TrackSet::instance().rowAt(end)) + 1;
        };
        control.saveTracks = [&demo] { return democore::TrackSet::instance().saveFolder(demo.tracksFolder()); };
        control.tracksFolder = demo.tracksFolder();
        logLine() << "sync editor " << *settings.editorHost << ":" << settings.editorPort << ": connecting"
                  << std::endl;
        current = std::make_unique<democore::SyncEditorLink>(*settings.editorHost, settings.editorPort,
                                                             offeredTracks(), std::move(control));
    }
    current->update(platform::millis());
}

#else

// Empty versions let callers go without a guard; main calls installSyncLink(nullptr) in both
// builds.
void installSyncLink(democore::Demo*) {}
void updateSyncLink() {}

#endif
