/*
 * Paints a fixed list of key hints, one row per entry.
 */
#include "demogui/HelpWindow.h"

#include "demogui/GUIDraw.h"

namespace demogui {

const std::vector<std::string>& HelpWindow::lines() {
    static const std::vector<std::string> text = {
        "F1 - reload script",  "F2 - reinit everything",    "F3 - reload resources",      "",
        "J - go to jump time", "S - toggle sound",          "",                           "Tab - toggle GUI",
        "arrow keys - control time", "ctrl + number - switch view"};
    return text;
}

void HelpWindow::draw() {
    drawFrame();
    const int f = fontHeight();
    // The frame above used the old size, so a new one shows from the next draw. The 10 is the
    // number of entries in lines(), blanks included, and must follow it.
    setSize(170, 10 * (f + 1) + 6);
    for (std::size_t i = 0; i < lines().size(); ++i)
        drawText(x() + 4, y() + 2 + static_cast<int>(i) * (f + 1), lines()[i], kTextPlain);
    drawWidgets();
}

} // namespace demogui
