#pragma once
// The start-up configuration dialog: the display modes on offer, the
// preselection, the check-box rule and the viewer's answer. The window itself
// is platform::showDialog; everything it shows is decided here.
#include "base/DisplaySettings.h"
#include "platform/DialogView.h"
#include "platform/Window.h"

#include <string>
#include <vector>

class StartupDialog {
public:
    // Reads the desktop mode and the display's modes.
    StartupDialog();
    // Uses the given modes instead of the display's (tests).
    StartupDialog(const platform::DisplayMode& desktop, const std::vector<platform::DisplayMode>& all);

    // Modes of at least 32 bits per pixel, 640 wide and 768 high, in the
    // display's order. When none qualifies the desktop mode alone is offered,
    // so that a mode can always be chosen.
    const std::vector<platform::DisplayMode>& modes() const { return modes_; }

    // The dialog's opening state: the texts, the preselected mode,
    // multisampling and quality entries, and the check boxes. Sets the
    // settings' mode and multisample indices and quality to the preselection,
    // as the dialog does when it opens. The quality preselected is the
    // script's (democonfig `quality`).
    // A script with `windowmultisample = false` gets a window without
    // multisample buffers whatever the dialog says: then the box offers only
    // "no multisampling" (and says why) instead of an 8x that is not kept.
    platform::DialogViewModel initialise(bool developerMode, base::Quality quality = base::Quality::Full);
    void setMultisampleAllowed(bool allowed) { multisampleAllowed_ = allowed; }
    // The quality box's texts, in base::kQualities order.
    static std::string qualityText(base::Quality quality);
    // "Always on Top" can be used only in windowed mode.
    static bool alwaysOnTopEnabled(bool fullscreenChecked) { return !fullscreenChecked; }

    // The accept button with the controls' states; a selection outside the
    // lists keeps the preselected entry.
    void accept(int modeSelection, int multisampleSelection, bool fullscreen, bool sound, bool alwaysOnTop,
                int qualitySelection = -1);
    void cancel() { settings_.accepted = false; }

    // Shows the dialog (preselection from DemoSystem's developer mode) and
    // returns whether it was accepted. Without a window system nothing is
    // shown, a line is logged, shown() is false and the answer is no.
    bool run();
    bool shown() const { return shown_; }

    const DisplaySettings& settings() const { return settings_; }

    // "%dx%d 32 bpp %d hz" for a mode.
    static std::string modeText(const platform::DisplayMode& mode);

    static constexpr const char* kMainPicture = "data/graphics/dialog_main.png";
    static constexpr const char* kSmallPicture = "data/graphics/dialog_small.png";
    static constexpr const char* kIcon = "data/graphics/icon.png";

private:
    void setMode(int index);

    platform::DisplayMode desktop_;
    std::vector<platform::DisplayMode> modes_;
    DisplaySettings settings_;
    bool shown_ = true;
    bool multisampleAllowed_ = true;
};
