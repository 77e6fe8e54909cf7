#pragma once
// Text field: one line of editable text, or read-only text wrapped into
// several lines at blanks. A click gives it the keyboard until Enter.
#include "demogui/GUIWidget.h"

#include <vector>

namespace demogui {

class GUITextField : public GUIWidget {
public:
    using GUIWidget::GUIWidget;

    // Takes the focus; unless wrapped, moves the cursor to the gap between
    // characters nearest the mouse.
    void onLeftPressed() override;
    // Editing keys (only when editable); see the .cpp for the key table.
    void onKey(int code) override;
    bool isEditable() const override { return editable_; }
    bool acceptsText() const override { return true; }
    bool wantsKeyboard() const override { return focused_; }
    void draw() override;

    // Not wrapped: the only line, the width grows to fit it. Wrapped: split
    // into lines at blanks within the width.
    void setText(const std::string& text);
    // The first line ("" before any text was set).
    std::string text() const;
    const std::vector<std::string>& lines() const { return lines_; }
    void setEditable(bool editable) { editable_ = editable; }
    void setWrapped(bool wrapped) { wrapped_ = wrapped; }
    bool wrapped() const { return wrapped_; }
    bool focused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }
    // Focus, cursor at 0 when wrapped, else on the last character.
    void beginEditing();
    int cursor() const { return cursor_; }

    // Alpha of the cursor at system time ms: 1 in the first 501 ms of every
    // second, 0.1 otherwise.
    static float cursorAlpha(unsigned ms);

private:
    std::string& firstLine();
    void growToFirstLine();

    std::vector<std::string> lines_;
    int cursor_ = 0;
    bool editable_ = false;
    bool focused_ = false;
    bool wrapped_ = false;
};

} // namespace demogui
