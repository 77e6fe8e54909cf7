#pragma once
// The developer switches every layer may read: developer mode (script's
// democonfig, on by default) and whether the developer GUI is shown (Tab).
// Process-wide; the frame (DemoSystem) is the one that changes them.
#ifndef VELMORA_DEVTOOLS
#define VELMORA_DEVTOOLS 1
#endif

namespace base {

// False in the player build (-DVELMORA_DEVTOOLS=OFF): no developer GUI,
// editor or developer keys, and developer mode stays off whatever the
// script says, so nothing an audience could trigger by accident is there.
constexpr bool kDevTools = VELMORA_DEVTOOLS != 0;

struct DeveloperSwitches {
    bool developerMode = kDevTools;
    bool guiVisible = false;
};

DeveloperSwitches& developerSwitches();

} // namespace base
