#pragma once
// The developer switches every layer may read: developer mode (script's
// democonfig, on by default) and whether the developer GUI is shown (Tab).
// Process-wide; the frame (DemoSystem) is the one that changes them.
namespace base {

struct DeveloperSwitches {
    bool developerMode = true;
    bool guiVisible = false;
};

DeveloperSwitches& developerSwitches();

} // namespace base
