/*
 * Asks a yes/no question: a button click stores the answer and sets done_, which update returns to
 * its caller.
 */
#include "demogui/GUIConfirmationDialog.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUITextField.h"

namespace demogui {

void GUIConfirmationDialog::createWidgets() {
    const int l = lineHeight(1), w = width(), h = height();
    // At a width of 200 each button is 80 wide, at 10 and 110.
    const int buttonWidth = w / 2 - 20;
    addButton("button_yes", 10, h - 3 * l / 2, "yes", buttonWidth);
    addButton("button_no", w - buttonWidth - 10, h - 3 * l / 2, "no", buttonWidth);
    addTextField(kTextField, 10, 10, "empty");
}

void GUIConfirmationDialog::onButton(const std::string& name) {
    if (name == "button_yes") {
        answer_ = true;
        done_ = true;
    } else if (name == "button_no") {
        answer_ = false;
        done_ = true;
    }
}

bool GUIConfirmationDialog::update() {
    // Runs first, so a click it reports counts in the same frame.
    GUIWindow::update();
    return done_;
}

void GUIConfirmationDialog::open() {
    // Without this reset a reopened dialog would finish at once.
    done_ = false;
    setText("are you sure?");
}

} // namespace demogui
