/*
 * Sizes and draws a titled column of equally high rows and selects by click or first letter.
 * Sizing, drawing and indexAt share lineHeight(1) and the title offset; if one changed alone,
 * clicks would pick the wrong row.
 */
#include "demogui/GUIListBox.h"

#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIPalette.h"

#include <cctype>

namespace demogui {

void GUIListBox::fitToContent() {
    setSize(widestText() + 8, lineHeight(1) * static_cast<int>(items().size()) + titleRowHeight());
}

void GUIListBox::onLeftPressed() { setSelected(indexAt(GUIInput::instance().mouseY)); }

void GUIListBox::onKey(int code) {
    // Both sides are lower-cased, so key code 66 ('B') finds "bloom" as well as "Bloom"; without a
    // match the selection stays.
    const int wanted = std::tolower(code & 0xff);
    for (std::size_t i = 0; i < items().size(); ++i) {
        const std::string& text = items()[i].text;
        if (text.empty()) continue;
        if (std::tolower(static_cast<unsigned char>(text[0])) == wanted) {
            setSelected(static_cast<int>(i));
            return;
        }
    }
}

void GUIListBox::draw() {
    fillRect(rect(), backgroundColour());
    drawRect(rect(), textColour());
    const int row = lineHeight(1);
    const int top = titleRowHeight();
    if (!title().empty()) drawTextColoured(x() + 3, y() + 2, title(), textColour(), kTextPlain);
    for (std::size_t i = 0; i < items().size(); ++i) {
        const int rowY = y() + static_cast<int>(i) * row + top;
        // The bar is filled before the text is written, so the letters stay on top.
        if (static_cast<int>(i) == selected()) fillRect(x(), rowY, width(), row, palette().listSelection);
        drawTextColoured(x() + 3, rowY, items()[i].text, textColour(), kTextPlain);
    }
}

} // namespace demogui
