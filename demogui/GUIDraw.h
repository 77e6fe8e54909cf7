#pragma once
// Drawing primitives of the developer GUI, through render/'s immediate
// batches: window pixels, integer coordinates, origin top-left. Only valid
// while GUIManager::draw holds its render::PixelDrawingScope (the layout
// helpers textWidth, lineHeight and fontHeight work at any time and draw
// nothing).
#include "demogui/GUIColor.h"
#include "demogui/GUIComponent.h"

#include <string>

class Font;

namespace demogui {

// Text flags (the font's alignment bits).
constexpr unsigned kTextPlain = 10;    // the text starts at (x, y)
constexpr unsigned kTextCentred = 96;  // centred on (x, y) in both directions
constexpr unsigned kTextVCentred = 66; // centred vertically on y
constexpr unsigned kTextCentredAcross = 40; // centred horizontally on x, the top at y

// The screen the GUI lays itself out in (remembered at GUI start-up) and the
// font it writes with ("guifont", nullptr when it is not registered).
void setGUIScreen(int width, int height);
int guiScreenWidth();
int guiScreenHeight();
void setGUIFont(Font* font);
Font* guiFont();

// Text in the GUI font; depth writes are off again after it (the font turns
// them on when it is done).
void drawText(int x, int y, const std::string& text, unsigned flags);
void drawTextColoured(int x, int y, const std::string& text, const Color4& colour, unsigned flags);
// Width of text in the GUI font in whole pixels (0 without a font).
int textWidth(const std::string& text);
// Height of the GUI font in whole pixels (0 without a font).
int fontHeight();
// n text rows: n * (font height + 4).
int lineHeight(int n);

void fillRect(int x, int y, int w, int h, const Color4& colour);
void fillRect(int x, int y, int w, int h, const Color3& colour, float alpha);
void fillRect(const GUIRect& r, const Color4& colour);
// Outline. Skipped when the rectangle lies wholly right of or below the
// screen, or wholly left of or above its origin.
void drawRect(int x, int y, int w, int h, const Color4& colour);
void drawRect(int x, int y, int w, int h, const Color3& colour, float alpha);
void drawRect(const GUIRect& r, const Color4& colour);
bool rectOutlineVisible(int x, int y, int w, int h);
void drawLine(int x1, int y1, int x2, int y2, const Color4& colour);
void drawLine(int x1, int y1, int x2, int y2, const Color3& colour, float alpha);
void drawGradientLine(int x1, int y1, const Color4& colour1, int x2, int y2, const Color4& colour2);
// Closed loop through 32 points.
void drawCircle(int cx, int cy, float r, const Color4& colour);
// Triangle fan from the centre through 32 points.
void fillCircle(int cx, int cy, float r, const Color4& colour);

} // namespace demogui
