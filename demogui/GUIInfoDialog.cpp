#include "demogui/GUIInfoDialog.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUITextField.h"

namespace demogui {

void GUIInfoDialog::createWidgets() {
    const int l = lineHeight(1), w = width(), h = height();
    addButton("button_ok", 10, h - 3 * l / 2, "ok", w - 20);
    // Wrapped before the text goes in, so the text is wrapped too.
    GUITextField* field = addTextField(kTextField, 10, 0, w - 20, h - 40, "");
    field->setWrapped(true);
    field->setText("empty");
}

void GUIInfoDialog::onButton(const std::string& name) {
    if (name == "button_ok") done_ = true;
}

bool GUIInfoDialog::update() {
    GUIWindow::update();
    return done_;
}

void GUIInfoDialog::open() {
    done_ = false;
    setText("this is info text?");
}

} // namespace demogui
