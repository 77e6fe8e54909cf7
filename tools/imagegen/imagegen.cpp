// imagegen: draws every picture of data/graphics/ that is not a font atlas.
//
//   imagegen FONTDIR OUTDIR
//
// FONTDIR holds the DejaVu TrueType files (the logos set their words in
// DejaVu Sans ExtraLight). Every random choice comes from fixed seeds, so a
// rerun writes byte-identical files. The look follows data/ART.md: night
// blues, moonlight silver, a warm dawn accent.

#include "image_io.hpp"
#include "raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using raster::Canvas;
using raster::Rgb;
using raster::clamp01;
using raster::smoothstep;

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.0f * kPi;

// The production's palette (data/ART.md).
const Rgb kNightDeep = raster::hex(0x050a1c);
const Rgb kNight = raster::hex(0x0b1634);
const Rgb kMidnight = raster::hex(0x17285a);
const Rgb kTwilight = raster::hex(0x2c4a8c);
const Rgb kHaze = raster::hex(0x8fa7d6);
const Rgb kMoonlight = raster::hex(0xdfe8f5);
const Rgb kWhite = raster::hex(0xffffff);
const Rgb kDawn = raster::hex(0xf4b76e);

struct Context {
    std::string fontDir;
    std::string outDir;
    std::string path(const std::string& name) const { return outDir + "/" + name; }
    std::string font(const std::string& file) const { return fontDir + "/" + file; }
};

void save(const Context& ctx, const std::string& name, const Canvas& canvas, int channels) {
    content::writePng(ctx.path(name), canvas.toPicture(channels));
    std::cout << "imagegen: " << name << " " << canvas.width() << "x" << canvas.height() << "\n";
}

float circleSdf(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// A crescent: a disc minus a second, offset disc.
float crescentSdf(float x, float y, float cx, float cy, float r, float ox, float oy, float r2) {
    const float outer = circleSdf(x, y, cx, cy, r);
    const float cut = circleSdf(x, y, cx + ox, cy + oy, r2);
    return std::max(outer, -cut);
}

float segmentSdf(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float h = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - dx * h, py - dy * h) - halfWidth;
}

// --- textures used by the scenes and the post-processing -----------------------

// Tileable fractal noise: a grey luminance field in R, G and B and an
// independent field in A, both contrast-stretched around 0.5, with a little
// per-pixel grain on top. Shaders that want decorrelated channels sample the
// texture at different offsets.
void makeNoise(const Context& ctx, const std::string& name, std::uint64_t seed) {
    const int size = 256;
    std::array<std::vector<raster::TileNoise>, 2> fields;
    for (int c = 0; c < 2; ++c)
        for (int period = 4; period <= 64; period *= 2)
            fields[static_cast<std::size_t>(c)].emplace_back(
                period, seed * 1000 + static_cast<std::uint64_t>(c * 100 + period));
    content::Random grain(seed ^ 0xabcdefull);
    content::Picture pic(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size;
            const float v = (static_cast<float>(y) + 0.5f) / size;
            for (int c = 0; c < 2; ++c) {
                float n = raster::TileNoise::fractal(fields[static_cast<std::size_t>(c)], u, v,
                                                     0.6f);
                n = 0.5f + (n - 0.5f) * 2.2f + static_cast<float>(grain.unit() - 0.5) * 0.12f;
                const auto byte = static_cast<std::uint8_t>(std::lround(clamp01(n) * 255.0f));
                std::uint8_t* p = pic.at(x, y);
                if (c == 0) p[0] = p[1] = p[2] = byte;
                else p[3] = byte;
            }
        }
    content::writePng(ctx.path(name), pic);
    std::cout << "imagegen: " << name << " " << size << "x" << size << "\n";
}

// White noise: every channel of every pixel uniform and independent. The
// feedback effect samples it at random offsets to stir its picture.
void makeKohina(const Context& ctx, const std::string& name, std::uint64_t seed) {
    const int size = 256;
    content::Random rng(seed);
    content::Picture pic(size, size, 4);
    for (auto& b : pic.pixels) b = static_cast<std::uint8_t>(rng.next() >> 56);
    content::writePng(ctx.path(name), pic);
    std::cout << "imagegen: " << name << " " << size << "x" << size << "\n";
}

// The feed of the feedback effect: R and G a smooth, divergence-free flow
// (the curl of a sum of periodic waves; 0.5 is no motion), B a soft
// brightness, A opaque. Tileable.
void makeFlowTest(const Context& ctx) {
    const int size = 256;
    struct Wave { float kx, ky, phase, amp; };
    std::vector<Wave> waves;
    content::Random rng(7000);
    for (int i = 0; i < 9; ++i) {
        const int kx = static_cast<int>(rng.range(-4, 5)), ky = static_cast<int>(rng.range(-4, 5));
        if (kx == 0 && ky == 0) { --i; continue; }
        const float k = std::hypot(static_cast<float>(kx), static_cast<float>(ky));
        waves.push_back({static_cast<float>(kx), static_cast<float>(ky),
                         static_cast<float>(rng.range(0, kTau)), 1.0f / k});
    }
    std::vector<raster::TileNoise> light;
    for (int period = 4; period <= 32; period *= 2) light.emplace_back(period, 7100 + period);
    std::vector<float> field(static_cast<std::size_t>(size) * size * 2);
    float peak = 0.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size;
            const float v = (static_cast<float>(y) + 0.5f) / size;
            float fx = 0.0f, fy = 0.0f;
            for (const Wave& w : waves) {
                // P = amp·sin(2π(kx·u + ky·v) + phase); flow = (dP/dv, -dP/du).
                const float c = w.amp * kTau * std::cos(kTau * (w.kx * u + w.ky * v) + w.phase);
                fx += c * w.ky;
                fy -= c * w.kx;
            }
            const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 2;
            field[i] = fx;
            field[i + 1] = fy;
            peak = std::max(peak, std::hypot(fx, fy));
        }
    content::Picture pic(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size;
            const float v = (static_cast<float>(y) + 0.5f) / size;
            const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 2;
            const float b = raster::TileNoise::fractal(light, u, v, 0.55f);
            std::uint8_t* p = pic.at(x, y);
            p[0] = static_cast<std::uint8_t>(std::lround(clamp01(0.5f + 0.5f * field[i] / peak) * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(clamp01(0.5f + 0.5f * field[i + 1] / peak) * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(clamp01(0.5f + (b - 0.5f) * 2.0f) * 255));
            p[3] = 255;
        }
    content::writePng(ctx.path("flowtest.png"), pic);
    std::cout << "imagegen: flowtest.png " << size << "x" << size << "\n";
}

// A soft moon: limb-darkened disc with faint maria, a thin bright rim and a
// halo that fades out well inside the square. Drawn additively by the sky.
void makeMoon(const Context& ctx) {
    const int size = 256;
    const float c = size * 0.5f, r = 84.0f;
    std::vector<raster::TileNoise> maria, detail;
    for (int period = 3; period <= 12; period *= 2) maria.emplace_back(period, 8100 + period);
    for (int period = 16; period <= 64; period *= 2) detail.emplace_back(period, 8200 + period);
    Canvas canvas(size, size);
    canvas.paint([&](float x, float y, float out[4]) {
        const float d = std::hypot(x - c, y - c);
        // Halo: exponential falloff outside the disc, gone before the edge.
        const float halo = 0.32f * std::exp(-(d - r) / 16.0f) * smoothstep(c - 2.0f, c - 30.0f, d);
        if (d > r + 1.5f) {
            out[0] = kHaze.r; out[1] = kHaze.g; out[2] = kHaze.b;
            out[3] = d > r ? halo : 1.0f;
            return;
        }
        const float nx = (x - c) / r, ny = (y - c) / r;
        const float z = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
        const float limb = 0.84f + 0.16f * std::pow(z, 0.5f);
        const float m = raster::TileNoise::fractal(maria, nx * 0.35f + 0.5f, ny * 0.35f + 0.5f, 0.5f);
        const float dt = raster::TileNoise::fractal(detail, nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, 0.6f);
        const float shade = limb * (1.0f - 0.2f * smoothstep(0.5f, 0.72f, m)) * (0.93f + 0.12f * dt);
        const Rgb col = raster::mix(kHaze, kMoonlight, clamp01(shade));
        const float edge = clamp01(r + 0.5f - d);
        out[0] = col.r * std::min(1.0f, shade + 0.1f);
        out[1] = col.g * std::min(1.0f, shade + 0.1f);
        out[2] = col.b * std::min(1.0f, shade + 0.1f);
        out[3] = edge + (1.0f - edge) * halo;
    });
    save(ctx, "moon.png", canvas, 4);
}

// A soft round particle: Gaussian glow with a brighter core, fully
// transparent at the border so the sprite's square never shows.
void makeDrop(const Context& ctx) {
    const int size = 64;
    const float c = size * 0.5f;
    Canvas canvas(size, size);
    canvas.paint([&](float x, float y, float out[4]) {
        const float d = std::hypot(x - c, y - c);
        const float glow = std::exp(-d * d / (2.0f * 9.0f * 9.0f));
        const float core = std::exp(-d * d / (2.0f * 3.0f * 3.0f));
        out[0] = out[1] = out[2] = 1.0f;
        out[3] = clamp01(0.75f * glow + 0.25f * core) * smoothstep(c, c - 6.0f, d);
    });
    save(ctx, "drop1.png", canvas, 4);
}

// One square of the ground grid: faint lines on the tile's borders (half on
// each side, so neighbouring squares join them) and fainter quarter lines,
// over a dark blue with a little mottling. Opaque.
void makeGround(const Context& ctx) {
    const int size = 256;
    std::vector<raster::TileNoise> mottle;
    for (int period = 4; period <= 32; period *= 2) mottle.emplace_back(period, 9100 + period);
    Canvas canvas(size, size);
    canvas.paint([&](float x, float y, float out[4]) {
        auto lineAt = [&](float p, float spacing, float width) {
            const float m = std::fmod(p, spacing);
            const float d = std::min(m, spacing - m);
            return std::exp(-d * d / (2.0f * width * width));
        };
        const float major = std::max(lineAt(x, size, 1.3f), lineAt(y, size, 1.3f));
        const float minor = std::max(lineAt(x, size / 4.0f, 0.7f), lineAt(y, size / 4.0f, 0.7f));
        const float n = raster::TileNoise::fractal(mottle, x / size, y / size, 0.55f);
        Rgb base = raster::mix(kNightDeep, kNight, 0.35f + 0.5f * n);
        Rgb col = raster::mix(base, kHaze, clamp01(0.55f * major + 0.14f * minor));
        out[0] = col.r; out[1] = col.g; out[2] = col.b; out[3] = 1.0f;
    });
    save(ctx, "ground.png", canvas, 4);
}

// Water caustics, a loop of 32 frames: bright, shifting filaments where an
// iterated wave displacement focuses. Every time multiplier is a whole
// number, so frame 33 would equal frame 1; space is periodic, so each frame
// tiles.
float caustic(float u, float v, float phase) {
    const float px = u * kTau, py = v * kTau;
    float ix = px, iy = py, c = 1.0f;
    constexpr std::array<float, 5> speed = {1.0f, -1.0f, 2.0f, -1.0f, 1.0f};
    constexpr std::array<float, 5> shift = {0.0f, 1.7f, 3.1f, 4.4f, 5.2f};
    for (std::size_t n = 0; n < speed.size(); ++n) {
        const float t = phase * speed[n] + shift[n];
        const float nx = px + std::cos(t - ix) + std::sin(t + iy);
        const float ny = py + std::sin(t - iy) + std::cos(t + ix);
        ix = nx;
        iy = ny;
        const float s = std::sin(ix + t), k = std::cos(iy + t);
        c += 1.0f / (1.25f * std::hypot(1.0f / (std::fabs(s) + 1e-4f), 1.0f / (std::fabs(k) + 1e-4f)));
    }
    c /= static_cast<float>(speed.size());
    c = 1.17f - std::pow(c, 1.4f);
    return std::pow(std::fabs(c), 8.0f);
}

void makeCaustics(const Context& ctx) {
    const int size = 128, frames = 32;
    for (int f = 0; f < frames; ++f) {
        const float phase = kTau * static_cast<float>(f) / frames;
        content::Picture pic(size, size, 3);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / size;
                const float v = (static_cast<float>(y) + 0.5f) / size;
                const float c = clamp01(caustic(u, v, phase));
                const Rgb col = raster::mix(raster::mix(kNight, kTwilight, 0.6f),
                                            raster::mix(kHaze, kWhite, c), clamp01(c * 1.4f));
                std::uint8_t* p = pic.at(x, y);
                p[0] = static_cast<std::uint8_t>(std::lround(clamp01(col.r) * 255));
                p[1] = static_cast<std::uint8_t>(std::lround(clamp01(col.g) * 255));
                p[2] = static_cast<std::uint8_t>(std::lround(clamp01(col.b) * 255));
            }
        char name[32];
        std::snprintf(name, sizeof name, "cau_%03d.jpg", f + 1);
        content::writeJpeg(ctx.path(name), pic, 85);
    }
    std::cout << "imagegen: cau_001.jpg .. cau_032.jpg " << size << "x" << size << "\n";
}

// --- logos: white on transparent, for the additive logo pass and the glow ------

// Adds a soft halo under whatever the canvas holds.
void addHalo(Canvas& canvas, float sigma, float strength) {
    Canvas halo = canvas;
    halo.blur(sigma);
    Canvas result(canvas.width(), canvas.height());
    result.overlay(halo, strength);
    result.overlay(canvas, 1.0f);
    canvas = result;
}

// The group emblem: a crescent in a thin ring crossed by a horizon line,
// with the group's name and "presents" beside it.
void makeGroupLogo(const Context& ctx) {
    const int w = 512, h = 256;
    Canvas canvas(w, h);
    const float cx = 128.0f, cy = 128.0f;
    canvas.fillShape([&](float x, float y) { return std::fabs(circleSdf(x, y, cx, cy, 78.0f)) - 1.6f; },
                     kWhite, 1.0f);
    canvas.fillShape([&](float x, float y) {
        return crescentSdf(x, y, cx - 6.0f, cy - 10.0f, 44.0f, 20.0f, -12.0f, 40.0f);
    }, kWhite, 1.0f);
    // Horizon through the lower part of the ring, fading at its ends.
    Canvas horizon(w, h);
    horizon.fillShape([&](float x, float y) { return segmentSdf(x, y, 30.0f, 168.0f, 226.0f, 168.0f, 1.0f); },
                      kWhite, 1.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float k = smoothstep(30.0f, 70.0f, static_cast<float>(x)) *
                            smoothstep(226.0f, 186.0f, static_cast<float>(x));
            for (int c = 0; c < 4; ++c) horizon.at(x, y)[c] *= k;
        }
    canvas.overlay(horizon, 1.0f);
    // Three small totems standing on the horizon.
    for (int i = 0; i < 3; ++i) {
        const float tx = 98.0f + 30.0f * i, top = 150.0f - 8.0f * (i == 1);
        canvas.fillShape([&](float x, float y) { return segmentSdf(x, y, tx, top, tx, 166.0f, 1.4f); },
                         kWhite, 0.85f);
    }
    raster::TextRenderer light(ctx.font("DejaVuSans-ExtraLight.ttf"));
    light.draw(canvas, "VOX", 92, 14.0f, 236.0f, 150.0f, kWhite, 1.0f);
    light.draw(canvas, "presents", 30, 5.0f, 242.0f, 196.0f, kWhite, 0.8f);
    addHalo(canvas, 6.0f, 0.35f);
    save(ctx, "voxlogo.png", canvas, 4);
}

// The production's name, widely spaced thin capitals between two fading rules.
void makeTitle(const Context& ctx) {
    const int w = 1024, h = 256;
    Canvas canvas(w, h);
    raster::TextRenderer light(ctx.font("DejaVuSans-ExtraLight.ttf"));
    const std::string word = "VELMORA";
    const int size = 120;
    const float tracking = 38.0f;
    const float textW = light.measure(word, size, tracking);
    const float cap = light.capHeight(size);
    const float baseline = h * 0.5f + cap * 0.5f;
    light.draw(canvas, word, size, tracking, (w - textW) * 0.5f, baseline, kWhite, 1.0f);
    // Rules above and below, fading towards both ends.
    for (float ry : {baseline - cap - 26.0f, baseline + 26.0f}) {
        Canvas rule(w, h);
        rule.fillShape([&](float x, float y) { return segmentSdf(x, y, 120.0f, ry, 904.0f, ry, 0.8f); },
                       kWhite, 0.9f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = std::fabs(static_cast<float>(x) - w * 0.5f) / 392.0f;
                const float k = 1.0f - smoothstep(0.35f, 1.0f, d);
                for (int c = 0; c < 4; ++c) rule.at(x, y)[c] *= k;
            }
        canvas.overlay(rule, 1.0f);
    }
    addHalo(canvas, 10.0f, 0.3f);
    save(ctx, "title.png", canvas, 4);
}

// --- start-up dialog pictures and the window icon --------------------------------

void starField(Canvas& canvas, std::uint64_t seed, int count, float maxY) {
    content::Random rng(seed);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(rng.range(0, canvas.width()));
        const float y = static_cast<float>(rng.range(0, maxY));
        const float b = static_cast<float>(std::pow(rng.unit(), 2.5));
        const float r = 0.35f + 0.9f * b;
        canvas.fillShape([&](float px, float py) { return circleSdf(px, py, x, y, r); },
                         raster::mix(kHaze, kWhite, b), 0.35f + 0.65f * b, true);
    }
}

// The big dialog picture: the night scene of the production in miniature —
// sky gradient, stars, moon, a grid plain with totems, and the name.
void makeDialogMain(const Context& ctx) {
    const int w = 182, h = 175;
    const float horizonY = 118.0f;
    Canvas canvas(w, h);
    canvas.paint([&](float, float y, float out[4]) {
        const float t = clamp01(y / horizonY);
        Rgb col = raster::mix(kNightDeep, kMidnight, std::pow(t, 1.6f));
        col = raster::mix(col, raster::mix(kTwilight, kDawn, 0.18f), smoothstep(0.75f, 1.0f, t) * 0.6f);
        if (y > horizonY) col = raster::mix(kNight, kNightDeep, clamp01((y - horizonY) / (h - horizonY)));
        out[0] = col.r; out[1] = col.g; out[2] = col.b; out[3] = 1.0f;
    });
    starField(canvas, 101, 70, horizonY - 6.0f);
    // Moon with halo.
    Canvas glow(w, h);
    glow.fillShape([&](float x, float y) { return circleSdf(x, y, 132.0f, 36.0f, 15.0f); }, kHaze, 0.9f);
    glow.blur(7.0f);
    canvas.overlay(glow, 0.55f, true);
    canvas.fillShape([&](float x, float y) { return circleSdf(x, y, 132.0f, 36.0f, 12.0f); }, kMoonlight, 1.0f);
    // Ground grid in perspective: horizontal lines crowding to the horizon,
    // lines converging on a vanishing point.
    for (int i = 1; i <= 7; ++i) {
        const float z = static_cast<float>(i);
        const float y = horizonY + (h - horizonY) * (1.0f / (8.0f - z) - 1.0f / 8.0f) * 1.15f;
        if (y >= h) break;
        canvas.fillShape([&](float px, float py) { return segmentSdf(px, py, 0, y, w, y, 0.4f); },
                         kHaze, 0.12f + 0.05f * z, true);
    }
    for (int i = -8; i <= 8; ++i) {
        const float bx = w * 0.5f + i * 34.0f;
        canvas.fillShape([&](float px, float py) {
            return segmentSdf(px, py, w * 0.5f + i * 2.0f, horizonY, bx, static_cast<float>(h), 0.4f);
        }, kHaze, 0.18f, true);
    }
    // Horizon glow line.
    Canvas band(w, h);
    band.fillShape([&](float px, float py) { return segmentSdf(px, py, 0, horizonY, w, horizonY, 0.8f); },
                   raster::mix(kHaze, kDawn, 0.35f), 1.0f);
    band.blur(2.0f);
    canvas.overlay(band, 0.8f, true);
    // Totems: stacks of translucent squares.
    content::Random rng(202);
    for (int t = 0; t < 5; ++t) {
        const float tx = 22.0f + t * 34.0f + static_cast<float>(rng.range(-6, 6));
        const int items = 3 + static_cast<int>(rng.range(0, 5));
        for (int k = 0; k < items; ++k) {
            const float ty = horizonY + 4.0f - 7.0f * k;
            const float ox = static_cast<float>(rng.range(-3, 3));
            canvas.fillShape([&](float px, float py) {
                return std::max(std::fabs(px - tx - ox) - 4.0f, std::fabs(py - ty) - 3.0f);
            }, raster::mix(kHaze, kWhite, 0.3f), 0.18f + 0.06f * k, true);
        }
    }
    raster::TextRenderer light(ctx.font("DejaVuSans-ExtraLight.ttf"));
    const std::string word = "VELMORA";
    const float tw = light.measure(word, 22, 6.0f);
    Canvas text(w, h);
    light.draw(text, word, 22, 6.0f, (w - tw) * 0.5f, 160.0f, kWhite, 1.0f);
    Canvas textGlow = text;
    textGlow.blur(3.0f);
    canvas.overlay(textGlow, 0.6f, true);
    canvas.overlay(text, 1.0f);
    save(ctx, "dialog_main.png", canvas, 3);
}

// The small dialog picture: the crescent emblem on night blue.
void makeDialogSmall(const Context& ctx) {
    const int w = 70, h = 71;
    Canvas canvas(w, h);
    canvas.paint([&](float x, float y, float out[4]) {
        const float d = std::hypot(x - w * 0.5f, y - h * 0.5f) / (w * 0.7f);
        const Rgb col = raster::mix(kMidnight, kNightDeep, clamp01(d));
        out[0] = col.r; out[1] = col.g; out[2] = col.b; out[3] = 1.0f;
    });
    starField(canvas, 303, 12, static_cast<float>(h));
    const float cx = w * 0.5f, cy = h * 0.5f;
    canvas.fillShape([&](float x, float y) { return std::fabs(circleSdf(x, y, cx, cy, 27.0f)) - 0.7f; },
                     kHaze, 0.8f);
    Canvas moon(w, h);
    moon.fillShape([&](float x, float y) {
        return crescentSdf(x, y, cx - 2.0f, cy - 2.0f, 16.0f, 7.0f, -4.5f, 14.5f);
    }, kMoonlight, 1.0f);
    Canvas halo = moon;
    halo.blur(3.0f);
    canvas.overlay(halo, 0.6f, true);
    canvas.overlay(moon, 1.0f);
    save(ctx, "dialog_small.png", canvas, 3);
}

// The window icon: the crescent on a rounded night-blue square.
void makeIcon(const Context& ctx) {
    const int size = 64;
    Canvas canvas(size, size);
    const float c = size * 0.5f;
    auto rounded = [&](float x, float y) {
        const float qx = std::fabs(x - c) - (c - 12.0f), qy = std::fabs(y - c) - (c - 12.0f);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 10.0f;
    };
    Canvas back(size, size);
    back.paint([&](float x, float y, float out[4]) {
        const float t = clamp01((x + y) / (2.0f * size));
        const Rgb col = raster::mix(kTwilight, kNightDeep, t);
        out[0] = col.r; out[1] = col.g; out[2] = col.b;
        out[3] = clamp01(0.5f - rounded(x, y));
    });
    canvas.overlay(back, 1.0f);
    canvas.fillShape([&](float x, float y) {
        return std::max(crescentSdf(x, y, c - 2.0f, c, 19.0f, 9.0f, -5.0f, 17.0f), rounded(x, y));
    }, kMoonlight, 1.0f);
    canvas.fillShape([&](float x, float y) { return circleSdf(x, y, 46.0f, 18.0f, 1.6f); }, kWhite, 0.9f);
    canvas.fillShape([&](float x, float y) { return circleSdf(x, y, 41.0f, 42.0f, 1.1f); }, kWhite, 0.7f);
    save(ctx, "icon.png", canvas, 4);
}

} // namespace

constexpr const char* kHelp =
    "imagegen: draws the production's pictures (noise and grain textures, the moon, a drop,\n"
    "the ground, caustics (cau_001..032.jpg, --only caustics), the group logo and title, the dialog pictures and the icon) as\n"
    "PNG and JPEG files into OUTDIR. Text in the pictures is set with the DejaVu fonts in\n"
    "FONTDIR. Every run writes the same bytes.\n"
    "\n"
    "usage: imagegen FONTDIR OUTDIR [--only NAME[,NAME...]]\n"
    "  --only   make only the named pictures, e.g. --only noise1.png,moon.png\n"
    "\n"
    "examples:\n"
    "  imagegen /usr/share/fonts/truetype/dejavu data/graphics\n"
    "  imagegen /usr/share/fonts/truetype/dejavu my-demo/data/graphics --only noise1.png,moon.png\n"
    "\n"
    "exit codes:\n"
    "  0  written, or --help\n"
    "  1  a font cannot be read or a picture cannot be written\n"
    "  2  bad command line, or an --only name that is no picture (the names are listed)\n";

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (a == "--only" && i + 1 < argc) {
            std::string list = argv[++i];
            for (std::size_t start = 0; start <= list.size();) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start) only.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        std::cerr << "usage: imagegen FONTDIR OUTDIR [--only NAME[,NAME...]]\n";
        return 2;
    }
    try {
        const Context ctx{positional[0], positional[1]};
        // Each picture by the name of the file it writes (a sequence such as
        // the caustics writes several files under one name).
        const std::vector<std::pair<std::string, std::function<void()>>> pictures = {
            {"noise1.png", [&] { makeNoise(ctx, "noise1.png", 11); }},
            {"noise2.png", [&] { makeNoise(ctx, "noise2.png", 12); }},
            {"noise3.png", [&] { makeNoise(ctx, "noise3.png", 13); }},
            {"kohina1.png", [&] { makeKohina(ctx, "kohina1.png", 21); }},
            {"kohina2.png", [&] { makeKohina(ctx, "kohina2.png", 22); }},
            {"kohina3.png", [&] { makeKohina(ctx, "kohina3.png", 23); }},
            {"flowtest.png", [&] { makeFlowTest(ctx); }},
            {"moon.png", [&] { makeMoon(ctx); }},
            {"drop1.png", [&] { makeDrop(ctx); }},
            {"ground.png", [&] { makeGround(ctx); }},
            {"caustics", [&] { makeCaustics(ctx); }},
            {"voxlogo.png", [&] { makeGroupLogo(ctx); }},
            {"title.png", [&] { makeTitle(ctx); }},
            {"dialog_main.png", [&] { makeDialogMain(ctx); }},
            {"dialog_small.png", [&] { makeDialogSmall(ctx); }},
            {"icon.png", [&] { makeIcon(ctx); }},
        };
        for (const std::string& name : only)
            if (std::none_of(pictures.begin(), pictures.end(), [&](const auto& p) { return p.first == name; })) {
                std::cerr << "imagegen: no picture called " << name << "; the pictures are:";
                for (const auto& picture : pictures) std::cerr << " " << picture.first;
                std::cerr << "\n";
                return 2;
            }
        for (const auto& [name, make] : pictures)
            if (only.empty() || std::find(only.begin(), only.end(), name) != only.end()) make();
    } catch (const std::exception& e) {
        std::cerr << "imagegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
