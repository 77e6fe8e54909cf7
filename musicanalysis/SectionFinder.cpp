#include "musicanalysis/SectionFinder.h"

#include <algorithm>
#include <cmath>

namespace musicanalysis {

std::vector<double> noveltyCurve(const std::vector<std::vector<double>>& features, int window) {
    const std::size_t n = features.size();
    std::vector<double> novelty(n, 0.0);
    if (n < 2 || window < 1) return novelty;
    const std::size_t dims = features.front().size();
    const std::size_t w = static_cast<std::size_t>(window);
    const std::size_t least = std::max<std::size_t>(1, w / 2);
    // Per feature: the change of its mean across every block start.
    std::vector<std::vector<double>> change(dims, std::vector<double>(n, 0.0));
    std::vector<double> spread(dims, 0.0);
    for (std::size_t f = 0; f < dims; ++f) {
        double mean = 0.0;
        for (const auto& row : features) mean += row[f];
        mean /= static_cast<double>(n);
        for (const auto& row : features) spread[f] += (row[f] - mean) * (row[f] - mean);
        spread[f] = std::sqrt(spread[f] / static_cast<double>(n));
        for (std::size_t i = least; i + least <= n; ++i) {
            const std::size_t a0 = i >= w ? i - w : 0, b1 = std::min(n, i + w);
            double before = 0.0, after = 0.0;
            for (std::size_t k = a0; k < i; ++k) before += features[k][f];
            for (std::size_t k = i; k < b1; ++k) after += features[k][f];
            change[f][i] = after / static_cast<double>(b1 - i) - before / static_cast<double>(i - a0);
        }
    }
    // Each feature's change in units of how much it changes anywhere (the
    // median over the song: the music's own restlessness), so that loudness,
    // brightness and density weigh alike and a steady song's small
    // fluctuations stay small. A floor of a tenth of the feature's spread
    // keeps a perfectly steady feature from magnifying rounding noise.
    for (std::size_t f = 0; f < dims; ++f) {
        std::vector<double> magnitudes;
        for (std::size_t i = least; i + least <= n; ++i) magnitudes.push_back(std::abs(change[f][i]));
        if (magnitudes.empty()) continue;
        std::nth_element(magnitudes.begin(), magnitudes.begin() + static_cast<long>(magnitudes.size() / 2), magnitudes.end());
        const double scale = magnitudes[magnitudes.size() / 2] + 0.1 * spread[f];
        if (scale <= 1e-9) continue; // a feature that never changes says nothing
        for (std::size_t i = 0; i < n; ++i) {
            const double z = change[f][i] / scale;
            novelty[i] += z * z;
        }
    }
    for (double& v : novelty) v = std::sqrt(v);
    return novelty;
}

std::vector<SectionBoundary> findSections(const std::vector<double>& blockStarts,
                                          const std::vector<std::vector<double>>& features,
                                          const SectionSettings& settings) {
    std::vector<SectionBoundary> out;
    const std::vector<double> novelty = noveltyCurve(features, settings.window);
    const std::size_t n = novelty.size();
    const std::size_t w = static_cast<std::size_t>(std::max(1, settings.window));
    for (std::size_t i = 1; i < n; ++i) {
        if (novelty[i] < settings.threshold) continue;
        bool peak = true;
        for (std::size_t k = i >= w ? i - w : 0; k < std::min(n, i + w + 1) && peak; ++k)
            if (k != i && (novelty[k] > novelty[i] || (novelty[k] == novelty[i] && k < i))) peak = false;
        if (!peak) continue;
        // A change that builds over a few blocks (a bass swelling in) peaks
        // in its middle; the section starts where it began: the earliest
        // block just before the peak that already reaches nine tenths of it.
        // (A sudden change falls off by 1/window per block, so it stays.)
        std::size_t start = i;
        while (start > 1 && i - start < w / 2 && novelty[start - 1] >= 0.9 * novelty[i]) --start;
        out.push_back({blockStarts[start], static_cast<float>(novelty[i])});
    }
    return out;
}

} // namespace musicanalysis
