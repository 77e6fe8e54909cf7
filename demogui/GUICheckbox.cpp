/*
 * Draws a square sized from the widget's height, crossed by two diagonals when checked, and a
 * caption centred 8 pixels right of the middle.
 */
#include "demogui/GUICheckbox.h"

#include "demogui/GUIDraw.h"

namespace demogui {

void GUICheckbox::draw() {
    const Color4& c = textColour();
    const int h = height();
    drawRect(x() + 1, y() + 1, h - 2, h - 2, c);
    if (checked_) {
        drawLine(x() + 1, y() + 1, x() + h - 1, y() + h - 2, c);
        drawLine(x() + 1, y() + h - 2, x() + h - 1, y() + 1, c);
    }
    drawTextColoured(x() + width() / 2 + 8, y() + h / 2 - 1, caption_, c, kTextCentred);
}

} // namespace demogui
