// libFuzzer target for the live reload's decisions: the first line of the
// input is a saved path (relative to data/), classified as the watcher
// would; the rest is a saved script, judged as the reload judges it before
// taking it over.
//   live_reload_fuzz -max_total_time=600 corpus/ tests/fuzz/seeds/live_reload
// Checked on every input: a change has a name exactly when it means
// something, and the name stays inside its folder; the judgement is "" or
// "line N: ..."; a byte-order mark in front of the script changes nothing
// (and reading the script twice gives the same judgement).
#include "FuzzLog.h"
#include "app/LiveReload.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logIntoMemory();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    const std::string path = input.substr(0, end);
    const std::string script = end == std::string::npos ? std::string() : input.substr(end + 1);

    const LiveChange change = classifyChange(path, "script.txt");
    if ((change.kind == LiveChange::Kind::None) != change.name.empty()) __builtin_trap();
    // The name is put after its folder of data/ to be read again: one file in it.
    if (change.name.find('/') != std::string::npos || change.name == "..") __builtin_trap();

    const std::string problem = scriptTextProblem(script, "script.txt", base::ProductionType::Timeline);
    if (!problem.empty() && problem.compare(0, 5, "line ") != 0) __builtin_trap();
    // Only the first mark is one: a second is the script's own text.
    const std::string mark = "\xEF\xBB\xBF";
    if (script.compare(0, mark.size(), mark) != 0 &&
        scriptTextProblem(mark + script, "script.txt", base::ProductionType::Timeline) != problem)
        __builtin_trap();
    return 0;
}
