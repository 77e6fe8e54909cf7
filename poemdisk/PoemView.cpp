#include "poemdisk/PoemView.h"

#include "render/Projection.h"
#include "poemdisk/Poem.h"
#include "render/DrawState.h"
#include "render/Font.h"
#include "render/ImmediateBatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace poemdisk {

namespace {
// Fly distance along z at the far end of the entering and leaving animations.
constexpr float kFlyDistance = 4.0f;
// Scroll range per text line (world units).
constexpr float kScrollPerLine = 0.25f;
// Grey level of the scroll bar's track and thumb.
constexpr float kScrollBarGrey = 1.0f;

// Words of a line, split at blanks (runs of blanks give no empty words).
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}
} // namespace

PoemView::PoemView(const Poem& poem) : poem_(poem) {}

void PoemView::placeCamera(float d) {
    eye_ = demomath::Vector3(0.0f, -2.0f, 10.0f) + demomath::Vector3(0.0f, cameraOffset_, d);
    centre_ = demomath::Vector3(0.0f, -1.5f, 0.0f) + demomath::Vector3(0.0f, cameraOffset_, d);
    up_ = demomath::Vector3(0.0f, 1.0f, 0.0f);
}

void PoemView::update(int time, float alpha) {
    (void)time;
    alpha_ = alpha;
    cameraOffset_ = scrollTarget_ * 0.05f + cameraOffset_ * 0.95f;
    const float halfPi = std::numbers::pi_v<float> / 2.0f;
    float d = 0.0f;
    if (entering_) {
        progress_ += 0.01f;
        d = kFlyDistance - kFlyDistance * std::sin(progress_ * halfPi);
        if (progress_ > 1.0f) entering_ = false;
    }
    if (leaving_) {
        progress_ += 0.01f;
        d = kFlyDistance * std::sin(progress_ * halfPi);
        if (progress_ > 1.0f) leaving_ = false;
    }
    placeCamera(d);
}

void PoemView::startEntering() {
    if (entering_) return;
    entering_ = true;
    leaving_ = false;
    progress_ = 0.0f;
    // The first frame drawn before any step already shows the far end.
    placeCamera(kFlyDistance);
}

void PoemView::startLeaving() {
    if (leaving_) return;
    leaving_ = true;
    entering_ = false;
    progress_ = 0.0f;
}

void PoemView::scroll(float s) {
    const float lowest = -kScrollPerLine * static_cast<float>(poem_.lines.size());
    scrollTarget_ = std::clamp(cameraOffset_ + s, lowest, 0.0f);
    // A poem without lines has nothing to scroll: the bar stays at the top.
    scrollFraction_ = lowest < 0.0f ? std::fabs(scrollTarget_ / lowest) : 0.0f;
}

float PoemView::depthScale(float eyeZ, float z) {
    // A word at or behind the eye is not seen; keep the layout finite.
    const float distance = std::max(eyeZ - z, 0.01f);
    return eyeZ > 0.01f ? eyeZ / distance : 1.0f;
}

WordStyle PoemView::styleOf(const std::string& word) const {
    const auto it = wordStyles_.find(word);
    return it == wordStyles_.end() ? WordStyle() : it->second;
}

void PoemView::draw(const Font& font) const {
    render::setPerspectiveLookAt(eye_, centre_, up_);

    font.bindPicture();
    // Overlapping glyph quads are blended, not depth-sorted.
    render::setDepthTest(false);
    render::setDepthWrites(false);
    render::enableAlphaBlending();

    const float u = kUnitsPerPixel;
    const Glyph* blank = font.glyph(Font::charId(' '));
    const float blankAdvance = blank ? static_cast<float>(blank->xadvance) * u : 0.0f;
    float y = 0.0f;
    {
        render::ImmediateBatch quads(render::Primitive::Quads);
        for (const std::string& line : poem_.lines) {
            // The pen runs in the units of the z = 0 plane as the camera sees
            // them: a word raised or sunk (its z) is seen larger or smaller and
            // shifted towards or away from the centre, so it is placed where its
            // picture starts at the pen, and the pen moves on by its picture's
            // width: one blank between every two words at any depth.
            float pen = -3.5f;
            for (const std::string& word : splitWords(line)) {
                const WordStyle style = styleOf(word);
                quads.colour(style.color.r, style.color.g, style.color.b, alpha_ * style.alpha);
                const float z = style.z;
                const float k = depthScale(eye_.z, z);
                float x = pen / k;
                for (char c : word) {
                    const Glyph* g = font.glyph(Font::charId(c));
                    if (!g) continue;
                    const float left = static_cast<float>(g->xoffset) * u;
                    const float right = static_cast<float>(g->xoffset + g->width) * u;
                    const float top = y - static_cast<float>(g->yoffset) * u;
                    const float bottom = y - static_cast<float>(g->yoffset + g->height) * u;
                    quads.texCoord(g->uLeft, g->vTop);
                    quads.vertex(x + left * style.scale, top, z);
                    quads.texCoord(g->uRight, g->vTop);
                    quads.vertex(x + right * style.scale, top, z);
                    quads.texCoord(g->uRight, g->vBottom);
                    quads.vertex(x + right, bottom, z);
                    quads.texCoord(g->uLeft, g->vBottom);
                    quads.vertex(x + left, bottom, z);
                    x += static_cast<float>(g->xadvance) * u;
                }
                pen = x * k + blankAdvance;
            }
            y -= font.lineHeight() * u * 1.1f;
        }
    }
    render::setDepthWrites(true);
    drawScrollBar();
}

void PoemView::drawScrollBar() const {
    render::setOrthoProjection(1.0f, 1.0f);
    render::setDepthTest(false);
    render::setTexturing(false);
    render::enableAlphaBlending();
    const float b = (1.0f - scrollFraction_) * 0.65f + 0.1f;
    // Light on this production's black clear colour: a black bar would
    // never be seen.
    const float c = kScrollBarGrey;
    {
        render::ImmediateBatch quads(render::Primitive::Quads);
        quads.colour(c, c, c, 0.1f * alpha_);
        quads.vertex(0.94f, 0.1f);
        quads.vertex(0.95f, 0.1f);
        quads.vertex(0.95f, 0.9f);
        quads.vertex(0.94f, 0.9f);
        quads.colour(c, c, c, 0.15f * alpha_);
        quads.vertex(0.94f, b);
        quads.vertex(0.95f, b);
        quads.vertex(0.95f, b + 0.15f);
        quads.vertex(0.94f, b + 0.15f);
    }
    render::setPerspectiveProjection();
}

} // namespace poemdisk
