#pragma once
// The kinds of production the engine plays. The numbers are the ones the
// productions have always used for themselves (log lines and tests compare
// them), so they stay fixed.
namespace base {

enum class ProductionType : int {
    Timeline = 1,   // scenes placed on a timeline, with the developer GUI
    PoetryDisk = 3, // poems over a jukebox of songs
};

constexpr int toInt(ProductionType type) { return static_cast<int>(type); }

} // namespace base
