#pragma once
// A modal window run by the GUIManager on behalf of another window. While it
// is shown it takes all GUI input; when its update reports done the manager
// hands its result to the requester.
#include "demogui/GUIWindow.h"

namespace demogui {

class GUIDialog : public GUIWindow {
public:
    using GUIWindow::GUIWindow;

    // Reset and show the default text.
    virtual void open() = 0;
    // The dialog's answer, read by the manager once update returned true.
    virtual DialogResult result() const = 0;

    // Frame, then widgets.
    void draw() override;

    // Every dialog shows its text in the text field of this name.
    static constexpr const char* kTextField = "textfield_text";

    // Stores the text and shows it in the text field.
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    bool done() const { return done_; }
    bool answer() const { return answer_; }

protected:
    std::string text_;
    bool done_ = false;
    bool answer_ = false;
};

// Kinds a requester asks the manager for.
enum class DialogKind { Confirmation = 1, Info = 2, TextInput = 3 };

} // namespace demogui
