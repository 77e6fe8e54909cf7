#pragma once
// The viewer's choices from the start-up dialog, read by DemoSystem to open
// the window. Fresh values are the dialog's reset state; the dialog fills in
// the selected mode's width, height and refresh rate when it is accepted.
#include "base/Quality.h"

struct DisplaySettings {
    int width = 1024;
    int height = 768;
    int refreshRate = 0;
    int modeIndex = 0;
    // 0..4: 0, 2, 4, 8, 16 samples; the window asks for 2^index (1 meaning none).
    int multisampleIndex = 4;
    bool fullscreen = false;
    bool alwaysOnTop = false; // only meaningful in windowed mode
    bool sound = false;
    bool accepted = false;
    // The picture's cost against frame rate (base/Quality.h); a capture
    // always draws at full.
    base::Quality quality = base::Quality::Full;
    // Offline capture: the window is never shown.
    bool hidden = false;

    // Samples asked of the window: 2^index, with 1 meaning none (0).
    int samples() const {
        const int n = 1 << multisampleIndex;
        return n == 1 ? 0 : n;
    }
};
