#pragma once
// View 2: a live editor for one Spline. Keys are added, picked, dragged,
// split and deleted with the mouse in three edit modes (1 add points, 2 edit
// points, 3 edit timeline); the widgets choose the interpolation and its
// parameters, scroll and zoom the time axis, and name, save, reload or clear
// the spline through the spline library and text-input dialogs.
//
// The spline is created with the widgets, named "testispline" and registered
// with SplineManager; it stays the same object for the program's lifetime.
// Every frame the widgets write their state into it (type, parameters, value
// range, name).
#include "demogui/GUIWindow.h"
#include "demogui/SplineEditorMapping.h"
#include "demomath/Spline.h"

#include <memory>
#include <string>

namespace demogui {

class SplineEditorWindow : public GUIWindow {
public:
    enum Mode { AddPoints = 1, EditPoints = 2, EditTimeline = 3 };

    using GUIWindow::GUIWindow;

    void createWidgets() override;
    // Input routing, then the widgets' state into the editor and the spline
    // (see the .cpp for the steps, in order). Returns the routing's result.
    bool update() override;
    void draw() override;
    // The window's rectangle, or any of its widgets: with a large GUI font
    // the lower buttons of the left column reach below the window's bottom
    // edge, and they must still take clicks.
    bool contains(int px, int py) const override;

    void onLeftPressed() override;
    void onLeftHeld() override;
    void onRightHeld() override;
    void onWheel() override;
    void onKey(int code) override;
    void onButton(const std::string& name) override;
    void onDialogResult(const std::string& message, const DialogResult& result) override;

    // Picks the key nearest to (x, y) within the pick radius; keeps the
    // selection when none is near. True when a key was picked.
    bool pick(int x, int y);
    // Removes the selected key (and its split partner), then picks at the
    // position it stood; the selection becomes -1 when that leaves it naming
    // no key.
    void deleteSelectedWithRepick();
    // Scroll so that the first key stands at the left edge, time zoom 8.
    void goToSplineStart();
    // Scroll so that the left edge shows the last key's time - 5000, time zoom 8.
    void goToSplineEnd();

    // The two message outlets: both put the text into "actioninfotextfield";
    // info logs it as it is, error logs "GUI error: " and the text.
    void info(const std::string& text);
    void error(const std::string& text);

    Spline& spline() { return *spline_; }
    // Replaces the edited spline's keys and settings with those of
    // data/splines/<fileName>.txt and shows them in the widgets; the name
    // stays the field's. False (reported in the window) when the file
    // cannot be read, the spline is then left as it was.
    bool reloadFrom(const std::string& fileName);
    const Spline& spline() const { return *spline_; }
    int selected() const { return selected_; }
    void setSelected(int index) { selected_ = index; }
    int editMode() const { return editMode_; }
    int scroll() const { return view_.scroll; }
    void setScroll(int scroll) { view_.scroll = scroll; }
    float timeZoom() const { return view_.timeZoom; }
    // The mappings at the window's current place, scroll and zoom.
    const SplineEditorView& view() const { return view_; }

private:
    void saveSpline();
    void reloadSpline();
    void openTextDialog(const std::string& message, const std::string& text);
    void setTimeZoom(float zoom);

    int selected_ = -1;
    int editMode_ = AddPoints;
    SplineEditorView view_;
    std::unique_ptr<Spline> spline_;
};

} // namespace demogui
