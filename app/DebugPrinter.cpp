#include "app/DebugPrinter.h"

#include "app/DemoSystem.h"

#include <algorithm>

DebugPrinter& DebugPrinter::instance() {
    static DebugPrinter* printer = new DebugPrinter(); // never destroyed
    return *printer;
}

void DebugPrinter::addLine(const std::string& text) {
    if (!text.empty() && std::find(lines_.begin(), lines_.end(), text) != lines_.end()) return;
    lines_.push_back(text);
}

void DebugPrinter::draw() {
    if (DemoSystem::instance().guiVisible()) return;
    // Text needs the font "debugfont"; until fonts can be registered there
    // is nothing to draw with.
}
