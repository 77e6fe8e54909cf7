#pragma once
// Totems of the Still scene: columns of translucent camera-facing quads
// standing on a circle around the origin, and rain totems, textured quads
// over the upper hemisphere that fade in one by one during the scene.
#include "demomath/Color.h"
#include "demomath/Vector3.h"
#include "scenes/SceneParams.h"

#include <vector>

namespace scenes {

struct TotemItem {
    demomath::Vector3 centre;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float alpha = 0.0f;
    bool hidden = false;            // totems skip hidden items; rain totems ignore it
    float start = 0.0f, end = 0.0f; // rain totems: fade-in window in relative scene time
    float texCoords[4][2] = {};     // (u,v), (u+0.1,v), (u+0.1,v+0.05), (u,v+0.05)
    demomath::Color3 colour;

    void setTexCoords(float u, float v);
};

struct Totem {
    std::vector<TotemItem> items;

    // Builds the totem from the parameters of namespace still, drawing random
    // numbers in the documented order (scene init, once per totem).
    void build(const StillParams& params);
    // Alpha scale of an item on stacking level L: k = min(L/10, 1), and k^0.2
    // while k <= 0.2 (0 at level 0, about 0.63 at level 1, 0.72 at level 2);
    // L/10 up to level 10, 1 above.
    static float levelFade(int level);
};

// One rain totem item from the parameters of namespace still.
TotemItem createRainTotem(const StillParams& params);

// Fade of a rain totem at relative scene time t: -1 when it is not drawn,
// otherwise its alpha factor in (0.001, 1].
float rainTotemFade(const TotemItem& item, float t);

} // namespace scenes
