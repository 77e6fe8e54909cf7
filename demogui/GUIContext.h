#pragma once
// What one production owns of the developer GUI: the manager with its
// windows and views (made on first use, once initGUI has set the screen),
// the GUI's input snapshot, its palette and screen, the track strip's
// selection and the timeline's song analysis (whose worker stops when the
// context ends). Part of the production's context (app/); the instance()
// functions of demogui/ are the active context's (GUIContext::Scope).
#include "base/Active.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIPalette.h"
#include "demogui/GUIScreen.h"
#include "demogui/TimelineMusicStrip.h"

#include <memory>
#include <string>
#include <vector>

namespace demogui {

class GUIManager;

class GUIContext {
public:
    GUIContext();
    ~GUIContext();
    GUIContext(const GUIContext&) = delete;
    GUIContext& operator=(const GUIContext&) = delete;

    GUIManager& manager();
    GUIInput& input() { return input_; }
    GUIPalette& palette() { return palette_; }
    GUIScreen& screen() { return screen_; }
    std::vector<std::string>& trackSelection() { return trackSelection_; }
    TimelineMusicStrip& musicStrip() { return musicStrip_; }

    using Scope = base::Active<GUIContext>::Scope;
    // The active context; a program that activates none gets one default
    // context, made on first use and kept for the rest of the process.
    static GUIContext& current();

private:
    GUIScreen screen_;
    GUIPalette palette_;
    GUIInput input_;
    std::vector<std::string> trackSelection_;
    TimelineMusicStrip musicStrip_;
    std::unique_ptr<GUIManager> manager_;
};

} // namespace demogui
