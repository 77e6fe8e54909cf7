/*
 * Runs a one-line text prompt: open prepares the field, the ok button raises done_, and update
 * then copies the field's text into text_.
 */
#include "demogui/GUITextInputDialog.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUITextField.h"

namespace demogui {

void GUITextInputDialog::createWidgets() {
    const int l = lineHeight(1), w = width(), h = height();
    addButton("button_ok", 10, h - 3 * l / 2, "ok", w - 20);
    GUITextField* field = addTextField(kTextField, 10, l, w - 20, l, "empty");
    field->setWrapped(false);
    field->setEditable(true);
}

void GUITextInputDialog::onButton(const std::string& name) {
    if (name == "button_ok") done_ = true;
}

bool GUITextInputDialog::update() {
    GUIWindow::update();
    // The base update calls onButton, so done_ can turn true within this same call.
    if (done_) {
        if (GUITextField* field = findTextField(kTextField)) text_ = field->text();
    }
    return done_;
}

void GUITextInputDialog::open() {
    done_ = false;
    setText("replace this text");
    // This sets the field's own flag, not the window's focused_; until the mouse has been over the
    // field, keys reach it through onKey.
    if (GUITextField* field = findTextField(kTextField)) field->beginEditing();
}

void GUITextInputDialog::onKey(int code) {
    if (isMouseOverWidget()) return;
    if (GUITextField* field = findTextField(kTextField)) field->onKey(code);
}

} // namespace demogui
