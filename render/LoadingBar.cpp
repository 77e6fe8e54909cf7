/*
 * Draws loading progress straight to the window from two counters, at a rate limited by what the
 * previous frame cost. draw first decides whether a frame is due, then sets its own projection and
 * blending, presents, and records the time and cost that the next call is judged by.
 */
#include "render/LoadingBar.h"
#include "render/RenderContext.h"

#include "base/StageClock.h"
#include "render/Projection.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace render {

LoadingBar& LoadingBar::instance() { return render::RenderContext::current().loadingBar(); }

LoadingBar::Shape LoadingBar::shape(float f) {
    // At f = 0.5 alpha is about 0.998 and the fill ends at 512; at f = 1 alpha is 0, so the full
    // bar is invisible.
    return {1.0f - std::pow(f, 9.0f), 412.0f + static_cast<float>(static_cast<int>(200.0f * f))};
}

void LoadingBar::draw() {
    if (total_ <= 0) return;
    const double start = stageclock::nowMs();
    // Done may overshoot the total and still counts as full.
    const bool full = done_ >= total_;
    // The full bar is shown once, however often it is asked for after that.
    if (shown_ && (full ? shownFull_ : start - shownAt_ < std::max(kMinFrameIntervalMs, kWorkPerFrame * frameCost_)))
        return;
    const float f = full ? 1.0f : static_cast<float>(done_) / static_cast<float>(total_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setOrthoProjection(1024.0f, 768.0f);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto [alpha, x] = shape(f);
    glColor4f(0.4f, 0.4f, 0.5f, alpha);
    glBegin(GL_LINE_LOOP);
    glVertex2f(408, 378);
    glVertex2f(616, 378);
    glVertex2f(616, 390);
    glVertex2f(408, 390);
    glEnd();
    glColor4f(0.0f, 0.9f, 1.0f, alpha);
    glBegin(GL_QUADS);
    glVertex2f(412, 382);
    glVertex2f(x, 382);
    glVertex2f(x, 386);
    glVertex2f(412, 386);
    glEnd();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    setPerspectiveProjection();
    glFlush();
    if (present_) present_();
    shown_ = true;
    shownFull_ = full;
    // Read after presenting, so the swap is part of the cost: a 20 ms frame delays the next by 180
    // ms, a 5 ms one by the minimum 100.
    shownAt_ = stageclock::nowMs();
    frameCost_ = shownAt_ - start;
    stageclock::addLoadingBar(frameCost_);
}

} // namespace render
