#pragma once
// Dialog: a wrapped message and an ok button.
#include "demogui/GUIDialog.h"

namespace demogui {

class GUIInfoDialog : public GUIDialog {
public:
    using GUIDialog::GUIDialog;
    void createWidgets() override;
    void onButton(const std::string& name) override;
    bool update() override;
    void open() override;
    DialogResult result() const override { return done_; }
};

} // namespace demogui
