/*
 * Plots the selected parameter's tracks as curves with a square at each key, all against one
 * vertical scale. The selection lives in the current GUIContext, so select and draw meet only
 * through that list of names. draw looks the names up in the shared TrackSet each time, and a name
 * without a track or keys stays selected but adds no curve.
 */
#include "demogui/TrackStrip.h"
#include "demogui/GUIContext.h"

#include "democore/TrackSet.h"
#include "demogui/GUIDraw.h"
#include "demogui/TimelineGeometry.h"

#include <algorithm>
#include <cmath>

namespace demogui {

namespace {

std::vector<std::string>& selected() { return GUIContext::current().trackSelection(); }

// One colour per component: red, green, blue, grey (alpha); white for a single track.
Color4 componentColour(std::size_t i, std::size_t count) {
    if (count == 1) return Color4(1.0f, 1.0f, 1.0f, 1.0f);
    static const Color4 colours[] = {Color4(1.0f, 0.3f, 0.3f, 1.0f), Color4(0.3f, 1.0f, 0.3f, 1.0f),
                                     Color4(0.4f, 0.5f, 1.0f, 1.0f), Color4(0.7f, 0.7f, 0.7f, 1.0f)};
    // The remainder keeps the index inside the table: a fifth component is red again.
    return colours[i % 4];
}

// Must agree with the scale timelineX uses, since the curve is placed with this constant and the
// keys with timelineX.
constexpr int kMsPerPixel = 100; // the timeline's scale

} // namespace

void TrackStrip::select(std::vector<std::string> trackNames) { selected() = std::move(trackNames); }
const std::vector<std::string>& TrackStrip::selection() { return selected(); }

void TrackStrip::draw(int y0, int h, int W, int now) {
    const auto& names = selected();
    if (names.empty()) return;
    const democore::TrackSet& set = democore::TrackSet::instance();
    fillRect(0, y0, W, h, Color4(0.0f, 0.0f, 0.0f, 0.5f));
    // One vertical scale for all components: the span of their key values.
    float lo = 0.0f, hi = 0.0f;
    // Tells the first key from the later ones, so that the range starts at a real value: keys 5
    // and 8 give 5 to 8, not 0 to 8.
    bool any = false;
    for (const std::string& name : names)
        if (const democore::Track* t = set.find(name))
            for (const democore::TrackKey& k : t->keys()) {
                lo = any ? std::min(lo, k.value) : k.value;
                hi = any ? std::max(hi, k.value) : k.value;
                any = true;
            }
    if (!any) {
        drawText(15, y0 + 10, "track: " + names.front() + (names.size() > 1 ? " ..." : "") + " (no keys: K sets one)",
                 kTextPlain);
        return;
    }
    // A flat track would make valueY divide by zero. Widening by half a unit each way puts it at
    // mid-height: a constant 2 gets the range 1.5 to 2.5.
    if (hi - lo < 1e-6f) {
        lo -= 0.5f;
        hi += 0.5f;
    }
    const int top = y0 + 4, bottom = y0 + h - 4;
    // Screen y grows downwards, so lo lands on bottom and hi on top. With y0 = 100 and h = 50
    // these are 146 and 104, and a value halfway gives 146 - 21 = 125.
    const auto valueY = [&](float v) { return bottom - static_cast<int>(std::lround((v - lo) / (hi - lo) * (bottom - top))); };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const democore::Track* track = set.find(names[i]);
        if (!track || track->keys().empty()) continue;
        const Color4 colour = componentColour(i, names.size());
        // The curve: the track's value at every pixel's moment.
        int prevY = valueY(track->value(set.rowAt(now - W / 2 * kMsPerPixel)));
        // Takes a sample every second pixel, 200 ms apart, and joins it to the one before.
        for (int x = 1; x < W; x += 2) {
            const int t = now + (x - W / 2) * kMsPerPixel;
            const int y = valueY(track->value(set.rowAt(t)));
            drawLine(x - 2, prevY, x, y, colour);
            prevY = y;
        }
        for (const democore::TrackKey& k : track->keys()) {
            const int x = timelineX(set.timeOfRow(k.row), now, W);
            // The small margin keeps a key whose 5-pixel square is partly cut by the screen's
            // edge.
            if (x < -3 || x > W + 3) continue;
            fillRect(x - 2, valueY(k.value) - 2, 5, 5, colour);
        }
    }
    std::string label = "track: " + names.front();
    if (names.size() > 1) label += " (+" + std::to_string(names.size() - 1) + " components)";
    drawText(15, y0 + 10, label, kTextPlain);
}

} // namespace demogui
