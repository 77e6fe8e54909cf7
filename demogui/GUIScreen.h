#pragma once
// The GUI's drawing surface as initGUI and setGUIScreen set it: the size it
// lays out in and the font it writes with (not owned: the production's
// FontManager keeps it).
class Font;

namespace demogui {

struct GUIScreen {
    int width = 1024;
    int height = 768;
    Font* font = nullptr;
};

} // namespace demogui
