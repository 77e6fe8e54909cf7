/*
 * Draws text lines downwards with alpha blending, which is off again on return even if no font was
 * found.
 */
#include "render/DebugText.h"

#include "render/FontHandle.h"

#include <GL/glew.h>

namespace render {

void drawDebugLines(const std::vector<std::string>& lines) {
    static FontHandle debugFont("debugfont"); // main thread only
    Font* font = lines.empty() ? nullptr : debugFont.get();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (font) {
        float y = 20.0f;
        for (const std::string& line : lines) {
            font->drawText(5.0f, y, line, 1.0f, 10, true);
            // The step follows the font's current scale: height 20 at scale 0.5 moves down 10.
            y += font->lineHeight() * font->getScale();
        }
    }
    glDisable(GL_BLEND);
}

} // namespace render
