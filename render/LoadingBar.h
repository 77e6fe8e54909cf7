#pragma once
// The loading bar shown while the production loads: counters of work to do
// and done, and the frame that draws them. Loaders in any layer add to the
// counters and ask for a frame; presenting the frame is the window's job, so
// the frame installs how (setPresent).
#include <functional>

namespace render {

class LoadingBar {
public:
    static LoadingBar& instance();
    LoadingBar() = default;
    LoadingBar(const LoadingBar&) = delete;
    LoadingBar& operator=(const LoadingBar&) = delete;

    void addTotal(int n) { total_ += n; }
    void addDone(int n) { done_ += n; }
    int total() const { return total_; }
    int done() const { return done_; }
    void reset() {
        total_ = done_ = 0;
        shown_ = false;
        shownFull_ = false;
        frameCost_ = 0.0;
    }

    // Draws the bar for the current counters and presents it (nothing while
    // there is no work counted). Each frame is a full window swap, which can
    // cost as much as the work it reports, so loaders may call this after
    // every item: a frame is drawn only when the bar first shows, when all
    // work is done (once: later calls with the bar full draw nothing), or
    // when, since the end of the last frame, both kMinFrameIntervalMs (enough
    // for a person to see the bar move) and kWorkPerFrame times that frame's
    // own cost have passed, so the bar never takes more than about a tenth of
    // the loading time.
    void draw();
    static constexpr double kMinFrameIntervalMs = 100.0;
    static constexpr double kWorkPerFrame = 9.0;
    void setPresent(std::function<void()> present) { present_ = std::move(present); }

    // The bar's look for a fraction done in [0, 1]: it fades out as it fills
    // (alpha = 1 - f^9) and its fill ends at x = 412 + int(200 f) in a
    // virtual 1024 x 768 screen.
    struct Shape {
        float alpha;
        float fillEnd;
    };
    static Shape shape(float fractionDone);

private:
    int total_ = 0;
    int done_ = 0;
    bool shown_ = false;
    bool shownFull_ = false;
    double shownAt_ = 0.0;
    double frameCost_ = 0.0;
    std::function<void()> present_;
};

} // namespace render
