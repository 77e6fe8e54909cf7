#pragma once
// Section boundaries from a novelty curve: the music is cut into blocks
// (one per beat when there is a beat), each described by a few numbers
// (loudness, brightness, density of onsets, bass and air); at every block
// start the mean of the blocks just before is compared with the mean of
// those just after, each feature's change measured in how much it changes
// anywhere in the song. Where that distance
// peaks above a threshold the music changes character: a boundary.
// Pure functions of their inputs.
#include "musicanalysis/MusicAnalysis.h"

#include <vector>

namespace musicanalysis {

struct SectionSettings {
    int window = 8;          // blocks compared on each side (8 beats: two bars of 4/4)
    double threshold = 8.5;  // novelty a boundary must reach (in the features' typical changes)
};

// features[i] describes the block that starts at blockStarts[i]; every row
// has the same number of features. The novelty at each block start
// (0 where the window does not fit).
std::vector<double> noveltyCurve(const std::vector<std::vector<double>>& features, int window);

// Boundaries: block starts whose novelty is the largest within a window on
// both sides and reaches the threshold.
std::vector<SectionBoundary> findSections(const std::vector<double>& blockStarts,
                                          const std::vector<std::vector<double>>& features,
                                          const SectionSettings& settings = {});

} // namespace musicanalysis
