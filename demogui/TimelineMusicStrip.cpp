/*
 * Analyses a song on a background thread and draws the result as a band of the timeline, over the
 * script's beat grid. start launches the one worker, and mutex_ guards the name, result, error and
 * flags it shares with the readers. Until a result exists, analysis returns null: the section and
 * onset searches then give nullopt, and draw shows the status text in place of the band.
 */
#include "demogui/TimelineMusicStrip.h"
#include "demogui/GUIContext.h"

#include "demogui/BeatSnap.h"
#include "demogui/GUIDraw.h"
#include "demogui/TimelineGeometry.h"
#include "musicanalysis/MusicAnalyzer.h"
#include "platform/SharedLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace demogui {

namespace {

const Color4 kEnvelope(0.25f, 0.3f, 0.45f, 0.45f);
const Color4 kOnset(0.1f, 0.15f, 0.35f, 0.8f);
const Color4 kBeatLine(0.0f, 0.0f, 0.0f, 0.1f);
const Color4 kBarLine(0.0f, 0.0f, 0.0f, 0.22f);
const Color4 kSection(0.05f, 0.45f, 0.1f, 0.9f);
const Color4 kNote(0.2f, 0.2f, 0.2f, 1.0f);

// A jump lands a few milliseconds off its target (the clock follows the
// song): a mark closer than this counts as where we are.
constexpr int kHere = 20;

// Loudness shown from this level (dB full scale) up to 0.
constexpr float kFloorDb = -60.0f;

std::string seconds(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", ms / 1000.0);
    return buf;
}

template <class Times>
std::optional<int> after(const Times& times, int now) {
    // Takes the first match as the nearest, so the times must be in ascending order.
    for (double t : times)
        if (t > now + kHere) return static_cast<int>(std::lround(t));
    return std::nullopt;
}

template <class Times>
std::optional<int> before(const Times& times, int now) {
    std::optional<int> found;
    // The last match wins, which also needs ascending times. With now = 5000, marks at 4000 and
    // 4990 give 4000, since 4990 is not below 4980.
    for (double t : times)
        if (t < now - kHere) found = static_cast<int>(std::lround(t));
    return found;
}

std::vector<double> sectionTimes(const musicanalysis::MusicAnalysis& a) {
    std::vector<double> v;
    for (const auto& s : a.sections) v.push_back(s.ms);
    return v;
}

std::vector<double> onsetTimes(const musicanalysis::MusicAnalysis& a) {
    std::vector<double> v;
    for (const auto& o : a.onsets) v.push_back(o.ms);
    return v;
}

} // namespace

TimelineMusicStrip& TimelineMusicStrip::instance() { return GUIContext::current().musicStrip(); }

TimelineMusicStrip::~TimelineMusicStrip() {
    // Set before the join so that the analysis, which was given this flag's address, can stop
    // early. The join is needed because the worker uses members of this object.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void TimelineMusicStrip::start(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Later calls do nothing, even with another path. Assigning a new thread to worker_ while it
    // is still joinable would end the program.
    if (started_) return;
    started_ = true;
    const auto slash = path.find_last_of('/');
    songName_ = slash == std::string::npos ? path : path.substr(slash + 1);
    worker_ = std::thread([this, path] {
        platform::lowerThisThreadPriority();
        // Filled without the lock; only the handover below takes it, so drawing does not wait for
        // the analysis.
        auto result = std::make_unique<musicanalysis::MusicAnalysis>();
        std::string error;
        const bool ok = musicanalysis::analyseSong(path, {}, *result, error, &cancel_);
        std::lock_guard<std::mutex> done(mutex_);
        if (ok) result_ = std::move(result);
        else error_ = error;
        // Set on failure too: result_ then stays null, and status reports error_.
        done_ = true;
    });
}

const musicanalysis::MusicAnalysis* TimelineMusicStrip::analysis() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Written once by the worker before done_ is set, then only read.
    return done_ ? result_.get() : nullptr;
}

std::string TimelineMusicStrip::status() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) return "";
    if (!done_) return "music: analysing " + songName_ + "...";
    if (!result_) return "music: " + songName_ + ": " + error_;
    return "";
}

std::optional<int> TimelineMusicStrip::sectionAfter(int now) {
    const auto* a = analysis();
    return a ? after(sectionTimes(*a), now) : std::nullopt;
}
std::optional<int> TimelineMusicStrip::sectionBefore(int now) {
    const auto* a = analysis();
    return a ? before(sectionTimes(*a), now) : std::nullopt;
}
std::optional<int> TimelineMusicStrip::onsetAfter(int now) {
    const auto* a = analysis();
    return a ? after(onsetTimes(*a), now) : std::nullopt;
}
std::optional<int> TimelineMusicStrip::onsetBefore(int now) {
    const auto* a = analysis();
    return a ? before(onsetTimes(*a), now) : std::nullopt;
}

void TimelineMusicStrip::draw(int y, int h, int gridTop, int now, int W) {
    // The beat grid of the script's clock: faint lines, every fourth darker.
    if (const auto grid = scriptBeatGrid(); grid && grid->beatMs >= 50.0) {
        // Half the width plus one column on each side, at 100 ms per pixel. The lower limit on
        // beatMs keeps the division below defined and the number of lines bounded.
        const double first = now - (W / 2 + 1) * 100.0, last = now + (W / 2 + 1) * 100.0;
        // k counts beats from the grid's offset. With first = 1300, offset 200 and 500 ms beats,
        // ceil(2.2) = 3 starts at 1700. Each time is computed from k, so no rounding error builds
        // up.
        for (double k = std::ceil((first - grid->offsetMs) / grid->beatMs); grid->offsetMs + k * grid->beatMs <= last; ++k) {
            const int x = timelineX(static_cast<int>(std::lround(grid->offsetMs + k * grid->beatMs)), now, W);
            const bool bar = std::fmod(std::abs(k), 4.0) == 0.0;
            drawLine(x, gridTop, x, y + h, bar ? kBarLine : kBeatLine);
        }
    }
    const musicanalysis::MusicAnalysis* a = analysis();
    if (!a) {
        drawText(W / 2 + 8, y + 4, status(), kTextPlain);
        return;
    }
    // Loudness: for every pixel column (100 ms) the loudest 50 ms step in it.
    const auto& env = a->envelopeDb;
    const double step = a->envelopeStepMs;
    for (int x = 0; x < W; ++x) {
        const double t0 = now + (x - W / 2) * 100.0;
        if (t0 + 100.0 <= 0.0 || t0 >= a->durationMs) continue;
        // Lies below kFloorDb, so a column without any envelope step draws nothing.
        float db = -200.0f;
        // Starts at the step that contains t0: with 50 ms steps and t0 = 1230, steps 24, 25 and 26
        // are compared.
        for (long i = std::max(0L, std::lround(std::floor(t0 / step))); i < static_cast<long>(env.size()) && i * step < t0 + 100.0; ++i)
            db = std::max(db, env[static_cast<std::size_t>(i)]);
        // Maps -60 to 0 dB onto 0 to 1. At -45 dB the level is 0.25, and a band 54 pixels high
        // gets a bar of 0.25 * 40 = 10 pixels.
        const float level = std::clamp((db - kFloorDb) / -kFloorDb, 0.0f, 1.0f);
        const int v = static_cast<int>(level * static_cast<float>(h - 14));
        if (v > 0) fillRect(x, y + h - v, 1, v, kEnvelope);
    }
    // Onsets: a tick from the band's top, longer for stronger attacks.
    const double left = now - (W / 2 + 1) * 100.0, right = now + (W / 2 + 1) * 100.0;
    for (const auto& o : a->onsets) {
        if (o.ms < left || o.ms > right) continue;
        const int x = timelineX(static_cast<int>(std::lround(o.ms)), now, W);
        drawLine(x, y, x, y + 4 + static_cast<int>(8.0f * o.strength), kOnset);
    }
    // Section boundaries: a mark across the window, numbered, with its time.
    int number = 1;
    std::optional<double> next;
    for (const auto& s : a->sections) {
        // Counted before use, so the first boundary is labelled section 2; the stretch before it
        // is section 1. Boundaries off screen are counted too, which keeps the numbers stable
        // while scrolling.
        ++number;
        // Comes before the visibility test so that the note below can name a boundary that is
        // still off screen.
        if (!next && s.ms > now + kHere) next = s.ms;
        if (s.ms < left || s.ms > right) continue;
        const int x = timelineX(static_cast<int>(std::lround(s.ms)), now, W);
        drawLine(x, gridTop, x, y + h, kSection);
        drawLine(x + 1, y, x + 1, y + h, kSection);
        drawTextColoured(x + 4, y + 14, "section " + std::to_string(number) + " " + seconds(s.ms), kSection, kTextPlain);
    }
    std::string note = next ? "next section in " + seconds(*next - now) : "no section ahead";
    if (a->hasTempo) {
        char tempo[48];
        std::snprintf(tempo, sizeof tempo, "   song: %.2f BPM", a->bpm);
        note += tempo;
    }
    drawTextColoured(W / 2 + 8, y + h - 14, note, kNote, kTextPlain);
}

} // namespace demogui
