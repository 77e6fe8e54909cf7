#pragma once
// How much of the picture's cost a real-time run may trade for frame rate,
// set by the script's democonfig `quality` and the start-up dialog:
//   full - everything as authored (what a capture always draws);
//   half - the post-processing stack at half resolution each way;
//   low  - half, and no multisampling;
//   auto - starts at full and steps down while the measured frame time is
//          over the frame budget (app/QualityGovernor).
#include <string>
#include <string_view>

namespace base {

enum class Quality { Full, Half, Low, Auto };

// The four settings in the dialog's order, and their script words.
inline constexpr Quality kQualities[] = {Quality::Full, Quality::Half, Quality::Low, Quality::Auto};
const char* qualityName(Quality q);
// The word ("full", "half", "low", "auto"); false for any other.
bool parseQuality(std::string_view word, Quality& out);
// What a setting switches off: the post passes' resolution and multisampling.
inline bool halvesPostPasses(Quality q) { return q == Quality::Half || q == Quality::Low; }
inline bool dropsMultisampling(Quality q) { return q == Quality::Low; }

// The script's choice (democonfig `quality`), the dialog's preselection;
// full until a script sets it.
Quality& scriptQuality();

} // namespace base
