#pragma once
// The spline editor's screen geometry, free of any window: how times map to
// x and values to y under the editor's zoom and scroll, and which key a
// click picks. SplineEditorWindow keeps one of these up to date every frame.
#include "demomath/Spline.h"

namespace demogui {

struct SplineEditorView {
    int y0 = 0;            // top of the editor window (value 0)
    int height = 1;        // height of the editor window (value 1 at y0 + height)
    int scroll = 0;        // horizontal offset in pixels
    float timeZoom = 8.0f; // milliseconds per pixel

    // trunc(t / time zoom) + scroll.
    int timeToX(int t) const;
    // trunc((x - scroll) * time zoom).
    int xToTime(int x) const;
    // trunc(height * v + y0).
    int valueToY(float v) const;
    // (y - y0) / height.
    float yToValue(int y) const;
};

// Screen position of a key.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
ScreenPoint keyPosition(const SplineEditorView& view, const ControlPoint& key);

// Keys closer than this many pixels to a click are candidates for a pick.
constexpr int kPickRadius = 30;

// The key nearest to (x, y) among those closer than kPickRadius pixels
// (squared distance below 900; the first one on ties), or -1 when none is.
int pickKey(const Spline& spline, const SplineEditorView& view, int x, int y);

} // namespace demogui
