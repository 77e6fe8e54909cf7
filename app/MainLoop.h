#pragma once
// One pass of the main loop, shared by the entry points of both production
// types: the frame order is the same whichever production it drives.
#include <functional>
#include <vector>

class Capture;
class DemoSystem;
namespace democore {
class DemoContext;
}

// Wall time of each part of a frame (ms), kept for the figures a normal run
// logs at exit: update = clock, sync, input and scene steps; draw = the GL
// calls as issued; swap = presenting, where a software rasteriser finishes.
struct FrameTimes {
    std::vector<double> total, update, draw, swap;
};

// Runs one frame; returns false when the loop must end after it (the frame
// is completed either way). exitCode is set when the window system asked to
// quit. An offline capture reads the finished picture back before it is
// presented; so does beforePresent, when given (page pictures of tests).
bool runFrame(DemoSystem& sys, democore::DemoContext& production, int& exitCode, Capture* capture = nullptr,
              const std::function<void()>& beforePresent = {}, FrameTimes* times = nullptr);
