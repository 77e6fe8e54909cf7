#pragma once
// The parameter view's editor window: the parameters of the scenes playing
// now, from their tables (name, value, range), a page at a time. Picking a
// row loads it into the slider (float and int parameters) and the text
// field (any type: value tokens as the script writes them, Enter applies);
// the picture follows at once. Rows, slider and text show the value playing
// now: a tracked parameter's tracks at the current moment (see
// ParameterEditor). "save" writes the changed values back into the
// production's script in place (the live reload then reads it again) and the
// keyframed tracks to data/tracks/.
//
// Tracks of the selected parameter (one per component of a vector or
// colour), while the text field does not hold the keyboard: K sets a key on
// the current row with the value shown now (what the author typed or slid,
// else what plays), Delete deletes the key on the
// current row, I cycles the interpolation of the key whose span holds the
// current time (step, linear, smooth, ramp); ctrl+S writes the tracks. The
// timeline view's track strip shows the selected parameter's tracks.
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

    // The track keys on the selected parameter at the current time; each
    // returns the line shown under the controls (also logged).
    std::string setKeyNow();
    std::string deleteKeyNow();
    std::string cycleInterpolationNow();
    std::string saveTracks();
    // The tracks of the selected row (empty when none or not drivable).
    std::vector<std::string> selectedTracks() const;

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
    // K, Delete, I and ctrl+S; true when one acted.
    bool trackKeys();

    ParameterEditor editor_;
    int page_ = 0;
    int selectedRow_ = -1;
    float sliderShown_ = 0.0f;
    bool textFocused_ = false;
    std::string info_;
};

} // namespace demogui
