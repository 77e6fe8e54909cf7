/*
 * Rolls the quads of the Still scene's totems and computes how strongly each one shows.
 * Totem::build refills one column at a time, taking each item's alpha partly from levelFade.
 * createRainTotem makes a single item with its own time window, which rainTotemFade later turns
 * into an alpha factor. Both builders draw from a random sequence, so adding, removing or moving a
 * draw changes every value rolled after it.
 */
#include "scenes/Totem.h"

#include "demomath/Random.h"
#include "scenes/SceneUtil.h"

#include <algorithm>
#include <cmath>

namespace scenes {

void TotemItem::setTexCoords(float u, float v) {
    const float t[4][2] = {{u, v}, {u + 0.1f, v}, {u + 0.1f, v + 0.05f}, {u, v + 0.05f}};
    std::copy(&t[0][0], &t[0][0] + 8, &texCoords[0][0]);
}

// The curve is not monotonic: level 2 gives about 0.72, but level 3 leaves the power branch and
// gives 0.3.
float Totem::levelFade(int level) {
    float k = std::min(static_cast<float>(level) / 10.0f, 1.0f);
    if (k <= 0.2f) k = std::pow(k, 0.2f);
    // pow of a negative level (negative spreads) has no real value; such
    // items are simply invisible instead of carrying NaN into the colour.
    return std::isnan(k) ? 0.0f : k;
}

void Totem::build(const StillParams& params) {
    items.clear();
    const int n = static_cast<int>(params.totemItemCount().random());
    const float r = params.totemRadius().random();
    const float a = 2.0f * kScenePi * demomath::randomUnit();
    const demomath::Vector3 base = demomath::Vector3(std::sin(a), 0.0f, std::cos(a)) * r;
    const float height = params.totemIndividualHeight().random();
    for (int i = 0; i < n; ++i) {
        TotemItem item;
        const float c = params.totemColor().random();
        item.colour = demomath::Color3(c, c, c);
        item.halfWidth = params.totemItemWidth();
        item.halfHeight = params.totemItemHeight();
        const float x = params.totemItemSpreadX().random();
        const float y = params.totemItemSpreadY().random();
        const float z = params.totemIndividualHeightSpread().random();
        // The cast truncates toward zero: z 0.5, y 0.5 and height 22 give 5.5, so level 5.
        const int level = static_cast<int>(z * (y * height));
        item.alpha = params.totemFade().random() * levelFade(level);
        item.centre = base + demomath::Vector3(x * item.halfWidth, static_cast<float>(level) * item.halfHeight, 0.0f);
        // Two statements fix the order of the draws; as call arguments their evaluation order
        // would be unspecified.
        const float u = demomath::randomUnit();
        const float v = demomath::randomUnit();
        item.setTexCoords(u, v);
        item.hidden = demomath::randomChance(0.5f);
        items.push_back(item);
    }
}

TotemItem createRainTotem(const StillParams& params) {
    TotemItem item;
    const float c = params.totemColor().random();
    item.colour = demomath::Color3(c, c, c);
    item.alpha = params.totemFade().random();
    item.halfWidth = params.totemItemWidth();
    item.halfHeight = params.totemItemHeight();
    const float d = params.rainTotemDistance().random();
    item.centre = demomath::randomOnSphere(1.0f) * d;
    // Mirrors points below the ground plane upwards.
    item.centre.y = std::fabs(item.centre.y);
    item.start = params.rainTotemStart().random();
    item.end = item.start + params.rainTotemDuration().random();
    const float u = demomath::randomUnit();
    const float v = demomath::randomUnit();
    item.setTexCoords(u, v);
    item.hidden = demomath::randomChance(0.5f); // drawn for the sequence; rain ignores it
    return item;
}

// A window from 2 to 4 gives 0.5 at t = 3. A zero-length window is caught by the two tests, so the
// division is not reached.
float rainTotemFade(const TotemItem& item, float t) {
    if (t <= item.start) return -1.0f;
    if (t >= item.end) return 1.0f;
    const float p = (t - item.start) / (item.end - item.start);
    return p > 0.001f ? p : -1.0f;
}

} // namespace scenes
