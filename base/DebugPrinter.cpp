/*
 * Collects lines in first-added order and passes them to the drawer without emptying the list.
 */
#include "base/DebugPrinter.h"

#include "base/DeveloperSwitches.h"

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
    if (base::developerSwitches().guiVisible) return;
    // Calling an empty std::function throws, so nothing is drawn until a drawer is installed.
    if (drawer_) drawer_(lines_);
}
