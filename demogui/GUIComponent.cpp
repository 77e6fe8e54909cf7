/*
 * Stores the rectangle of a GUI element and tests points against it.
 */
#include "demogui/GUIComponent.h"

namespace demogui {

void GUIComponent::setPosition(int x, int y) {
    x_ = x;
    y_ = y;
}

void GUIComponent::setSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void GUIComponent::setWidth(int width) { width_ = width; }
void GUIComponent::setHeight(int height) { height_ = height; }

// Writes the fields directly, so overrides of setPosition or setSize are not called.
void GUIComponent::setBounds(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

// Exclusive far edges keep adjoining rectangles from both claiming a pixel.
bool GUIComponent::contains(int px, int py) const {
    return x_ <= px && px < x_ + width_ && y_ <= py && py < y_ + height_;
}

} // namespace demogui
