#pragma once
// The GUI's colours. Set up at GUI start-up and re-applied at the start of
// every GUI drawing, so a window that changed an entry cannot leak it.
#include "demogui/GUIColor.h"

namespace demogui {

struct GUIPalette {
    Color4 windowBackground{1.0f, 1.0f, 1.0f, 0.9f};
    Color4 windowBackgroundHover{1.0f, 1.0f, 1.0f, 0.9f};
    Color4 windowBorder{0.0f, 0.0f, 0.0f, 1.0f};
    Color4 halfBlack{0.0f, 0.0f, 0.0f, 0.5f};
    Color4 quarterBlack{0.0f, 0.0f, 0.0f, 0.25f};
    Color4 widgetBackground{1.0f, 1.0f, 1.0f, 1.0f};
    Color4 widgetBackgroundHover{0.9f, 0.9f, 1.0f, 1.0f};
    Color4 widgetBackgroundDisabled{0.9f, 0.9f, 0.9f, 0.9f};
    Color4 widgetText{0.0f, 0.0f, 0.0f, 1.0f};
    Color4 widgetTextDisabled{0.0f, 0.0f, 0.0f, 0.4f};
    Color4 listSelection{0.0f, 0.0f, 0.0f, 0.4f};

    static GUIPalette& instance();
    // Every entry back to the values above.
    void reset() { *this = GUIPalette(); }
};

inline GUIPalette& palette() { return GUIPalette::instance(); }

} // namespace demogui
