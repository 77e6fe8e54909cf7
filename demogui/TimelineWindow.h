#pragma once
// View 1's strip chart around the current demo time: the production's
// timeline entries, the script's events and trigger lists, and markers for
// the current time, the production's end and the jump time; under them the
// song itself (TimelineMusicStrip) and the picked parameter's tracks
// (TrackStrip). No widgets; a click in the song's band moves the clock there
// (to the nearest beat with Shift). Everything is read fresh at every draw.
#include "demogui/GUIWindow.h"

namespace democore {
class Demo;
}

namespace demogui {

class TimelineWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;

    // The production whose timeline is shown. Until one is set the window
    // shows the manager's production (given at GUI start-up).
    void setProduction(democore::Demo* production) { production_ = production; }
    democore::Demo* production() const;

    // Starts the song's analysis (in developer mode, where the GUI can show).
    void createWidgets() override;
    void draw() override;
    void onLeftPressed() override;

    // Strip tops relative to the window and their common height.
    static constexpr int kEntryStrip = 30;
    static constexpr int kEventStrip = 120;
    static constexpr int kTriggerStrip = 170;
    static constexpr int kStripHeight = 50;
    // The song's band: loudness, onsets, section marks.
    static constexpr int kMusicStrip = 226;
    static constexpr int kMusicHeight = 84;
    // The tracks of the parameter picked in the parameter view, under the song.
    static constexpr int kTrackStrip = 314;

private:
    democore::Demo* production_ = nullptr;
};

} // namespace demogui
