#pragma once
// How one word of a poem is drawn. The script's poem block sets z, alpha and
// colour per word; a word without a stored style uses these defaults.
#include "demomath/Color.h"

namespace poemdisk {

struct WordStyle {
    // Horizontal scale of the top edge of each glyph (a slant); nothing in the
    // script sets it.
    float scale = 1.0f;
    float z = 0.0f;
    float alpha = 1.0f;
    demomath::Color3 color{1.0f, 1.0f, 1.0f};
};

} // namespace poemdisk
