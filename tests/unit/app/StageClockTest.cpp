// The frame figures the benchmark reads: nearest-rank percentiles, and the
// stage line that separates a stage's own work from its loading-bar frames.
#include "base/Logger.h"
#include "base/StageClock.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

TEST(StageClock, PercentileIsNearestRank) {
    struct Case {
        std::vector<double> values;
        double fraction, expected;
    };
    std::vector<double> twenty;
    for (int i = 20; i >= 1; --i) twenty.push_back(i); // unsorted on purpose
    const Case cases[] = {
        {{}, 0.5, 0.0},         {{7}, 0.95, 7.0},   {{5, 1, 4, 2, 3}, 0.5, 3.0},
        {{1, 2, 3, 4}, 0.5, 2.0}, {twenty, 0.95, 19.0}, {twenty, 1.0, 20.0}, {twenty, 0.0, 1.0},
    };
    for (const Case& c : cases) EXPECT_EQ(stageclock::percentile(c.values, c.fraction), c.expected);
}

TEST(StageClock, StageLineCountsOnlyTheBarTimeDrawnDuringIt) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    stageclock::addLoadingBar(300.0); // before the stage: not part of it
    const double start = stageclock::beginStage();
    stageclock::addLoadingBar(40.0);
    stageclock::addLoadingBar(60.0);
    stageclock::logStage("decoding", start);
    EXPECT_EQ(stageclock::loadingBarFrames(), 3);
    const std::string line = out.str().substr(24);
    EXPECT_EQ(line.rfind("timing: decoding took ", 0), 0u) << line;
    EXPECT_NE(line.find(" ms, loading-bar frames 100 ms\n"), std::string::npos) << line;
    Logger::instance().setStream(nullptr);
}
