#pragma once
// A control inside a GUIWindow. The window owns it, routes input to it and
// finds it by name. Coordinates given to setBounds are relative to the
// window; the stored rectangle is absolute.
#include "demogui/GUIColor.h"
#include "demogui/GUIComponent.h"

#include <string>

namespace demogui {

class GUIWindow;

class GUIWidget : public GUIComponent {
public:
    GUIWidget(GUIWindow& parent, std::string name);
    virtual ~GUIWidget() = default;

    // Adds the parent window's position.
    void setBounds(int x, int y, int width, int height) override;

    virtual void draw() = 0;
    // One-pixel outline in the text colour (disabled colour when disabled).
    virtual void drawFrame();

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    GUIWindow& parent() const { return parent_; }
    const std::string& name() const { return name_; }

protected:
    // Text and border colour for the current enabled state.
    const Color4& textColour() const;
    // Widget background for the current enabled state.
    const Color4& backgroundColour() const;

private:
    bool enabled_ = true;
    GUIWindow& parent_;
    std::string name_;
};

} // namespace demogui
