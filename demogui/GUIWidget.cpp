/*
 * Stores a widget's window-relative bounds as absolute ones and picks its palette colours by the
 * enabled flag.
 */
#include "demogui/GUIWidget.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUIPalette.h"
#include "demogui/GUIWindow.h"
#include "render/DrawState.h"

namespace demogui {

GUIWidget::GUIWidget(GUIWindow& parent, std::string name) : parent_(parent), name_(std::move(name)) {}

void GUIWidget::setBounds(int x, int y, int width, int height) {
    // The parent's position is added at the time of the call: x = 10 in a window at x = 200 is
    // stored as 210.
    GUIComponent::setBounds(parent_.x() + x, parent_.y() + y, width, height);
}

void GUIWidget::drawFrame() {
    render::setExactLineWidth(1.0f);
    drawRect(rect(), textColour());
}

const Color4& GUIWidget::textColour() const {
    return enabled_ ? palette().widgetText : palette().widgetTextDisabled;
}

const Color4& GUIWidget::backgroundColour() const {
    return enabled_ ? palette().widgetBackground : palette().widgetBackgroundDisabled;
}

} // namespace demogui
