/*
 * Gives dialogs their shared drawing and text storage; text set while no text field exists is only
 * stored.
 */
#include "demogui/GUIDialog.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUITextField.h"

namespace demogui {

void GUIDialog::draw() {
    drawFrame();
    drawWidgets();
}

void GUIDialog::setText(const std::string& text) {
    text_ = text;
    if (GUITextField* field = findTextField(kTextField)) field->setText(text);
}

} // namespace demogui
