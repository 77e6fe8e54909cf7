#pragma once
// The analysis written out: as blocks of the production script (a bpm
// block, trigger lists, comments) ready to paste into data/script.txt, or
// as JSON for tools. Pure functions of the analysis.
#include "musicanalysis/MusicAnalysis.h"

#include <string>

namespace musicanalysis {

struct ReportOptions {
    std::string songName;  // shown in the first comment
    bool beats = false;    // trigger list "beats"
    bool onsets = false;   // trigger list "onsets" (power = the onset's strength)
    bool bars = false;     // trigger list "bars" (the first beat of every bar)
    int pulseMs = 200;     // length of the beat, bar and onset pulses
};

// The first line of every script text, so that --write knows its own files.
constexpr const char* kReportHeader = "# velmora-music: ";

std::string scriptText(const MusicAnalysis& analysis, const ReportOptions& options);
std::string jsonText(const MusicAnalysis& analysis, const ReportOptions& options);

} // namespace musicanalysis
