/*
 * Paints a push button as a background, an outline and a centred caption, testing the mouse
 * position afresh on each draw.
 */
#include "demogui/GUIButton.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIPalette.h"

namespace demogui {

void GUIButton::drawFrame() {
    const GUIInput& in = GUIInput::instance();
    // Disabled is tested first, so a disabled button shows no hover colour.
    const Color4& background = !enabled()                       ? palette().widgetBackgroundDisabled
                               : contains(in.mouseX, in.mouseY) ? palette().widgetBackgroundHover
                                                                : palette().widgetBackground;
    fillRect(rect(), background);
    drawRect(rect(), textColour());
}

void GUIButton::draw() {
    drawFrame();
    drawTextColoured(x() + width() / 2, y() + height() / 2 - 1, caption_, textColour(), kTextCentred);
}

} // namespace demogui
