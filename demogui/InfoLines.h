#pragma once
// Text lines of the information windows: "label value" lines drawn from the
// window's top-left corner, one font height apart.
#include "demogui/GUIDraw.h"
#include "demogui/GUIWindow.h"

#include <sstream>
#include <string>
#include <vector>

namespace demogui {

template <class T>
std::string infoLine(const char* label, T value) {
    std::ostringstream s;
    s << label << value;
    return s.str();
}

// Lines at x + 4, one font height apart from y + 2.
inline void drawInfoLines(const GUIWindow& w, const std::vector<std::string>& lines) {
    const int f = fontHeight();
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(w.x() + 4, w.y() + static_cast<int>(i) * f + 2, lines[i], kTextPlain);
}

} // namespace demogui
