// libFuzzer target for poem files: the same bytes read as a poetry-disk poem
// (every line kept) and as the Still scene's poem, then laid out on its
// schedule and probed at a few times.
//   poem_fuzz -max_total_time=600 corpus/ data
#include "FuzzLog.h"
#include "poemdisk/Poem.h"
#include "scenes/PoemOverlay.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logIntoMemory();
    const std::string text(reinterpret_cast<const char*>(data), size);

    poemdisk::Poem poem;
    poem.setText(text);
    // Every line break ends a line: one more line than breaks.
    std::size_t breaks = 0;
    for (char c : text) breaks += c == '\n';
    if (poem.lines.size() != breaks + 1) __builtin_trap();

    const auto texts = scenes::PoemOverlay::readPoemText(text, "fuzz");
    const scenes::PoemOverlay overlay(texts);
    if (overlay.lines().size() != static_cast<std::size_t>(scenes::PoemOverlay::kLineCount)) __builtin_trap();
    for (const scenes::PoemLine& line : overlay.lines())
        for (int t : {line.start, line.end, (line.start + line.end) / 2, -1, 1 << 30})
            if (scenes::PoemOverlay::lineAlpha(line, t) > 1.0f) __builtin_trap();
    return 0;
}
