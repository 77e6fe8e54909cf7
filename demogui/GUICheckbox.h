#pragma once
// Checkbox: toggles when the left button goes down over it. Starts checked.
#include "demogui/GUIWidget.h"

namespace demogui {

class GUICheckbox : public GUIWidget {
public:
    using GUIWidget::GUIWidget;

    void onLeftPressed() override { toggle(); }
    void draw() override;

    bool checked() const { return checked_; }
    void setChecked(bool checked) { checked_ = checked; }
    void toggle() { checked_ = !checked_; }
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { caption_ = caption; }

private:
    bool checked_ = true;
    std::string caption_;
};

} // namespace demogui
