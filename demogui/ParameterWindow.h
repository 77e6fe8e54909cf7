#pragma once
#ifndef VELMORA_SEES_DEMOGUI
#error "demogui/ is not visible here: link velmora_demogui, and include only layers below"
#endif
// The parameter view's editor window: the parameters of the scenes playing
// now, from their tables (name, value, range), a page at a time. Picking a
// row loads it into the slider (float and int parameters) and the text
// field (any type: value tokens as the script writes them, Enter applies);
// the picture follows at once. "save" writes the changed values back into
// the production's script in place; the live reload then reads it again.
#include "demogui/GUIWindow.h"
#include "demogui/ParameterEditor.h"

#include <string>

namespace demogui {

class ParameterWindow : public GUIWindow {
public:
    static constexpr int kRows = 10; // rows of a page

    using GUIWindow::GUIWindow;

    void createWidgets() override;
    // Input routing, then what it changed: a picked row, a moved slider, a
    // value typed and ended with Enter.
    bool update() override;
    void draw() override;
    void onButton(const std::string& name) override;

    ParameterEditor& editor() { return editor_; }
    // The namespaces of the scenes of the timeline entries active now.
    static std::vector<std::string> activeNamespaces();
    // The row being edited (an index into the editor's rows), -1 for none.
    int selectedRow() const { return selectedRow_; }
    const std::string& info() const { return info_; }
    // Brings rows, list and controls up to date with the store and the
    // scenes on show; update() runs it after the routing.
    void refresh();

private:
    void loadSelected();
    void fillList();

    ParameterEditor editor_;
    int page_ = 0;
    int selectedRow_ = -1;
    float sliderShown_ = 0.0f;
    bool textFocused_ = false;
    std::string info_;
};

} // namespace demogui
