/*
 * Draws into a premultiplied float RGBA buffer and turns it into an 8-bit picture at the end.
 * Shapes, painted pixels and glyphs all reach the buffer through the same two per-pixel blends,
 * source-over or additive, which also do the clipping; blur and whole-canvas overlay work on the
 * buffer directly. Values may pass 1 while drawing and are clamped during conversion. Text is
 * walked glyph by glyph over one FreeType face, whose size and glyph slot are overwritten by each
 * call. The tileable noise stands apart and serves as input for painting.
 */
#include "raster.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace raster {

// Takes 0xRRGGBB and ignores bits above the low 24: 0xFF8000 gives 1, about 0.502 and 0.
Rgb hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
            static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f};
}

// t is not clamped, so values outside 0..1 extrapolate beyond a or b.
Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// The edges must differ, because their distance is the divisor. With e0 above e1 the ramp falls
// instead: edges 1 and 0 at x = 0.25 give t = 0.75 and a result of about 0.84.
float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

void Canvas::over(int x, int y, Rgb c, float alpha) {
    // at() does no bounds check, so this test must come first. It also lets shapes and glyphs hang
    // over the border and simply be cut off.
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0.0f) return;
    // Without the cap, k would go negative and subtract what is already there.
    alpha = std::min(alpha, 1.0f);
    float* p = at(x, y);
    const float k = 1.0f - alpha;
    // Colour arrives straight and is premultiplied here. White at alpha 0.5 on an empty pixel
    // stores 0.5 in all four channels; a second time gives 0.75.
    p[0] = c.r * alpha + p[0] * k;
    p[1] = c.g * alpha + p[1] * k;
    p[2] = c.b * alpha + p[2] * k;
    p[3] = alpha + p[3] * k;
}

// Nothing is capped here, so overlapping lights can push colour and alpha above 1 until toPicture
// clamps them.
void Canvas::add(int x, int y, Rgb c, float alpha) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0.0f) return;
    float* p = at(x, y);
    p[0] += c.r * alpha;
    p[1] += c.g * alpha;
    p[2] += c.b * alpha;
    p[3] += alpha;
}

void Canvas::fillShape(const std::function<float(float, float)>& sdf, Rgb c, float alpha,
                       bool additive) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // The distance is taken at the pixel centre, so d = -0.5 gives full coverage, 0 gives
            // half, 0.25 gives a quarter and 0.5 or more gives none.
            const float cov = clamp01(0.5f - d);
            if (cov <= 0.0f) continue;
            if (additive) add(x, y, c, cov * alpha);
            else over(x, y, c, cov * alpha);
        }
}

void Canvas::paint(const std::function<void(float, float, float[4])>& fn) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float out[4] = {0, 0, 0, 0};
            fn(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, out);
            over(x, y, {out[0], out[1], out[2]}, out[3]);
        }
}

void Canvas::blur(float sigma) {
    if (sigma <= 0.0f) return;
    // Beyond three sigma the weights are negligible. Sigma 2 gives radius 6, a kernel of 13
    // weights.
    const int radius = static_cast<int>(std::ceil(sigma * 3.0f));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        kernel[static_cast<std::size_t>(i + radius)] =
            std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma));
        sum += kernel[static_cast<std::size_t>(i + radius)];
    }
    // Weights summing to 1 keep flat areas unchanged. Near a border the skipped samples are not
    // made up for, so with sigma 2 the edge of a large opaque canvas drops to about 0.6.
    for (float& k : kernel) k /= sum;
    // The first pass needs its own target: writing into px_ would feed already blurred pixels to
    // their neighbours. The second pass reads tmp and can write back into px_.
    std::vector<float> tmp(px_.size(), 0.0f);
    // Horizontal, then vertical; outside the canvas counts as transparent.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int i = -radius; i <= radius; ++i) {
                const int sx = x + i;
                if (sx < 0 || sx >= w_) continue;
                const float k = kernel[static_cast<std::size_t>(i + radius)];
                const float* s = at(sx, y);
                for (int c = 0; c < 4; ++c) acc[c] += s[c] * k;
            }
            float* d = tmp.data() + (static_cast<std::size_t>(y) * w_ + x) * 4;
            for (int c = 0; c < 4; ++c) d[c] = acc[c];
        }
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int i = -radius; i <= radius; ++i) {
                const int sy = y + i;
                if (sy < 0 || sy >= h_) continue;
                const float k = kernel[static_cast<std::size_t>(i + radius)];
                const float* s = tmp.data() + (static_cast<std::size_t>(sy) * w_ + x) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += s[c] * k;
            }
            float* d = at(x, y);
            for (int c = 0; c < 4; ++c) d[c] = acc[c];
        }
}

void Canvas::overlay(const Canvas& other, float alpha, bool additive) {
    // The loop uses one index for both buffers, which only match pixel for pixel when the sizes
    // are equal.
    if (other.w_ != w_ || other.h_ != h_) throw std::runtime_error("overlay: size mismatch");
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        // Since other is premultiplied, its colour needs scaling by alpha only. A source alpha of
        // 0.5 at alpha 0.5 gives a = 0.25, and 0.75 of the existing pixel stays.
        const float a = other.px_[i + 3] * alpha;
        const float k = additive ? 1.0f : 1.0f - a;
        for (int c = 0; c < 3; ++c) px_[i + c] = other.px_[i + c] * alpha + px_[i + c] * k;
        px_[i + 3] = a + px_[i + 3] * k;
    }
}

content::Picture Canvas::toPicture(int channels) const {
    content::Picture pic(w_, h_, channels);
    auto toByte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
    };
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float* p = at(x, y);
            // Clamped before the division, so added light with alpha above 1 is divided by 1 and
            // clips to 255. Stored colour 0.25 with alpha 0.5 comes out as 0.5, byte 128.
            const float a = clamp01(p[3]);
            std::uint8_t* out = pic.at(x, y);
            if (channels == 4) {
                // Straight alpha: colour divided back out of the premultiplied value.
                for (int c = 0; c < 3; ++c) out[c] = toByte(a > 1e-6f ? p[c] / a : 0.0f);
                out[3] = toByte(a);
            } else {
                // Opaque pictures: composited over black.
                for (int c = 0; c < 3; ++c) out[c] = toByte(p[c]);
            }
        }
    return pic;
}

struct TextRenderer::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

TextRenderer::TextRenderer(const std::string& fontFile) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->lib)) throw std::runtime_error("FT_Init_FreeType failed");
    if (FT_New_Face(impl_->lib, fontFile.c_str(), 0, &impl_->face)) {
        // The destructor does not run when a constructor throws, so the library has to be released
        // by hand here.
        FT_Done_FreeType(impl_->lib);
        throw std::runtime_error("cannot open font " + fontFile);
    }
}

TextRenderer::~TextRenderer() {
    // The face belongs to the library and must go first, as closing the library also destroys its
    // faces.
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->lib);
}

namespace {

// Shared by measure and draw so that both agree on the width. Calls fn with the pen offset and the
// loaded slot for each glyph, then returns the final pen position in pixels.
template <class Fn>
float walkText(FT_Face face, const std::string& text, int pixelSize, float tracking, Fn&& fn) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    float pen = 0.0f;
    FT_UInt previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const FT_UInt index =
            FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<unsigned char>(text[i])));
        // Index 0 means a missing glyph, or no previous one yet, and gets no kerning.
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector k{};
            FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &k);
            // FreeType distances are in 1/64 pixel: a kerning of -32 moves the pen back by half a
            // pixel.
            pen += static_cast<float>(k.x) / 64.0f;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING)) continue;
        fn(pen, face->glyph);
        pen += static_cast<float>(face->glyph->advance.x) / 64.0f;
        // Tracking goes between letters only, so three letters at tracking 2 gain 4 pixels, not 6.
        if (i + 1 < text.size()) pen += tracking;
        previous = index;
    }
    return pen;
}

} // namespace

float TextRenderer::measure(const std::string& text, int pixelSize, float tracking) {
    return walkText(impl_->face, text, pixelSize, tracking, [](float, FT_GlyphSlot) {});
}

float TextRenderer::capHeight(int pixelSize) {
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
    // If the letter cannot be loaded, 70 percent of the size stands in: 70 pixels at size 100.
    if (FT_Load_Char(impl_->face, 'H', FT_LOAD_NO_HINTING)) return 0.7f * pixelSize;
    return static_cast<float>(impl_->face->glyph->metrics.height) / 64.0f;
}

void TextRenderer::draw(Canvas& canvas, const std::string& text, int pixelSize, float tracking,
                        float x, float y, Rgb c, float alpha, bool additive) {
    walkText(impl_->face, text, pixelSize, tracking, [&](float pen, FT_GlyphSlot slot) {
        // Place the outline at the sub-pixel pen position before rasterising.
        const float px = x + pen;
        const float fx = px - std::floor(px);
        const float fy = y - std::floor(y);
        // FreeType's y axis points up and the canvas' points down, hence the minus sign. A pen at
        // x = 10.25 shifts the outline by 16 units, and the whole 10 pixels are added in ox.
        FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround(fx * 64.0f)),
                             -static_cast<FT_Pos>(std::lround(fy * 64.0f)));
        // A glyph that fails to render is skipped, but walkText still advances past it.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return;
        const FT_Bitmap& bmp = slot->bitmap;
        const int ox = static_cast<int>(std::floor(px)) + slot->bitmap_left;
        const int oy = static_cast<int>(std::floor(y)) - slot->bitmap_top;
        for (unsigned row = 0; row < bmp.rows; ++row)
            for (unsigned col = 0; col < bmp.width; ++col) {
                // Rows are stepped by pitch, which may be larger than the width; each byte is a
                // coverage from 0 to 255.
                const float cov =
                    static_cast<float>(bmp.buffer[row * static_cast<unsigned>(bmp.pitch) + col]) /
                    255.0f;
                if (cov <= 0.0f) continue;
                const int cx = ox + static_cast<int>(col);
                const int cy = oy + static_cast<int>(row);
                if (additive) canvas.add(cx, cy, c, cov * alpha);
                else canvas.over(cx, cy, c, cov * alpha);
            }
    });
}

TileNoise::TileNoise(int period, std::uint64_t seed)
    : period_(period), lattice_(static_cast<std::size_t>(period) * period) {
    // The lattice depends only on the period and seed, so equal arguments give equal noise.
    content::Random rng(seed);
    for (float& v : lattice_) v = static_cast<float>(rng.unit());
}

float TileNoise::at(float u, float v) const {
    const float fu = (u - std::floor(u)) * static_cast<float>(period_);
    const float fv = (v - std::floor(v)) * static_cast<float>(period_);
    // The modulo also catches a tiny negative u, whose wrapped fraction can round up to exactly 1.
    const int x0 = static_cast<int>(fu) % period_, y0 = static_cast<int>(fv) % period_;
    // Wrapping the neighbour makes the tile seamless: with period 4, column 3 blends into column
    // 0.
    const int x1 = (x0 + 1) % period_, y1 = (y0 + 1) % period_;
    float tx = fu - std::floor(fu), ty = fv - std::floor(fv);
    // Quintic fade: continuous slope and curvature across cells.
    tx = tx * tx * tx * (tx * (tx * 6.0f - 15.0f) + 10.0f);
    ty = ty * ty * ty * (ty * (ty * 6.0f - 15.0f) + 10.0f);
    auto L = [&](int x, int y) { return lattice_[static_cast<std::size_t>(y) * period_ + x]; };
    const float a = L(x0, y0) + (L(x1, y0) - L(x0, y0)) * tx;
    const float b = L(x0, y1) + (L(x1, y1) - L(x0, y1)) * tx;
    return a + (b - a) * ty;
}

// Returns a weighted average: a gain of 0.5 over three octaves weighs them 1, 0.5 and 0.25 and
// divides by 1.75. The list must not be empty, and the periods are whatever the caller built.
float TileNoise::fractal(const std::vector<TileNoise>& octaves, float u, float v, float gain) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (const TileNoise& o : octaves) {
        sum += o.at(u, v) * amp;
        norm += amp;
        amp *= gain;
    }
    return sum / norm;
}

} // namespace raster
