/*
 * Splits a frame into back-to-back intervals by taking a time stamp at every change of span.
 * beginFrame takes the first, begin and end each take one, and endFrame takes the last, reads them
 * all back and adds up the differences by name. The stack tells which span owns the interval that
 * a stamp opens.
 */
#include "render/PassTimes.h"
#include "render/RenderContext.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdint>

PassTimes& PassTimes::instance() { return render::RenderContext::current().passTimes(); }

void PassTimes::update() {
    on_ = enabled_ || shown_;
    // Switching off in mid-frame clears inFrame_, so the end and endFrame calls still to come do
    // nothing.
    if (!on_) {
        inFrame_ = false;
        stack_.clear();
        owners_.clear();
    }
}

double PassTimes::cpuNow() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double PassTimes::lastFrameTotal() const {
    double sum = 0;
    for (const auto& [name, ms] : last_) sum += ms;
    return sum;
}

void PassTimes::cut() {
    const std::size_t stamp = owners_.size(); // the stamp that ends the running interval
    if (useQueries_) {
        if (queries_.size() <= stamp) {
            // With 3 queries and stamp 3, one more is generated, into element 3.
            const std::size_t more = stamp + 1 - queries_.size();
            queries_.resize(stamp + 1);
            glGenQueries(static_cast<GLsizei>(more), &queries_[queries_.size() - more]);
        }
        glQueryCounter(queries_[stamp], GL_TIMESTAMP);
    } else {
        // Without timestamps the CPU can only tell what the GPU did by
        // waiting for it.
        glFinish();
        if (cpuStamps_.size() <= stamp) cpuStamps_.resize(stamp + 1);
        cpuStamps_[stamp] = cpuNow();
    }
    owners_.push_back(stack_.empty() ? "other" : stack_.back());
}

void PassTimes::beginFrame() {
    if (!on_) return;
    // Done once, at the first measured frame, because the GLEW function pointers must be loaded by
    // then.
    if (!checked_) {
        checked_ = true;
        useQueries_ = GLEW_ARB_timer_query && glQueryCounter && glGetQueryObjectui64v;
    }
    stack_.assign(1, "other");
    owners_.clear();
    inFrame_ = true;
    cut();
}

void PassTimes::begin(const char* name) {
    if (!inFrame_) return;
    // Only the pointer is kept, so name must live until endFrame has copied it.
    stack_.push_back(name);
    cut();
}

void PassTimes::end() {
    // The bottom entry "other" is never popped, so a surplus end is ignored.
    if (!inFrame_ || stack_.size() < 2) return;
    stack_.pop_back();
    cut();
}

void PassTimes::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    stack_.clear();
    cut(); // the last stamp: ends the last interval
    // One span a gives four stamps and three intervals, other, a, other; a gets stamp 2 minus
    // stamp 1. The owner pushed by the closing cut has no interval and is left out.
    const std::size_t intervals = owners_.size() - 1;
    std::vector<double> stamps(owners_.size());
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        if (useQueries_) {
            GLuint64 ns = 0;
            glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &ns);
            stamps[i] = static_cast<double>(ns) / 1.0e6;
        } else {
            stamps[i] = cpuStamps_[i];
        }
    }
    last_.clear();
    for (std::size_t i = 0; i < intervals; ++i) {
        const double ms = stamps[i + 1] - stamps[i];
        // Compares text rather than pointers, so equal names from different places add up.
        auto it = last_.begin();
        while (it != last_.end() && it->first != owners_[i]) ++it;
        if (it == last_.end()) last_.emplace_back(owners_[i], ms);
        else it->second += ms;
    }
    owners_.clear();
}
