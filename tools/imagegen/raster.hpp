// A small floating-point canvas for drawing the production's pictures:
// anti-aliased shapes from distance functions, text through FreeType,
// Gaussian blur, and conversion to 8-bit pictures.
#pragma once

#include "image_io.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace raster {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb hex(unsigned rgb);
Rgb mix(Rgb a, Rgb b, float t);

// Premultiplied RGBA, rows top to bottom.
class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    float* at(int x, int y) { return px_.data() + (static_cast<std::size_t>(y) * w_ + x) * 4; }
    const float* at(int x, int y) const {
        return px_.data() + (static_cast<std::size_t>(y) * w_ + x) * 4;
    }

    // Source-over with straight colour and coverage·alpha.
    void over(int x, int y, Rgb c, float alpha);
    // Adds light: colour·alpha to RGB, alpha to A (clamped later).
    void add(int x, int y, Rgb c, float alpha);

    // Fills every pixel whose centre lies inside the shape given by a signed
    // distance in pixels (negative inside); the edge is anti-aliased over one pixel.
    void fillShape(const std::function<float(float, float)>& sdf, Rgb c, float alpha,
                   bool additive = false);

    // Runs fn(x, y) -> straight RGBA for every pixel and composites it over.
    void paint(const std::function<void(float x, float y, float out[4])>& fn);

    // Separable Gaussian blur of the whole canvas, radius ≈ 3 sigma.
    void blur(float sigma);

    // Composites other over this one, scaled by alpha (same size).
    void overlay(const Canvas& other, float alpha, bool additive = false);

    content::Picture toPicture(int channels) const;

private:
    int w_, h_;
    std::vector<float> px_;
};

// Renders text with FreeType into a canvas. Glyph coverage becomes alpha
// with the given colour. Kerning from the face is applied; `tracking` adds
// pixels between letters.
class TextRenderer {
public:
    explicit TextRenderer(const std::string& fontFile);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    float measure(const std::string& text, int pixelSize, float tracking);
    // Draws with the baseline at y, starting at x.
    void draw(Canvas& canvas, const std::string& text, int pixelSize, float tracking, float x,
              float y, Rgb c, float alpha, bool additive = false);
    // The height of capital letters at that size, in pixels.
    float capHeight(int pixelSize);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

float clamp01(float v);
float smoothstep(float e0, float e1, float x);

// Tileable value noise with `period` lattice cells across the unit square.
class TileNoise {
public:
    TileNoise(int period, std::uint64_t seed);
    // u, v in any range (wraps with period 1).
    float at(float u, float v) const;
    // Sum of octaves, each with double the period and `gain` the amplitude.
    static float fractal(const std::vector<TileNoise>& octaves, float u, float v, float gain);

private:
    int period_;
    std::vector<float> lattice_;
};

} // namespace raster
