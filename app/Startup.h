#pragma once
// Start-up shared by both production types: the start-up dialog (or the
// settings of an offline capture), the window, the first loading-bar frame
// and the music. The productions only read their scripts; the entry points
// run this and the production learns the outcome (DemoContext::setStartOutcome).
#include "base/DisplaySettings.h"

namespace democore {
class DemoContext;
}

enum class StartMode {
    Interactive, // the dialog decides; the song is loaded
    Offline,     // no dialog and no music: the given settings open a hidden window
};

// True when the production is loaded and can run. A cancelled dialog leaves
// it not loaded and not failed; no window system, or a window or OpenGL that
// cannot start, leaves it failed (already logged).
bool startProduction(democore::DemoContext& production, StartMode mode, const DisplaySettings& offlineSettings = {});

// After the production is gone: the music and the audio system are released
// (when start-up loaded them) and the window is closed.
void closeProduction(bool wasLoaded);
