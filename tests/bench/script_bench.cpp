// Script reading speed: lines per second on a large generated script, and
// the time to read the production's own script (it must stay far below one
// 16 ms frame, since F1 re-reads it while the demo runs).
//
//   script_bench [path/to/data/script.txt]   (default: data/script.txt)
//
// Prints medians over several runs.
#include "base/Logger.h"
#include "democore/ScriptBlocks.h"
#include "script/ScriptLoader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A reader with the block readers the timeline production gives it.
ScriptLoader timelineLoader() {
    ScriptLoader loader;
    democore::addTimelineBlockReaders(loader);
    return loader;
}

class NullTarget : public ScriptTarget {
public:
    base::ProductionType productionType() const override { return base::ProductionType::Timeline; }
    void addTimelineEntry(const std::string&, int, int, int) override { ++entries; }
    void setEndTime(int) override {}
    long entries = 0;
};

// A script of roughly `lines` lines mixing every kind of block the way a
// production script does: mostly namespace entries, then sync and resources.
std::string generate(int lines, int& actual) {
    std::ostringstream s;
    actual = 0;
    auto line = [&](const std::string& text) {
        s << text << "\n";
        ++actual;
    };
    int block = 0;
    while (actual < lines) {
        const std::string n = std::to_string(block++);
        line("# block " + n);
        line("namespace scene" + n);
        line("{");
        for (int i = 0; i < 40; ++i) {
            const std::string k = std::to_string(i);
            switch (i % 8) {
            case 0: line("\tfloat speed" + k + " = 0.125"); break;
            case 1: line("\tint count" + k + " = 1400"); break;
            case 2: line("\trange span" + k + " = 0.4 6.0"); break;
            case 3: line("\tvector3 pos" + k + " = 1 2.5 -3"); break;
            case 4: line("\tcolor4 tint" + k + " = 0.1 0.14 0.3 1.0"); break;
            case 5: line("\tstring name" + k + " = ground texture png"); break;
            case 6: line("\tbool on" + k + " = true"); break;
            default: line("\tblendmode mode" + k + " = gl_one_minus_src_alpha"); break;
            }
        }
        line("}");
        line("event e" + n);
        line("{");
        line("\ttime = " + std::to_string(block * 1000));
        line("\tlength = 5000");
        line("}");
        line("trigger t" + n);
        line("{");
        for (int i = 0; i < 8; ++i) line("\t" + std::to_string(i * 500) + " 250 0.5");
        line("}");
        line("texture tex" + n + ".png");
        line("{");
        line("\twrap = clamp");
        line("\tmipmap = true");
        line("}");
    }
    return s.str();
}

template <class F>
double medianMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    Logger::instance().setStream(nullptr);
    NullTarget target;

    int lines = 0;
    const std::string big = generate(200000, lines);
    const double bigMs = medianMs(7, [&] { timelineLoader().loadText(big, "generated", target); });
    std::printf("generated script: %d lines, %.1f KiB, median %.2f ms per read, %.0f lines/s\n", lines,
                big.size() / 1024.0, bigMs, lines / (bigMs / 1000.0));

    const std::string path = argc > 1 ? argv[1] : "data/script.txt";
    if (!std::ifstream(path)) {
        std::printf("%s: cannot open (pass the production script's path)\n", path.c_str());
        return 1;
    }
    const double ownMs = medianMs(51, [&] { timelineLoader().load(path, target); });
    std::printf("%s: median %.3f ms per read (frame budget 16 ms)\n", path.c_str(), ownMs);
    return 0;
}
