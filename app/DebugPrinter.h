#pragma once
// Lines of text collected during a frame and drawn in the window's top-left
// corner at its end, unless the developer GUI is visible. The main loop
// clears the list once per frame, so a line must be added every frame it
// should stay visible.
#include <string>
#include <vector>

class DebugPrinter {
public:
    static DebugPrinter& instance();

    // Appends text unless the same text is already listed; empty text is
    // always appended so blank lines can separate groups.
    void addLine(const std::string& text);
    void clear() { lines_.clear(); }
    // Draws the lines with the font "debugfont"; nothing while the GUI is
    // visible or while no such font is registered.
    void draw();

    const std::vector<std::string>& lines() const { return lines_; }

private:
    DebugPrinter() = default;
    std::vector<std::string> lines_;
};
