#pragma once
// Notices frames that take far longer than a frame should: a shader with an
// endless (or data-dependent, very long) loop makes the software renderer
// take a minute per frame, and a GPU reset its context. The frame loop
// reports every finished frame; a frame over the limit leaves one log line,
// and the live reload uses the limit to judge a reloaded shader's first
// frame.
//
// The limit defaults to kDefaultLimitMs and is set with `--watchdog SECONDS`.
#include <string>
#include <vector>

class FrameWatchdog {
public:
    static constexpr double kDefaultLimitMs = 3000.0;

    double limitMs() const { return limitMs_; }
    void setLimitMs(double ms) { limitMs_ = ms; }

    // A frame took ms of wall time; true (logged) when that is over the limit.
    bool frameDone(double ms);
    // Slow frames seen so far.
    int slowFrames() const { return slowFrames_; }

    // "4.2 s": a duration as the watchdog's lines write it.
    static std::string seconds(double ms);

private:
    double limitMs_ = kDefaultLimitMs;
    int slowFrames_ = 0;
};

// The process's watchdog (the frame loop and the live reload share it).
FrameWatchdog& frameWatchdog();

// Takes "--watchdog SECONDS" (a number above 0 up to a day, fractions
// allowed) out of a command line and sets limitMs to it (the last one given
// wins); false with the reason in error for a missing or bad value. Other
// arguments are left for their parser; limitMs is left alone when there is
// no --watchdog.
bool takeWatchdogOption(std::vector<std::string>& args, double& limitMs, std::string& error);
