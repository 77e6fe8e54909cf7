#pragma once
// The timeline view's track strip: the tracks of the parameter selected in
// the parameter view (one per component of a vector or colour), drawn on the
// timeline's time axis (one pixel per 100 ms, now at the centre): each key a
// point, the value between keys the curve its interpolation makes, scaled
// to the strip between the smallest and largest key value. The parameter
// view says what is selected; the timeline window calls draw.
#include <string>
#include <vector>

namespace demogui {

class TrackStrip {
public:
    // The track names of the selected parameter ("still:camheight", or
    // "still:horizoncolor1.r" ...), shown whether or not they have keys yet.
    static void select(std::vector<std::string> trackNames);
    static const std::vector<std::string>& selection();

    // Draws the strip at top y0, height h, across the screen width W.
    static void draw(int y0, int h, int W, int now);
};

} // namespace demogui
