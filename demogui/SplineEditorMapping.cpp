/*
 * Maps spline times and values to window pixels and back, and finds the key under a point by
 * running every key through the same forward mapping.
 */
#include "demogui/SplineEditorMapping.h"

#include <cmath>

namespace demogui {

// At zoom 8 and scroll 10, t = 100 gives trunc(12.5) + 10 = 22, and xToTime(22) gives 96: a round
// trip can lose part of a pixel's time.
int SplineEditorView::timeToX(int t) const { return static_cast<int>(std::trunc(t / timeZoom)) + scroll; }

int SplineEditorView::xToTime(int x) const { return static_cast<int>(std::trunc((x - scroll) * timeZoom)); }

int SplineEditorView::valueToY(float v) const { return static_cast<int>(std::trunc(height * v + y0)); }

float SplineEditorView::yToValue(int y) const { return static_cast<float>(y - y0) / static_cast<float>(height); }

ScreenPoint keyPosition(const SplineEditorView& view, const ControlPoint& key) {
    return {view.timeToX(key.time), view.valueToY(key.value)};
}

int pickKey(const Spline& spline, const SplineEditorView& view, int x, int y) {
    int best = -1;
    long long bestDistance = 0;
    for (int i = 0; i < spline.pointCount(); ++i) {
        const ScreenPoint p = keyPosition(view, spline.point(i));
        const long long dx = p.x - x, dy = p.y - y;
        const long long d = dx * dx + dy * dy;
        if (d < static_cast<long long>(kPickRadius) * kPickRadius && (best < 0 || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace demogui
