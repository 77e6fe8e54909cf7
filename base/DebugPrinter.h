#pragma once
// Lines of text collected during a frame and drawn in the window's top-left
// corner at its end, unless the developer GUI is visible. The main loop
// clears the list once per frame, so a line must be added every frame it
// should stay visible. The drawing itself needs fonts, which live above this
// layer: the frame installs it (setDrawer).
#include <functional>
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
    using Drawer = std::function<void(const std::vector<std::string>&)>;
    void setDrawer(Drawer drawer) { drawer_ = std::move(drawer); }

    const std::vector<std::string>& lines() const { return lines_; }

private:
    DebugPrinter() = default;
    std::vector<std::string> lines_;
    Drawer drawer_;
};
