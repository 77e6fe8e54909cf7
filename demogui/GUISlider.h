#pragma once
// Horizontal slider: the left button sets the position p (0..1) from the
// mouse; value = minimum + p (maximum - minimum).
#include "demogui/GUIWidget.h"

namespace demogui {

class GUISlider : public GUIWidget {
public:
    using GUIWidget::GUIWidget;

    void onLeftPressed() override { followMouse(); }
    void onLeftHeld() override { followMouse(); }
    void draw() override;
    // Background, outline and a faint line across the middle.
    void drawFrame() override;

    // Limits, then setValue(value).
    void setRange(float minimum, float maximum, float value);
    // Clamped to [minimum, maximum]; the position follows.
    void setValue(float value);
    float value() const { return value_; }
    float position() const { return position_; }
    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { caption_ = caption; }

private:
    void followMouse();

    float position_ = 0.0f;
    float minimum_ = 0.0f;
    float maximum_ = 1.0f;
    float value_ = 0.0f;
    std::string caption_;
};

} // namespace demogui
