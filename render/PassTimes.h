#pragma once
// What each pass of a frame costs: the frame is cut into named spans (the
// scene's drawing, each post-processing pass, the text and fade, the GUI),
// and every span's time is measured with GL timestamp queries where the
// driver has them, otherwise on the CPU with a glFinish at every cut.
// Measuring stalls the pipeline, so it runs only while someone looks: the
// render statistics window when shown, or a benchmark. Disabled, every call
// is one branch. Owned by the production's RenderContext (render/RenderContext.h).
//
// Spans nest: begin(name) cuts the current span and starts name; end() cuts
// it and resumes the span that was running before. Time is counted where it
// is spent, so a span's figure excludes the spans begun inside it, and spans
// of the same name in one frame add up.
#include <string>
#include <utility>
#include <vector>

class PassTimes {
public:
    static PassTimes& instance();
    PassTimes() = default;
    PassTimes(const PassTimes&) = delete;
    PassTimes& operator=(const PassTimes&) = delete;

    // Two askers, either one switches measuring on: a benchmark for its whole
    // run (setEnabled) and the frame, every frame, while the table is on
    // screen (setShown). On: measured from the next beginFrame. Off: the
    // current frame's spans are dropped and nothing more is measured.
    void setEnabled(bool on) { enabled_ = on; update(); }
    void setShown(bool on) { shown_ = on; update(); }
    bool enabled() const { return on_; }
    // Whether the figures come from GL timer queries (else CPU time). Known
    // after the first measured frame began.
    bool gpuTimed() const { return useQueries_; }

    // The frame starts in the span "other" (whatever no pass claims).
    void beginFrame();
    void begin(const char* name);
    void end();
    // Closes the frame and collects its figures (waits for the GPU).
    void endFrame();

    // The last measured frame: (span name, milliseconds) in the order the
    // spans first ran, and their sum.
    const std::vector<std::pair<std::string, double>>& lastFrame() const { return last_; }
    double lastFrameTotal() const;

private:

    // Ends the running interval at a new time stamp and starts the next one
    // for the span on top of the stack.
    void cut();
    double cpuNow() const;

    void update();

    bool enabled_ = false;
    bool shown_ = false;
    bool on_ = false;
    bool inFrame_ = false;
    bool checked_ = false;
    bool useQueries_ = false;
    std::vector<const char*> stack_;
    // Per interval: the span it belongs to; its start is stamp i, its end stamp i + 1.
    std::vector<const char*> owners_;
    std::vector<unsigned int> queries_; // GL query objects, reused frame to frame
    std::vector<double> cpuStamps_;     // ms, when the CPU measures
    std::vector<std::pair<std::string, double>> last_;
};

// Measures the span name while the object lives (see PassTimes::begin/end).
class PassSpan {
public:
    explicit PassSpan(const char* name) {
        if (PassTimes::instance().enabled()) {
            PassTimes::instance().begin(name);
            open_ = true;
        }
    }
    ~PassSpan() {
        if (open_) PassTimes::instance().end();
    }
    PassSpan(const PassSpan&) = delete;
    PassSpan& operator=(const PassSpan&) = delete;

private:
    bool open_ = false;
};
