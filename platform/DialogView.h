#pragma once
// The start-up configuration dialog on the desktop: a modal GTK window that
// shows plain data and hands the viewer's choices back. It knows nothing of
// what the choices mean; the one rule it applies while open (whether "Always
// on Top" can be used) is asked of the caller.
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct DialogViewModel {
    std::string caption;
    std::string mainPicture;  // shown at the top; skipped when the file is missing
    std::string smallPicture; // beside the check boxes; skipped when missing
    std::string icon;         // window icon; skipped when missing
    std::vector<std::string> modeTexts;
    int modeSelection = 0;
    std::vector<std::string> multisampleTexts;
    int multisampleSelection = 0;
    // Below the multisampling box; no box when empty.
    std::vector<std::string> qualityTexts;
    int qualitySelection = 0;
    std::string fullscreenLabel, soundLabel, alwaysOnTopLabel;
    bool fullscreen = false;
    bool sound = false;
    bool alwaysOnTop = false;
    std::string acceptLabel, cancelLabel;
    // Called at start and after every change of a control with the
    // "Fullscreen" box's state; returns whether "Always on Top" is enabled.
    std::function<bool(bool fullscreenChecked)> alwaysOnTopEnabled;
};

struct DialogViewResult {
    enum class Outcome {
        Accepted,  // the accept button (or Enter while it has the focus)
        Cancelled, // the cancel button or Escape
        Closed,    // closed by the window manager
        NoDisplay  // no window system: nothing was shown (see error)
    };
    Outcome outcome = Outcome::NoDisplay;
    int modeSelection = -1;
    int multisampleSelection = -1;
    int qualitySelection = -1;
    bool fullscreen = false;
    bool sound = false;
    bool alwaysOnTop = false;
    std::string error;
};

// Shows the dialog centred on the screen and kept above other windows, with
// the accept button as default and focused, and runs it until it closes.
DialogViewResult showDialog(const DialogViewModel& model);

} // namespace platform
