#include "app/Startup.h"

#include "app/DemoSystem.h"
#include "app/StartupDialog.h"
#include "base/Logger.h"
#include "democore/DemoContext.h"

namespace {
// Shows the start-up dialog and returns the viewer's choices. failed is set
// when no dialog could be shown at all (no window system): then nothing can
// be shown later either, and start-up ends as a failure, not as a cancel.
DisplaySettings runStartupDialog(const democore::DemoContext& production, bool& failed) {
    StartupDialog dialog;
    dialog.setMultisampleAllowed(production.multisampledWindow());
    dialog.run();
    failed = !dialog.shown();
    return dialog.settings();
}
} // namespace

bool startProduction(democore::DemoContext& production, StartMode mode, const DisplaySettings& offlineSettings) {
    bool dialogFailed = false;
    DisplaySettings settings = mode == StartMode::Offline ? offlineSettings : runStartupDialog(production, dialogFailed);
    if (!settings.accepted) {
        production.setStartOutcome(false, dialogFailed);
        return false;
    }
    if (!production.multisampledWindow() && settings.multisampleIndex != 0) {
        logLine() << "the script's windowmultisample = false: the window gets no multisample buffers" << std::endl;
        settings.multisampleIndex = 0;
    }
    DemoSystem& sys = DemoSystem::instance();
    // The poetry disk reads no demo configuration, so it has no song of its
    // own: no second audio output is opened for nothing (its music is the
    // jukebox's). The timeline production always loads its song.
    const bool wantsSong = production.type() == base::ProductionType::Timeline || !sys.songName().empty();
    const std::string songPath = "data/audio/" + sys.songName();
    // The song is the slowest thing to load: its decoding starts now, while
    // the window opens, and is taken over where the song is loaded below.
    if (mode != StartMode::Offline && wantsSong) sys.prefetchMusic(songPath);
    if (!sys.startWindow(settings)) {
        // Nothing after this can run without a context: start-up stops here.
        production.setStartOutcome(false, true);
        return false;
    }
    // A production without a song has nothing to name here (the music's own
    // loading reports what is missing).
    if (!sys.songName().empty()) logLine() << "loading sound " << sys.songName() << std::endl;
    production.setStartOutcome(true, false);
    sys.addLoadTotal(30);
    sys.addLoadDone(2);
    sys.drawLoadingBar();
    // The song decodes on a worker thread while the images, textures and
    // shaders load; the main thread takes it just before the production starts.
    if (mode != StartMode::Offline && wantsSong) sys.beginLoadMusic(songPath);
    sys.addLoadDone(28);
    production.afterStartup(sys.soundAllowed());
    return true;
}

void closeProduction(bool wasLoaded) {
    DemoSystem& sys = DemoSystem::instance();
    if (wasLoaded) sys.releaseMusic();
    sys.killWindow();
}
