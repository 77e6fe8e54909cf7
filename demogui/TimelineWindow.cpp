/*
 * Draws a chart that scrolls under a fixed centre line standing for the current demo time, and
 * turns clicks in the song's band into seeks. createWidgets hands the song to the shared
 * TimelineMusicStrip, and draw later asks that same strip to show it. Within draw one reading of
 * the time goes to every strip and marker, so they line up with each other. The drawing order
 * matters too: the song lies at the bottom and the widgets come last.
 */
#include "demogui/TimelineWindow.h"

#include "base/DemoTime.h"
#include "democore/DemoClock.h"
#include "democore/Demo.h"
#include "democore/SyncManager.h"
#include "base/DeveloperSwitches.h"
#include "demogui/BeatSnap.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIManager.h"
#include "demogui/TimelineGeometry.h"
#include "demogui/TrackStrip.h"
#include "demogui/TimelineMusicStrip.h"
#include "platform/Files.h"
#include "render/DrawState.h"

#include <algorithm>
#include <string>

namespace demogui {

namespace {

const Color4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const Color4 kHalfBlack(0.0f, 0.0f, 0.0f, 0.5f);
const Color4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color4 kBlue(0.0f, 0.0f, 1.0f, 1.0f);

constexpr unsigned kTextAbove = 48;         // centred horizontally, resting on the point

// A full-height marker line with a label near the bottom.
void drawMarker(int x, int y, int h, const Color4& colour, const std::string& label) {
    drawLine(x, y, x, y + h, colour);
    drawText(x, y + h - 30, label, kTextPlain);
}

} // namespace

// A production set on this window wins over the manager's. With neither a set production nor a
// manager the result is nullptr, so callers must test it.
democore::Demo* TimelineWindow::production() const {
    if (production_) return production_;
    return manager_ ? manager_->production() : nullptr;
}

void TimelineWindow::createWidgets() {
    if (!base::developerSwitches().developerMode) return;
    const std::string& song = democore::DemoClock::instance().songName();
    // Without a song, or with a name that is not a plain file name, no analysis is started.
    if (song.empty() || !platform::isPlainFileName(song)) return;
    const std::string path = platform::findFileNoCase("data/audio", song);
    // An empty result of the search falls back to the name as the script spells it, so start is
    // called either way.
    TimelineMusicStrip::instance().start(path.empty() ? "data/audio/" + song : path);
}

void TimelineWindow::onLeftPressed() {
    const GUIInput& in = GUIInput::instance();
    // The band includes its top row and excludes the row at top + kMusicHeight; clicks elsewhere
    // are ignored.
    if (in.mouseY < y() + kMusicStrip || in.mouseY >= y() + kMusicStrip + kMusicHeight) return;
    const int now = base::demoTime();
    // One pixel is 100 ms from the centre. On a screen 1280 wide with now = 60000, a click at x =
    // 700 is 60 pixels right of the centre and aims at 66000, before any snapping. The clamp comes
    // after the snap, so the target is never before 0.
    const int target = std::max(0, snapWithModifier(now + (in.mouseX - guiScreenWidth() / 2) * 100));
    // seek is given the distance from now, not the target itself.
    democore::DemoClock::instance().seek(target - now);
}

void TimelineWindow::draw() {
    const int W = guiScreenWidth();
    const int y = this->y(), h = height();
    const int now = base::demoTime();
    const int fh = fontHeight();

    drawFrame();
    render::setExactLineWidth(1.0f);
    // The song first, under everything else.
    TimelineMusicStrip::instance().draw(y + kMusicStrip, kMusicHeight, y + 15, now, W);

    drawLine(W / 2, y + 15, W / 2, y + h, kRed);
    drawText(W / 2, y + 15, std::to_string(now), kTextAbove);

    // May be nullptr, in which case the end marker and the entries are left out while the rest is
    // still drawn.
    democore::Demo* demo = production();
    if (demo) drawMarker(timelineX(demo->endTime(), now, W), y, h, kRed, "demo end");
    drawMarker(timelineX(democore::DemoClock::instance().jumpTime(), now, W), y, h, kBlue, "jump time");

    if (demo) {
        const int y0 = y + kEntryStrip;
        for (const democore::TimelineEntry* e : demo->entriesByStart()) {
            const TimelineSpan s = timelineSpan(e->start, e->end, now, W);
            if (!s.visible) continue;
            drawRect(s.x1, y0, s.x2 - s.x1, kStripHeight, kBlack);
            drawText(s.x1 + 15, y0 + 10, "effect: " + e->sceneName, kTextPlain);
            drawText(s.x1 + 15, y0 + 12 + fh, "[" + std::to_string(e->start) + ", " + std::to_string(e->end) + "]",
                     kTextPlain);
            drawText(s.x2, y0 + kStripHeight + 10, std::to_string(e->end), kTextCentredAcross);
        }
    }

    {
        const int y0 = y + kEventStrip;
        for (const Event* e : SyncManager::instance().allEvents()) {
            const TimelineSpan s = timelineSpan(e->time, e->time + e->length, now, W);
            if (!s.visible) continue;
            drawRect(s.x1, y0, s.x2 - s.x1, kStripHeight, kBlack);
            // The event's ramp from 0 to 1.
            drawLine(s.x1, y0 + kStripHeight, s.x2, y0, kHalfBlack);
            drawText(s.x1 + 15, y0 + 10, "event: " + e->name, kTextPlain);
        }
    }

    {
        const int y0 = y + kTriggerStrip;
        for (const TriggerList* list : SyncManager::instance().allTriggerLists()) {
            const TriggerListTimes times = triggerListTimes(*list);
            // An empty list has no first or last trigger to take a span from.
            if (times.empty) continue;
            const TimelineSpan s = timelineSpan(times.start, times.end, now, W);
            if (!s.visible) continue;
            drawRect(s.x1, y0, s.x2 - s.x1, kStripHeight, kBlack);
            // The box covers the whole list, while each trigger gets its two edges and its own
            // ramp. Visibility is tested for the list only, so single triggers may lie off the
            // screen.
            for (const Trigger& t : list->triggers()) {
                const int a = timelineX(t.time, now, W), b = timelineX(t.time + t.length, now, W);
                drawLine(a, y0, a, y0 + kStripHeight, kHalfBlack);
                drawLine(b, y0, b, y0 + kStripHeight, kHalfBlack);
                drawLine(a, y0 + kStripHeight, b, y0, kHalfBlack);
            }
            drawText(s.x1 + 15, y0 + 10, "triggers: " + list->name, kTextPlain);
        }
    }

    // The keyframed tracks of the parameter picked in the parameter view.
    TrackStrip::draw(y + kTrackStrip, kStripHeight, W, now);

    drawWidgets();
}

} // namespace demogui
