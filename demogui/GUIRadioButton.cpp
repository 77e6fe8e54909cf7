/*
 * Sizes and paints a titled column of items and selects by mouse: a press turns the mouse's y into
 * an index through indexAt, and draw marks the item whose index equals selected().
 */
#include "demogui/GUIRadioButton.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"

namespace demogui {

void GUIRadioButton::fitToContent() {
    setSize(widestText() + 2 * fontHeight() - 4, lineHeight(1) * static_cast<int>(items().size()) + titleRowHeight());
}

void GUIRadioButton::onLeftPressed() { setSelected(indexAt(GUIInput::instance().mouseY)); }

void GUIRadioButton::draw() {
    fillRect(rect(), backgroundColour());
    drawRect(rect(), textColour());
    const int row = lineHeight(1);
    const int f = fontHeight();
    if (!title().empty()) drawTextColoured(x() + 3, y() + 2, title(), textColour(), kTextPlain);
    const float radius = 0.3f * static_cast<float>(row);
    for (std::size_t i = 0; i < items().size(); ++i) {
        // Rows start below the title row, one lineHeight(1) apart; fitToContent adds up the same
        // parts, so both must change together.
        const int r = y() + titleRowHeight() + static_cast<int>(i) * row;
        drawTextColoured(x() + f + 5, r, items()[i].text, textColour(), kTextPlain);
        const int cx = x() + row / 2 + 1;
        const int cy = r + row / 2;
        drawCircle(cx, cy, radius, textColour());
        // The dot's radius is 2 less than the ring's: a row of 20 gives 6 and 4.
        if (static_cast<int>(i) == selected()) fillCircle(cx, cy, radius - 2.0f, textColour());
    }
}

} // namespace demogui
