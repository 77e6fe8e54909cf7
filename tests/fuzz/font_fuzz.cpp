// Fuzzes the BMFont text reader with arbitrary bytes, then measures and lays
// out text made of the same bytes with the font it produced.
#include "FuzzLog.h"
#include "render/FontManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logIntoMemory();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto font = FontManager::readDescription("fuzz", "fuzz.png", text);

    // Every glyph that was kept has a finite texture rectangle.
    for (int id = -128; id < 128; ++id) {
        const Glyph* g = font->glyph(id);
        if (g && !(std::isfinite(g->uLeft) && std::isfinite(g->uRight) && std::isfinite(g->vTop) &&
                   std::isfinite(g->vBottom)))
            __builtin_trap();
    }
    const std::string sample = text.substr(0, 64);
    for (const float scale : {1.0f, 0.5f}) {
        font->setScale(scale);
        (void)font->textWidth(sample);
        (void)font->lineHeight();
        for (unsigned flags : {0x0au, 0x24u, 0x50u}) (void)font->layout(10.0f, 20.0f, sample, 2.0f, flags);
    }
    return 0;
}
