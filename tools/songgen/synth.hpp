// The soundtrack's synthesizer: renders the whole song, deterministically,
// into interleaved stereo floats at 44.1 kHz. data/ART.md describes the piece
// (tempo, sections and their times) for the scenes and the script, which
// follow it; the numbers below are the same.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace song {

constexpr int kSampleRate = 44100;
constexpr double kBpm = 72.0;                    // steady, 4/4
constexpr double kBeatSeconds = 60.0 / kBpm;     // 0.8333 s
constexpr double kBarSeconds = 4.0 * kBeatSeconds; // 3.3333 s
constexpr double kLengthSeconds = 228.0;         // file length, silent tail included

// Section starts in bars (bar 0 at 0 ms); see data/ART.md for milliseconds.
constexpr int kBarNight1 = 6;    //  20 000 ms: first stanza, bell arpeggio enters
constexpr int kBarNight2 = 22;   //  73 333 ms: sub bass enters
constexpr int kBarLift = 39;     // 130 000 ms: second stanza, soft kick enters
constexpr int kBarSunrise = 57;  // 190 000 ms: major harmony, filters open
constexpr double kFadeStart = 213.0; // seconds: master fade begins
constexpr double kFadeEnd = 225.0;   // seconds: silence from here on

// Renders the song: kLengthSeconds × kSampleRate frames, L/R interleaved,
// peak below -1 dBFS. seed 0 is the production's song; any other seed
// varies the random choices (which bell tones sound, their timing and
// velocity, pad phases, the air noise) over the same form. stage, when
// given, is called with the name of each part as it begins ("pads",
// "bells", ...; about ten, none longer than a few seconds), so a caller can
// show that a long render is moving.
std::vector<float> render(std::uint64_t seed = 0, const std::function<void(const char*)>& stage = {});

} // namespace song
