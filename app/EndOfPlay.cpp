/*
 * Decides what happens when the clock reaches the production's end time, and words the messages
 * about it. Both ways of staying open go through toLastFrame(), which seeks to the last frame and
 * pauses. The variables below carry a hold from frame to frame: noteClockMove() records whether
 * the clock was moved, holdAtEnd() reads that and may start a hold, and heldAtEndLine() shows the
 * hold or releases it.
 */
#include "app/EndOfPlay.h"

#include "base/Logger.h"
#include "democore/Demo.h"
#include "democore/DemoClock.h"
#include "democore/TrackSet.h"
#if VELMORA_DEVTOOLS
#include "demogui/GUIManager.h"
#include "demogui/ParameterWindow.h"
#endif

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {
// The hold of this run: the clock time it holds at, while it holds.
int g_heldAt = -1;
// Meaningful only while g_heldAt is not negative; it keeps the wording from the moment the hold
// began.
std::string g_heldBecause;
// The frame before this one moved the clock.
bool g_movedLastFrame = false;
} // namespace

std::string unsavedChanges() {
    const bool keys = democore::TrackSet::instance().unsaved();
    std::size_t parameters = 0;
#if VELMORA_DEVTOOLS
    // Without a parameter window the count stays 0, and only track keys can be reported.
    if (auto* view = demogui::GUIManager::instance().parameterWindow()) parameters = view->editor().changed().size();
#endif
    const std::string changed =
        parameters == 1 ? "1 parameter changed in the parameter view" : std::to_string(parameters) + " parameters changed in the parameter view";
    if (keys && parameters)
        return "track keys and " + changed + " are not saved (the parameter view's save button saves both; Ctrl + S there saves the tracks)";
    if (keys) return "track keys are not saved (Ctrl + S in the parameter view, Ctrl + 3, saves them)";
    if (parameters) return changed + (parameters == 1 ? " is" : " are") + " not saved (the parameter view's save button saves them)";
    return {};
}

std::string playTimeText(int ms) {
    // Negative times count as 0. 61999 ms gives 61 seconds and so "1:01"; minutes are not split
    // into hours, so 3600000 ms reads "60:00".
    const int seconds = std::max(0, ms) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

namespace {
// The clock to the last frame, paused.
void toLastFrame(democore::Demo& demo) {
    democore::DemoClock& clock = democore::DemoClock::instance();
    // An end time of 1000 gives 999; the lower bound keeps an end time of 0 from asking for -1,
    // the value that means no hold.
    const int last = std::max(0, demo.endTime() - 1);
    clock.seek(last - clock.time());
    // togglePause() flips the state, so calling it on a paused production would start it playing.
    if (demo.playing()) demo.togglePause();
}
} // namespace

bool stopMoveAtEnd(democore::Demo& demo) {
    if (democore::DemoClock::instance().time() < demo.endTime()) return false;
    toLastFrame(demo);
    return true;
}

void noteClockMove(bool moved) { g_movedLastFrame = moved; }

bool holdAtEnd(democore::Demo& demo, bool developerMode) {
    if (!developerMode) return false;
    // Tested before the unsaved changes, so a move that ran into the end pauses without a message.
    // The flag is used up here and g_heldAt cleared, so no on-screen line appears either.
    if (g_movedLastFrame) {
        g_movedLastFrame = false;
        g_heldAt = -1;
        toLastFrame(demo);
        return true;
    }
    const std::string unsaved = unsavedChanges();
    if (unsaved.empty()) return false;
    toLastFrame(demo);
    // Read back from the clock after the seek, because heldAtEndLine() compares for exact
    // equality.
    g_heldAt = democore::DemoClock::instance().time();
    g_heldBecause = unsaved;
    const std::string line = "velmora: paused on the last frame (" + playTimeText(demo.endTime()) +
                             ") instead of ending: " + unsaved + "; Escape quits without saving";
    logLine() << line << std::endl;
    std::cerr << line << std::endl;
    return true;
}

std::string heldAtEndLine(const democore::Demo& demo) {
    if (g_heldAt < 0) return {};
    // Releasing is final: returning to the same frame by hand does not bring the line back until
    // holdAtEnd() starts a new hold.
    if (demo.playing() || democore::DemoClock::instance().time() != g_heldAt) {
        g_heldAt = -1;
        return {};
    }
    return "paused on the last frame: " + g_heldBecause;
}

std::string endOfRunLine(int clockMs, int endMs, const std::string& logName) {
    const std::string log = logName.empty() ? std::string("no log was written") : logName + " has the details";
    // Prints the end time and not the clock, so a last frame that overshoots does not show in the
    // length.
    if (clockMs >= endMs)
        return "the production ended after " + playTimeText(endMs) + "; " + log;
    return "the production stopped at " + playTimeText(clockMs) + " of " + playTimeText(endMs) + "; " + log;
}
