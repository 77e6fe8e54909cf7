// Fuzzes the spline file reader with arbitrary text, then exercises the
// spline it produced: evaluation of every type, the writer, and edits that
// follow split-partner links.
#include "demomath/Spline.h"
#include "script/SplineManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Spline spline;
    SplineManager::parseSpline(text, spline);

    const int first = spline.firstTime();
    const int last = spline.lastTime();
    const int probes[] = {first, last, first / 2 + last / 2, first - 1, last + 1, 0, INT32_MIN, INT32_MAX};
    for (unsigned type = 0; type <= 6; ++type) {
        spline.setType(type);
        for (int t : probes) (void)spline.evaluate(t);
    }

    // What the reader produced must survive a write and a re-read.
    Spline again;
    SplineManager::parseSpline(SplineManager::formatSpline(spline), again);
    if (again.pointCount() != spline.pointCount()) __builtin_trap();

    // Edits through whatever links the file left behind.
    const int n = spline.pointCount();
    spline.setPointTime(n / 2, last);
    spline.splitPoint(n / 3);
    spline.unsplitPoint(n / 2);
    spline.removePoint(n - 1);
    spline.shiftTimes(-first);
    spline.moveStartTo(INT32_MAX);
    return 0;
}
