#pragma once
// Dialog: one editable line and an ok button; the result is the line.
#include "demogui/GUIDialog.h"

namespace demogui {

class GUITextInputDialog : public GUIDialog {
public:
    using GUIDialog::GUIDialog;
    void createWidgets() override;
    void onButton(const std::string& name) override;
    bool update() override;
    void open() override;
    // With the mouse over none of the widgets the key goes to the field.
    void onKey(int code) override;
    DialogResult result() const override { return text_; }
};

} // namespace demogui
