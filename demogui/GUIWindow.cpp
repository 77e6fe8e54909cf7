/*
 * Builds widgets, owns them and routes one frame of input among them. The add methods create a
 * widget, set it up and hand it to adopt, which stores it in widgets_; buttons are also listed in
 * buttons_. update reads the shared GUIInput and works in a fixed order: button clicks, the key
 * for the focused widget, mouse events for the widgets under the mouse, then whatever is left for
 * the window itself. focused_ lasts from one update to the next and points into widgets_.
 */
#include "demogui/GUIWindow.h"

#include "base/Logger.h"
#include "demogui/GUIButton.h"
#include "demogui/GUICheckbox.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIListBox.h"
#include "demogui/GUIPalette.h"
#include "demogui/GUIRadioButton.h"
#include "demogui/GUISlider.h"
#include "demogui/GUITextField.h"
#include "render/DrawState.h"

namespace demogui {

// The tests are independent, so one frame can deliver several events, such as onLeftPressed and
// then onLeftHeld when leftPressed and leftDown are both set.
void deliverMouseEvents(GUIComponent& c) {
    const GUIInput& in = GUIInput::instance();
    if (in.leftPressed) c.onLeftPressed();
    if (in.rightPressed) c.onRightPressed();
    if (in.leftReleased) c.onLeftReleased();
    if (in.rightReleased) c.onRightReleased();
    if (in.leftDown) c.onLeftHeld();
    if (in.rightDown) c.onRightHeld();
    if (in.wheelMoved()) c.onWheel();
}

GUIWindow::GUIWindow(int x, int y, int width, int height) : GUIComponent(x, y, width, height) {}

// Defined here because the header only forward-declares GUIWidget, and destroying the unique_ptr
// elements needs the complete type.
GUIWindow::~GUIWindow() = default;

bool GUIWindow::update() {
    const GUIInput& in = GUIInput::instance();
    // Outside the window nothing is routed, not even a key for the focused widget. The result is
    // then false although focused_ is kept for when the mouse returns.
    if (!contains(in.mouseX, in.mouseY)) return false;

    if (in.leftReleased) {
        for (GUIButton* button : buttons_) {
            // A disabled button is drawn greyed out and takes no clicks.
            if (button->enabled() && button->contains(in.mouseX, in.mouseY)) {
                onButton(button->name());
                // The first match in creation order wins, so an update makes at most one onButton
                // call from here. The button still gets its own onLeftReleased in the widget loop
                // below.
                break;
            }
        }
    }

    bool keyUsed = false;
    if (focused_ && in.keyPressed) {
        focused_->onKey(in.keyCode);
        if (!focused_->wantsKeyboard()) focused_ = nullptr;
        // Set even when the key ended the focus, so the Enter that closes a text field is not
        // passed on to the window's onKey as well.
        keyUsed = true;
    }

    for (const auto& widget : widgets_) {
        if (!widget->enabled() || !widget->contains(in.mouseX, in.mouseY)) continue;
        deliverMouseEvents(*widget);
        // No press is needed here: a field whose own focus flag is already set gets the keyboard
        // once the mouse is over it. With overlapping widgets the last one that wants the keyboard
        // gets it. The key of this frame was handled above, so a new focus counts from the next
        // update.
        if (widget->wantsKeyboard()) focused_ = widget.get();
    }

    // The test in isMouseOverWidget ignores the enabled flag, so a disabled widget gets no events
    // itself but still keeps them from the window behind it.
    if (!isMouseOverWidget()) deliverMouseEvents(*this);
    if (in.keyPressed && !keyUsed) onKey(in.keyCode);
    return focused_ != nullptr;
}

bool GUIWindow::isMouseOverWidget() const {
    const GUIInput& in = GUIInput::instance();
    for (const auto& widget : widgets_)
        if (widget->contains(in.mouseX, in.mouseY)) return true;
    return false;
}

void GUIWindow::drawFrame() {
    render::setExactLineWidth(1.0f);
    const GUIInput& in = GUIInput::instance();
    // The hover colour uses the same contains test that lets update accept input.
    fillRect(rect(), contains(in.mouseX, in.mouseY) ? palette().windowBackgroundHover : palette().windowBackground);
    drawRect(rect(), palette().windowBorder);
}

void GUIWindow::drawWidgets() {
    // Where widgets overlap, the one created later is painted on top.
    for (const auto& widget : widgets_) widget->draw();
}

template <class W>
W* GUIWindow::adopt(std::unique_ptr<W> widget) {
    // Taken before the move empties the pointer. It stays valid when widgets_ grows, since only
    // the unique_ptr moves and not the widget.
    W* raw = widget.get();
    widgets_.push_back(std::move(widget));
    return raw;
}

GUIButton* GUIWindow::addButton(const std::string& name, int x, int y, const std::string& caption, int width) {
    auto button = std::make_unique<GUIButton>(*this, name);
    button->setBounds(x, y, width == -1 ? textWidth(caption) + 10 : width, lineHeight(1));
    button->setCaption(caption);
    GUIButton* raw = adopt(std::move(button));
    // A second, non-owning list, so that update can scan for clicks without casting each widget.
    buttons_.push_back(raw);
    return raw;
}

GUITextField* GUIWindow::addTextField(const std::string& name, int x, int y, const std::string& text) {
    return addTextField(name, x, y, textWidth(text) + 10, lineHeight(1), text);
}

GUITextField* GUIWindow::addTextField(const std::string& name, int x, int y, int w, int h, const std::string& text) {
    auto field = std::make_unique<GUITextField>(*this, name);
    field->setBounds(x, y, w, h);
    // Needs the bounds first: a new field is not wrapped, so setText widens it when the text plus
    // 10 exceeds w. With w = 50 and a text 80 wide the width becomes 90.
    field->setText(text);
    return adopt(std::move(field));
}

GUICheckbox* GUIWindow::addCheckbox(const std::string& name, int x, int y, const std::string& caption) {
    auto box = std::make_unique<GUICheckbox>(*this, name);
    box->setBounds(x, y, textWidth(caption) + lineHeight(1) + 6, lineHeight(1));
    box->setCaption(caption);
    return adopt(std::move(box));
}

GUIRadioButton* GUIWindow::addRadioGroup(const std::string& name, int x, int y, const std::string& title, int width,
                                         const std::vector<GUIItem>& items, int selected) {
    auto group = std::make_unique<GUIRadioButton>(*this, name);
    group->setBounds(x, y, width, lineHeight(static_cast<int>(items.size())));
    group->setItems(items, selected);
    group->setTitle(title);
    return adopt(std::move(group));
}

GUIRadioButton* GUIWindow::addRadioGroup(const std::string& name, int x, int y, const std::string& title,
                                         int width) {
    auto group = std::make_unique<GUIRadioButton>(*this, name);
    group->setBounds(x, y, width, 0);
    group->setTitle(title);
    return adopt(std::move(group));
}

GUIListBox* GUIWindow::addListBox(const std::string& name, int x, int y, const std::string& title, int width,
                                  const std::vector<GUIItem>& items, int selected) {
    auto list = std::make_unique<GUIListBox>(*this, name);
    list->setBounds(x, y, width, lineHeight(static_cast<int>(items.size())));
    list->setItems(items, selected);
    list->setTitle(title);
    return adopt(std::move(list));
}

GUIListBox* GUIWindow::addListBox(const std::string& name, int x, int y, const std::string& title, int width) {
    auto list = std::make_unique<GUIListBox>(*this, name);
    list->setBounds(x, y, width, 0);
    list->setTitle(title);
    return adopt(std::move(list));
}

GUISlider* GUIWindow::addSlider(const std::string& name, int x, int y, const std::string& caption, int width,
                                float minimum, float maximum, float value) {
    auto slider = std::make_unique<GUISlider>(*this, name);
    slider->setBounds(x, y, width, lineHeight(1));
    // The value is clamped into the range, so 12 in a range of 0 to 10 starts as 10.
    slider->setRange(minimum, maximum, value);
    logLine() << "created slider at " << slider->x() << "," << slider->y() << " width = " << slider->width()
              << " height = " << slider->height() << std::endl;
    slider->setCaption(caption);
    return adopt(std::move(slider));
}

GUIWidget* GUIWindow::findWidget(const std::string& name) const {
    for (const auto& widget : widgets_)
        if (widget->name() == name) return widget.get();
    return nullptr;
}

template <class W>
W* GUIWindow::findTyped(const std::string& name) const {
    for (const auto& widget : widgets_)
        if (widget->name() == name)
            if (auto* typed = dynamic_cast<W*>(widget.get())) return typed;
    return nullptr;
}

// findTyped has its body in this file only, so other files reach it through these wrappers and a
// new widget class needs one of its own.
GUIButton* GUIWindow::findButton(const std::string& name) const { return findTyped<GUIButton>(name); }
GUICheckbox* GUIWindow::findCheckbox(const std::string& name) const { return findTyped<GUICheckbox>(name); }
GUIListBox* GUIWindow::findListBox(const std::string& name) const { return findTyped<GUIListBox>(name); }
GUIRadioButton* GUIWindow::findRadioButton(const std::string& name) const {
    return findTyped<GUIRadioButton>(name);
}
GUISlider* GUIWindow::findSlider(const std::string& name) const { return findTyped<GUISlider>(name); }
GUITextField* GUIWindow::findTextField(const std::string& name) const { return findTyped<GUITextField>(name); }

} // namespace demogui
