#pragma once
// The song in the timeline view: its loudness envelope and onsets in a band
// under the timeline's strips, the beat grid of the script's beat clock as
// faint lines across the window, and the section boundaries as labelled
// marks, with the time to the next one. The song is analysed once, on a
// worker thread of low priority started with the GUI in developer mode, so
// the production's start never waits for it; until it is done the band says
// so. Owned by the production's GUIContext (the developer keys jump between
// its sections and onsets with or without the GUI shown); the worker is
// stopped and joined when the context ends.
#include "musicanalysis/MusicAnalysis.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace demogui {

class TimelineMusicStrip {
public:
    static TimelineMusicStrip& instance();
    TimelineMusicStrip() = default;
    TimelineMusicStrip(const TimelineMusicStrip&) = delete;
    TimelineMusicStrip& operator=(const TimelineMusicStrip&) = delete;
    ~TimelineMusicStrip();

    // Starts analysing the song at path (once; later calls do nothing).
    void start(const std::string& path);
    // The finished analysis, or nullptr while it runs, after it failed, or
    // before start.
    const musicanalysis::MusicAnalysis* analysis();
    // "analysing <song>...", "<song>: <reason>", or empty when done.
    std::string status();

    // The band: x from 0 to screenWidth, from y with height h; the grid and
    // the section marks from gridTop to y + h. now at the centre.
    void draw(int y, int h, int gridTop, int now, int screenWidth);

    // The nearest section boundary or onset after (next) or before (previous)
    // now by more than a frame's wobble; none when there is none or no analysis.
    std::optional<int> sectionAfter(int now);
    std::optional<int> sectionBefore(int now);
    std::optional<int> onsetAfter(int now);
    std::optional<int> onsetBefore(int now);

private:

    std::mutex mutex_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool started_ = false;
    bool done_ = false;
    std::string songName_;
    std::string error_;
    std::unique_ptr<musicanalysis::MusicAnalysis> result_;
};

} // namespace demogui
