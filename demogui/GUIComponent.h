#pragma once
// Base of everything the developer GUI places on screen: a rectangle in
// window pixels (origin top-left) and the input and query hooks, in a fixed
// order. The hooks do nothing by default; subclasses override what they use.
#include <string>
#include <variant>

namespace demogui {

// What a closed dialog hands back to the window that opened it: nothing,
// a yes/no or done flag, or a line of text.
using DialogResult = std::variant<std::monostate, bool, std::string>;

// A plain rectangle record (the drawing primitives take it too).
struct GUIRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class GUIComponent {
public:
    GUIComponent() = default;
    GUIComponent(int x, int y, int width, int height) : x_(x), y_(y), width_(width), height_(height) {}
    GUIComponent(const GUIComponent&) = delete;
    GUIComponent& operator=(const GUIComponent&) = delete;

    virtual void setPosition(int x, int y);
    virtual void setSize(int width, int height);
    virtual void setWidth(int width);
    virtual void setHeight(int height);
    // Recomputes the size from the content.
    virtual void fitToContent() {}
    virtual void setBounds(int x, int y, int width, int height);
    // x <= px < x + width and y <= py < y + height.
    virtual bool contains(int px, int py) const;
    // Mouse events; "pressed" and "released" are this frame's edges, "held"
    // is the button being down. The routing decides who gets them.
    virtual void onLeftPressed() {}
    virtual void onRightPressed() {}
    virtual void onLeftReleased() {}
    virtual void onRightReleased() {}
    virtual void onLeftHeld() {}
    virtual void onRightHeld() {}
    virtual void onWheel() {}
    // A key was pressed this frame (code as the GUI input capture reports it).
    virtual void onKey(int /*code*/) {}
    // A dialog this window opened has closed.
    virtual void onDialogResult(const std::string& /*message*/, const DialogResult& /*result*/) {}
    virtual bool isEditable() const { return false; }
    virtual bool acceptsText() const { return false; }
    // True while the component keeps the keyboard focus.
    virtual bool wantsKeyboard() const { return false; }

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    GUIRect rect() const { return {x_, y_, width_, height_}; }

protected:
    // Components are never destroyed through this base.
    ~GUIComponent() = default;

    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace demogui
