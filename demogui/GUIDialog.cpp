#include "demogui/GUIDialog.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUITextField.h"

namespace demogui {

namespace {
constexpr const char* kField = "textfield_text";
}

void GUIDialog::draw() {
    drawFrame();
    drawWidgets();
}

void GUIDialog::setText(const std::string& text) {
    text_ = text;
    if (GUITextField* field = findTextField(kField)) field->setText(text);
}

// --- confirmation ---------------------------------------------------------

void GUIConfirmationDialog::createWidgets() {
    const int l = lineHeight(1), w = width(), h = height();
    const int buttonWidth = w / 2 - 20;
    addButton("button_yes", 10, h - 3 * l / 2, "yes", buttonWidth);
    addButton("button_no", w - buttonWidth - 10, h - 3 * l / 2, "no", buttonWidth);
    addTextField(kField, 10, 10, "empty");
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
    GUIWindow::update();
    return done_;
}

void GUIConfirmationDialog::open() {
    done_ = false;
    setText("are you sure?");
}

// --- info -----------------------------------------------------------------

void GUIInfoDialog::createWidgets() {
    const int l = lineHeight(1), w = width(), h = height();
    addButton("button_ok", 10, h - 3 * l / 2, "ok", w - 20);
    // Wrapped before the text goes in, so the text is wrapped too.
    GUITextField* field = addTextField(kField, 10, 0, w - 20, h - 40, "");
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

// --- text input -----------------------------------------------------------

void GUITextInputDialog::createWidgets() {
    const int l = lineHeight(1), w = width(), h = height();
    addButton("button_ok", 10, h - 3 * l / 2, "ok", w - 20);
    GUITextField* field = addTextField(kField, 10, l, w - 20, l, "empty");
    field->setWrapped(false);
    field->setEditable(true);
}

void GUITextInputDialog::onButton(const std::string& name) {
    if (name == "button_ok") done_ = true;
}

bool GUITextInputDialog::update() {
    GUIWindow::update();
    if (done_) {
        if (GUITextField* field = findTextField(kField)) text_ = field->text();
    }
    return done_;
}

void GUITextInputDialog::open() {
    done_ = false;
    setText("replace this text");
    if (GUITextField* field = findTextField(kField)) field->beginEditing();
}

void GUITextInputDialog::onKey(int code) {
    if (isMouseOverWidget()) return;
    if (GUITextField* field = findTextField(kField)) field->onKey(code);
}

} // namespace demogui
