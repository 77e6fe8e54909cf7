/*
 * Asks a yes-or-no question as a modal dialog and hands the inherited answer flag back as its
 * result.
 */
#pragma once
// Dialog: yes / no.
#include "demogui/GUIDialog.h"

namespace demogui {

class GUIConfirmationDialog : public GUIDialog {
public:
    using GUIDialog::GUIDialog;
    void createWidgets() override;
    void onButton(const std::string& name) override;
    bool update() override;
    void open() override;
    DialogResult result() const override { return answer_; }
};

} // namespace demogui
