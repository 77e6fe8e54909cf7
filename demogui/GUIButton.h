#pragma once
// Push button. The window reports a click by name when the left button is
// released over it (GUIWindow::update).
#include "demogui/GUIWidget.h"

namespace demogui {

class GUIButton : public GUIWidget {
public:
    using GUIWidget::GUIWidget;

    void draw() override;
    // Disabled, hovered or plain background, then the outline.
    void drawFrame() override;

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { caption_ = caption; }

private:
    std::string caption_;
};

} // namespace demogui
