/*
 * Decides what the start-up dialog offers and turns the viewer's answer into DisplaySettings. The
 * constructor filters the display modes; run() then has initialise() build the view model and
 * preselect settings, passes the model to platform::showDialog and hands an accepted answer to
 * accept(). The list indices tie these steps together: a selection coming back is a position in
 * the lists initialise() filled. setMultisampleAllowed() therefore has to be called before run(),
 * as both initialise() and accept() depend on it.
 */
#include "app/StartupDialog.h"

#include "app/DemoSystem.h"
#include "base/Logger.h"

#include <cstdio>
#include <iterator>

StartupDialog::StartupDialog() : StartupDialog(platform::desktopMode(), platform::displayModes()) {}

StartupDialog::StartupDialog(const platform::DisplayMode& desktop, const std::vector<platform::DisplayMode>& all)
    : desktop_(desktop) {
    // All three limits must hold: 1920x1080 at 32 bits is kept, while 1280x720 is dropped because
    // 720 is below 768.
    for (const auto& m : all)
        if (m.bitsPerPixel >= 32 && m.width >= 640 && m.height >= 768) modes_.push_back(m);
    // The fallback skips those limits and asks only for a known size. With a desktop of 0x0 the
    // list stays empty, which setMode() and accept() tolerate.
    if (modes_.empty() && desktop_.width > 0 && desktop_.height > 0) modes_.push_back(desktop_);
}

std::string StartupDialog::modeText(const platform::DisplayMode& m) {
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d 32 bpp %d hz", m.width, m.height, m.refreshRate);
    return text;
}

// The index is stored even when it lies outside the list, but the size and refresh rate then keep
// their earlier values. That happens when initialise() selects entry 0 of an empty list.
void StartupDialog::setMode(int index) {
    settings_.modeIndex = index;
    if (index >= 0 && index < static_cast<int>(modes_.size())) {
        settings_.width = modes_[index].width;
        settings_.height = modes_[index].height;
        settings_.refreshRate = modes_[index].refreshRate;
    }
}

std::string StartupDialog::qualityText(base::Quality quality) {
    switch (quality) {
    case base::Quality::Full: return "full quality";
    case base::Quality::Half: return "half-resolution effects";
    case base::Quality::Low: return "low: half effects, no multisampling";
    case base::Quality::Auto: return "automatic quality";
    }
    return {};
}

// Writes each preselection both to the view and to settings_, so that accept() can ignore a bad
// selection and still leave a valid choice behind.
platform::DialogViewModel StartupDialog::initialise(bool developerMode, base::Quality quality) {
    platform::DialogViewModel v;
    v.caption = DemoSystem::kTitle;
    v.mainPicture = kMainPicture;
    v.smallPicture = kSmallPicture;
    v.icon = kIcon;

    if (multisampleAllowed_) {
        v.multisampleTexts.push_back("no multisampling");
        for (int n : {2, 4, 8, 16}) v.multisampleTexts.push_back(std::to_string(n) + "x multisample");
        // Entry 3 is 8x: the list holds none, 2x, 4x, 8x and 16x at positions 0 to 4.
        v.multisampleSelection = 3;
        settings_.multisampleIndex = 3;
    } else {
        v.multisampleTexts.push_back("no multisampling (the script's windowmultisample = false)");
        v.multisampleSelection = 0;
        settings_.multisampleIndex = 0;
    }

    for (std::size_t i = 0; i < std::size(base::kQualities); ++i) {
        v.qualityTexts.push_back(qualityText(base::kQualities[i]));
        if (base::kQualities[i] == quality) v.qualitySelection = static_cast<int>(i);
    }
    settings_.quality = quality;

    int selected = 0;
    for (int i = 0; i < static_cast<int>(modes_.size()); ++i) {
        const auto& m = modes_[i];
        v.modeTexts.push_back(modeText(m));
        // The loop does not stop at a match, so the last one wins: with the desktop's size listed
        // at 60 and then 75 hz, the 75 hz entry is selected. With no match entry 0 stays.
        const bool wanted = developerMode ? (m.width == 1280 && m.height == 768)
                                          : (m.width == desktop_.width && m.height == desktop_.height);
        if (wanted) selected = i;
    }
    v.modeSelection = selected;
    setMode(selected);

    v.fullscreenLabel = "Fullscreen";
    v.soundLabel = "Sound";
    v.alwaysOnTopLabel = "Always on Top";
    v.fullscreen = !developerMode;
    v.sound = true;
    v.alwaysOnTop = false;
    v.alwaysOnTopEnabled = &StartupDialog::alwaysOnTopEnabled;
    v.acceptLabel = "+";
    v.cancelLabel = "-";
    return v;
}

void StartupDialog::accept(int modeSelection, int multisampleSelection, bool fullscreen, bool sound,
                           bool alwaysOnTop, int qualitySelection) {
    if (modeSelection >= 0 && modeSelection < static_cast<int>(modes_.size())) setMode(modeSelection);
    // 4 is the position of 16x, the last entry. When multisampling is not allowed only 0 passes,
    // whatever the view returned.
    if (multisampleSelection >= 0 && multisampleSelection <= 4 && (multisampleAllowed_ || multisampleSelection == 0))
        settings_.multisampleIndex = multisampleSelection;
    // The default of -1 fails this test and keeps the quality that initialise() set.
    if (qualitySelection >= 0 && qualitySelection < static_cast<int>(std::size(base::kQualities)))
        settings_.quality = base::kQualities[qualitySelection];
    settings_.fullscreen = fullscreen;
    settings_.sound = sound;
    settings_.alwaysOnTop = alwaysOnTop;
    settings_.accepted = true;
}

bool StartupDialog::run() {
    const platform::DialogViewModel model = initialise(DemoSystem::instance().developerMode(), base::scriptQuality());
    const platform::DialogViewResult r = platform::showDialog(model);
    using Outcome = platform::DialogViewResult::Outcome;
    switch (r.outcome) {
    case Outcome::Accepted:
        accept(r.modeSelection, r.multisampleSelection, r.fullscreen, r.sound, r.alwaysOnTop, r.qualitySelection);
        break;
    case Outcome::Cancelled:
        cancel();
        break;
    case Outcome::Closed:
        break; // accepted stays as it was
    case Outcome::NoDisplay:
        // This sets a missing display apart from a cancelled dialog: both leave the run
        // unaccepted, but start-up reads shown() to report a failure.
        shown_ = false;
        logFatal("StartupDialog::run() - cannot show the start-up dialog: " + r.error);
        break;
    }
    return settings_.accepted;
}
