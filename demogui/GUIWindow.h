#pragma once
// A window of the developer GUI: a rectangle that owns widgets (in creation
// order), routes the frame's input to them and draws them. The GUIManager
// owns the windows and calls update only for the windows of the current view.
#include "demogui/GUIComponent.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace demogui {

class GUIManager;
class GUIWidget;
class GUIButton;
class GUICheckbox;
class GUIListBox;
class GUIRadioButton;
class GUISlider;
class GUITextField;

// One list or radio item: text and an int value.
struct GUIItem {
    std::string text;
    int value = 0;
};

class GUIWindow : public GUIComponent {
public:
    GUIWindow(int x, int y, int width, int height);
    virtual ~GUIWindow();

    // Frame, content, then widgets.
    virtual void draw() = 0;
    virtual void createWidgets() = 0;
    // Routes this frame's input (GUIInput) to the widgets and the window.
    // Returns true while a widget holds the keyboard focus.
    virtual bool update();
    virtual void setManager(GUIManager* manager) { manager_ = manager; }
    virtual bool isMouseOverWidget() const;
    // A button of this window was clicked (left button released over it).
    virtual void onButton(const std::string& /*name*/) {}
    // Background and border.
    virtual void drawFrame();
    // Each widget's draw in creation order.
    virtual void drawWidgets();

    // Factories. Positions are relative to the window; each widget is
    // appended to the widget list and returned.
    // width -1: textWidth(caption) + 10.
    GUIButton* addButton(const std::string& name, int x, int y, const std::string& caption, int width = -1);
    GUITextField* addTextField(const std::string& name, int x, int y, const std::string& text);
    GUITextField* addTextField(const std::string& name, int x, int y, int w, int h, const std::string& text);
    GUICheckbox* addCheckbox(const std::string& name, int x, int y, const std::string& caption);
    GUIRadioButton* addRadioGroup(const std::string& name, int x, int y, const std::string& title, int width,
                                  const std::vector<GUIItem>& items, int selected);
    GUIRadioButton* addRadioGroup(const std::string& name, int x, int y, const std::string& title, int width);
    GUIListBox* addListBox(const std::string& name, int x, int y, const std::string& title, int width,
                           const std::vector<GUIItem>& items, int selected);
    GUIListBox* addListBox(const std::string& name, int x, int y, const std::string& title, int width);
    GUISlider* addSlider(const std::string& name, int x, int y, const std::string& caption, int width, float minimum,
                         float maximum, float value);

    // First widget with that name, or nullptr; the typed variants find the
    // first widget of that class with that name.
    GUIWidget* findWidget(const std::string& name) const;
    GUIButton* findButton(const std::string& name) const;
    GUICheckbox* findCheckbox(const std::string& name) const;
    GUIListBox* findListBox(const std::string& name) const;
    GUIRadioButton* findRadioButton(const std::string& name) const;
    GUISlider* findSlider(const std::string& name) const;
    GUITextField* findTextField(const std::string& name) const;

    GUIWidget* focusedWidget() const { return focused_; }
    const std::vector<std::unique_ptr<GUIWidget>>& widgets() const { return widgets_; }
    GUIManager* manager() const { return manager_; }

protected:
    GUIManager* manager_ = nullptr;

private:
    template <class W>
    W* adopt(std::unique_ptr<W> widget);
    template <class W>
    W* findTyped(const std::string& name) const;

    GUIWidget* focused_ = nullptr;
    std::vector<std::unique_ptr<GUIWidget>> widgets_;
    std::vector<GUIButton*> buttons_;
};

// Delivers the frame's mouse events to c, each only when its condition holds:
// left/right pressed, left/right released, left/right held, wheel.
void deliverMouseEvents(GUIComponent& c);

} // namespace demogui
