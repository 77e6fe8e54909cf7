#include "demogui/GUISlider.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"

#include <algorithm>

namespace demogui {

void GUISlider::followMouse() {
    // The window delivers these only while the mouse is inside, so p stays
    // within 0..1; a one-pixel slider sits at 0.
    const int span = width() - 1;
    position_ = span > 0 ? static_cast<float>(GUIInput::instance().mouseX - x()) / static_cast<float>(span) : 0.0f;
    value_ = minimum_ + position_ * (maximum_ - minimum_);
}

void GUISlider::setRange(float minimum, float maximum, float value) {
    minimum_ = minimum;
    maximum_ = maximum;
    setValue(value);
}

void GUISlider::setValue(float value) {
    value_ = std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    // An empty range has one place: the left end (no division by zero).
    position_ = maximum_ != minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0.0f;
}

void GUISlider::drawFrame() {
    fillRect(rect(), backgroundColour());
    GUIWidget::drawFrame();
    drawLine(x(), y() + height() / 2, x() + width(), y() + height() / 2, Color4(0.0f, 0.0f, 0.0f, 0.2f));
}

void GUISlider::draw() {
    drawFrame();
    drawTextColoured(x() + width() / 2, y() + height() / 2 - 1, caption_, textColour(), kTextCentred);
    const int markerX = x() + static_cast<int>(position_ * static_cast<float>(width()));
    drawLine(markerX, y(), markerX, y() + height(), textColour());
}

} // namespace demogui
