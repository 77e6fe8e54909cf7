#include "app/DebugPrinter.h"

#include "app/DemoSystem.h"
#include "render/FontManager.h"

#include <GL/glew.h>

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
    // The font is looked up only when there is something to draw, so a
    // missing "debugfont" is logged on frames with text, not on every frame.
    Font* font = lines_.empty() ? nullptr : FontManager::instance().getFont("debugfont");
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (font) {
        float y = 20.0f;
        for (const std::string& line : lines_) {
            font->drawText(5.0f, y, line, 1.0f, 10, true);
            y += font->lineHeight() * font->getScale();
        }
    }
    glDisable(GL_BLEND);
}
