#pragma once
// The 3-D presentation of one poem: a camera that flies in (entering) and out
// (leaving) along z, scrolls down the text with an eased offset, and draws
// the words as textured quads of the "debugfont" glyphs, styled per word.
// update() is one fixed 10 ms step; draw() needs an OpenGL context.
#include "demomath/Vector3.h"
#include "poemdisk/WordStyle.h"

#include <map>
#include <string>

class Font;

namespace poemdisk {

class Poem;

class PoemView {
public:
    explicit PoemView(const Poem& poem);

    // One 10 ms step: stores alpha, eases the camera towards the scroll
    // target and advances the entering or leaving animation.
    void update(int time, float alpha);
    // Starts the fly-in unless it is already running (cancels a fly-out).
    void startEntering();
    // Starts the fly-out unless it is already running (cancels a fly-in).
    void startLeaving();
    // Moves the scroll target to camera offset + s, kept within
    // -0.25 x number of text lines ... 0.
    void scroll(float s);

    // The style of word, or the defaults when none is stored.
    WordStyle styleOf(const std::string& word) const;
    // How much larger a word at depth z looks than one at z = 0 to a camera
    // at eyeZ looking down the z axis (the poem's view): eyeZ / (eyeZ - z).
    static float depthScale(float eyeZ, float z);
    std::map<std::string, WordStyle>& wordStyles() { return wordStyles_; }
    const std::map<std::string, WordStyle>& wordStyles() const { return wordStyles_; }

    // Draws the poem in 3-D with font's glyphs, then the scroll bar.
    void draw(const Font& font) const;

    // World units per font pixel.
    static constexpr float kUnitsPerPixel = 0.01f;

    float cameraOffset() const { return cameraOffset_; }
    float scrollTarget() const { return scrollTarget_; }
    float scrollFraction() const { return scrollFraction_; }
    bool entering() const { return entering_; }
    bool leaving() const { return leaving_; }
    float progress() const { return progress_; }
    float alpha() const { return alpha_; }
    const demomath::Vector3& eye() const { return eye_; }
    const demomath::Vector3& centre() const { return centre_; }
    const demomath::Vector3& up() const { return up_; }

private:
    // Eye and centre for the current camera offset and fly distance d.
    void placeCamera(float d);
    void drawScrollBar() const;

    const Poem& poem_;
    std::map<std::string, WordStyle> wordStyles_;
    float cameraOffset_ = 0.0f;
    float scrollTarget_ = 0.0f;
    float scrollFraction_ = 0.0f;
    bool entering_ = false;
    bool leaving_ = false;
    float progress_ = 0.0f;
    float alpha_ = 0.0f;
    demomath::Vector3 eye_{0.0f, -2.0f, 10.0f};
    demomath::Vector3 centre_{0.0f, -1.5f, 0.0f};
    demomath::Vector3 up_{0.0f, 1.0f, 0.0f};
};

} // namespace poemdisk
