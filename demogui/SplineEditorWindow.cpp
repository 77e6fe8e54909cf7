/*
 * Turns widget state, mouse and keys into edits of one Spline and draws the result. createWidgets
 * builds the widgets, the spline and the view, so it has to run before the methods that use them.
 * After that, update copies widget state into the view and the spline, while the input handlers
 * change keys, scroll and zoom through the shared view_ mapping. Widgets and dialogs are told
 * apart by name strings, which must match between creation, lookup and dispatch. selected_ is a
 * key index or -1, and the operations that clear or replace all keys reset it.
 */
#include "demogui/SplineEditorWindow.h"

#include "base/Input.h"
#include "base/DemoTime.h"
#include "base/Logger.h"
#include "base/VirtualKeys.h"
#include "democore/Demo.h"
#include "demogui/BeatSnap.h"
#include "demogui/GUIButton.h"
#include "demogui/GUICheckbox.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIListBox.h"
#include "demogui/GUIManager.h"
#include "demogui/GUIRadioButton.h"
#include "demogui/GUISlider.h"
#include "demogui/GUITextField.h"
#include "script/SplineManager.h"
#include "platform/CaptureOutput.h"
#include "platform/Files.h"
#include "render/DrawState.h"
#include "render/ImmediateBatch.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace demogui {

namespace {

const Color4 kCurve(1.0f, 0.0f, 0.0f, 1.0f);
const Color4 kSplitLink(0.0f, 1.0f, 0.0f, 1.0f);
const Color4 kCurrentTime(0.0f, 0.0f, 1.0f, 1.0f);
const Color4 kMarker(0.0f, 0.0f, 0.0f, 1.0f);
const Color4 kGrid(0.0f, 0.0f, 0.0f, 0.25f);

// Milliseconds per pixel. The slider's first value, the first view and both "go to" commands share
// it, so they all show the same scale.
constexpr float kDefaultTimeZoom = 8.0f;
// "go to spline end" leaves this much time left of the last key.
constexpr int kEndMargin = 5000;
// The file "reload spline" reads.
const char* const kReloadName = "testispline";

// A float in the stream's default format.
std::string number(float v) {
    // The stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

void SplineEditorWindow::createWidgets() {
    // Rows are placed in multiples of L, so the column grows downwards with the font.
    const int W = width(), h = height(), L = lineHeight(1);
    const int u = 5 * L + 10; // below the edit-mode group

    // update casts the selected value straight to the spline's type, so these numbers must equal
    // the type numbers of Spline. They also run from 0 in list order, so a type number is both an
    // item's value and its position.
    addRadioGroup("radiobutton_splinetype", W - 150, 10, "spline type", 140,
                  {{"Piecewise", 0}, {"Linear", 1}, {"Cosine", 2}, {"Cubic", 3}, {"Cardinal", 4}, {"Hermite", 5}},
                  1);
    addSlider("slider_stiffness", W - 150, 8 * L + 10, "stiffness", 140, -1.0f, 2.0f, 0.5f);
    addSlider("slider_tension", W - 150, 10 * L + 10, "tension", 140, -1.0f, 1.0f, 0.0f);
    addSlider("slider_bias", W - 150, 11 * L + 10, "bias", 140, -3.0f, 3.0f, 0.0f);

    // The item values are the Mode enumerators; update stores the selected one in editMode_
    // unchanged.
    addRadioGroup("radiobutton_editmode", 10, 10, "edit mode", 140,
                  {{"add points", AddPoints}, {"edit points", EditPoints}, {"edit timeline", EditTimeline}}, 0);
    addCheckbox("checkbox_showcontrolpoints", 10, u, "show points");
    addCheckbox("checkbox_showruler", 10, u + L, "show ruler");
    addCheckbox("checkbox_showtimemarkers", 10, u + 2 * L, "show time markers");
    addCheckbox("checkbox_clamptounity", 10, u + 4 * L, "clamp to unity");
    // The value scale has no effect on drawing.
    addSlider("slider_valuezoom", 10, u + 5 * L, "value scale", 140, 1.0f, 100.0f, 1.0f);
    addSlider("slider_timezoom", 10, u + 6 * L, "time scale", 140, 1.0f, 100.0f, kDefaultTimeZoom);

    addButton("button_deletecontrolpoint", 10, u + 8 * L, "delete point", 115);
    addButton("button_setcontrolpoint", 10, u + 9 * L, "set point value", 115)->setEnabled(false);
    addButton("button_splitpoint", 10, u + 10 * L, "split point", 115);
    addButton("button_unsplitpoint", 10, u + 11 * L, "unsplit point", 115);
    addButton("button_gotosplinestart", 10, u + 13 * L, "go to spline start", 115);
    addButton("button_gotosplineend", 10, u + 14 * L, "go to spline end", 115);
    addButton("button_movetoeffect", 10, u + 15 * L, "move to effect", 115);
    addButton("button_teststuff", 10, u + 16 * L, "teststuff", 115);
    addButton("button_newspline", 10, u + 18 * L, "new spline", 115);
    addButton("button_savespline", 10, u + 19 * L, "save spline", 115);
    addButton("button_savesplineas", 10, u + 20 * L, "save spline as", 115);
    addButton("button_loadspline", 10, u + 21 * L, "reload spline", 115);
    addButton("button_deletespline", 10, u + 22 * L, "delete spline", 115);

    addTextField("textfield_splinename", W / 2, 20, "")->setEditable(true);
    addTextField("splineinfotextfield", 10, h - 40, "");
    addTextField("actioninfotextfield", 10, h - 40 + L, "");
    addTextField("debugtextfield", 10, h + 10, "");

    // Fifteen rows, "A test" to "O test", with the values 0 to 14.
    std::vector<GUIItem> tests;
    for (int i = 0; i < 15; ++i) tests.push_back({std::string(1, static_cast<char>('A' + i)) + " test", i});
    addListBox("listbox_test", 300, 50, "", 100, tests, 0);

    view_.y0 = y();
    view_.height = height();
    view_.timeZoom = kDefaultTimeZoom;

    // The name has to reach the field as well as the spline, because update copies the field's
    // text back into the spline on every call.
    spline_ = std::make_unique<Spline>();
    spline_->setName("testispline");
    findTextField("textfield_splinename")->setText(spline_->name());
    // The library refers to this very object from here on, so spline_ must not be pointed at
    // another Spline later.
    SplineManager::instance().addSpline(*spline_);
}

bool SplineEditorWindow::update() {
    // 1. Input routing; its result is returned at the end.
    const bool used = GUIWindow::update();

    // 2. Time zoom and edit mode from their widgets.
    view_.timeZoom = findSlider("slider_timezoom")->value();
    // The A key only moves the radio button; the mode itself changes when it is read here. The
    // steps below depend on it, so it comes before them.
    editMode_ = findRadioButton("radiobutton_editmode")->selectedValue();

    // 3. Enabled states of the point and spline buttons.
    const bool hasPoints = spline_->pointCount() > 0;
    // The mode test is needed because a selection made in "edit points" can still be held at this
    // point; step 7 drops it only further down.
    findButton("button_deletecontrolpoint")->setEnabled(editMode_ == EditPoints && selected_ != -1);
    findButton("button_setcontrolpoint")->setEnabled(false);
    findButton("button_savespline")->setEnabled(hasPoints);
    findButton("button_savesplineas")->setEnabled(hasPoints);
    findButton("button_deletespline")->setEnabled(hasPoints);

    // 4. Value range.
    if (findCheckbox("checkbox_clamptounity")->checked()) spline_->setValueRange(0.0f, 1.0f);
    else spline_->setValueRange(-100.0f, 100.0f);

    // 5. The name follows the name field.
    GUITextField* nameField = findTextField("textfield_splinename");
    nameField->setEditable(true);
    // This makes the field the owner of the name: code that renames the spline must write the
    // field too, or the next update puts the old name back.
    spline_->setName(nameField->text());

    // 6. Split / unsplit follow the selected key.
    if (selected_ != -1) {
        // selected_ must name an existing key here. With no selection the two buttons keep their
        // last state, so onButton tests the selection again before it acts.
        const bool split = spline_->point(selected_).split;
        findButton("button_unsplitpoint")->setEnabled(split);
        findButton("button_splitpoint")->setEnabled(!split);
    }

    // 7. Only "edit points" keeps a selection.
    if (editMode_ != EditPoints) selected_ = -1;

    // 8. Interpolation and its parameters.
    GUISlider* stiffness = findSlider("slider_stiffness");
    GUISlider* tension = findSlider("slider_tension");
    GUISlider* bias = findSlider("slider_bias");
    spline_->setType(static_cast<unsigned>(findRadioButton("radiobutton_splinetype")->selectedValue()));
    spline_->setStiffness(stiffness->value());
    spline_->setBias(bias->value());
    spline_->setTension(tension->value());
    // The type is read back from the spline, so the sliders follow what it holds. All three
    // parameters are written above whatever the type is; the type only decides which sliders can
    // be moved.
    stiffness->setEnabled(spline_->type() == Spline::Cardinal);
    tension->setEnabled(spline_->type() == Spline::Hermite);
    bias->setEnabled(spline_->type() == Spline::Hermite);

    // 9. What lies under the mouse.
    const int mouseTime = view_.xToTime(GUIInput::instance().mouseX);
    // The readout uses the same mapping as a click, so it shows the time that a click without
    // snapping would give.
    std::ostringstream line;
    line << "time : " << mouseTime << " value = " << spline_->evaluate(mouseTime)
         << " scrollingoffset = " << view_.scroll;
    findTextField("splineinfotextfield")->setText(line.str());

    // 10. Delete removes the selected key, unless the key went to a widget
    // that holds the keyboard (typing in the name field must not delete keys).
    if (!used && base::frameInput().isHit(vk::kDelete)) deleteSelectedWithRepick();

    return used;
}

bool SplineEditorWindow::contains(int px, int py) const {
    if (GUIWindow::contains(px, py)) return true;
    // Only the widgets themselves extend the area: a point below the window's edge and between two
    // buttons still counts as outside.
    for (const auto& widget : widgets())
        if (widget->contains(px, py)) return true;
    return false;
}

void SplineEditorWindow::onLeftPressed() {
    const GUIInput& in = GUIInput::instance();
    if (editMode_ == AddPoints) {
        // Shift held: on the nearest beat of the script's beat clock.
        const int t = snapWithModifier(view_.xToTime(in.mouseX));
        // A click before time 0 is refused, while a drag in onLeftHeld is held at 0 instead. The
        // test comes after snapping, so it judges the time that would be stored.
        if (t < 0) {
            error("cannot place points with negative time");
            return;
        }
        // Values grow downwards from the window's top: with y0 = 100 and height 400, a click at y
        // = 200 gives 0.25.
        const float v = view_.yToValue(in.mouseY);
        spline_->addPoint(t, v);
        info("added point time " + std::to_string(t) + " value " + number(v));
    } else if (editMode_ == EditPoints) {
        // A press that hits no key keeps the old selection, so holding the button then moves the
        // key selected before.
        pick(in.mouseX, in.mouseY);
    }
}

void SplineEditorWindow::onLeftHeld() {
    const GUIInput& in = GUIInput::instance();
    if (editMode_ == EditPoints && selected_ != -1) {
        // The key is set to the mouse position rather than moved by the mouse's step, so rounding
        // does not add up over a long drag. The clamp is applied last, so neither the mouse nor
        // snapping can give a negative time.
        spline_->setPointTime(selected_, std::max(0, snapWithModifier(view_.xToTime(in.mouseX))));
        spline_->setPointValue(selected_, view_.yToValue(in.mouseY));
    } else if (editMode_ == EditTimeline) {
        // A fixed 25 ms per pixel of mouse movement, whatever the zoom: 4 pixels to the right
        // shift the keys by 100 ms.
        spline_->shiftTimes(25 * (in.mouseX - in.prevMouseX));
    }
}

void SplineEditorWindow::onRightHeld() {
    const GUIInput& in = GUIInput::instance();
    // Modes run from 1 to 3, so the test lets each of them scroll. The view moves five pixels per
    // mouse pixel; the keys' times do not change.
    if (editMode_ >= AddPoints && editMode_ <= EditTimeline) view_.scroll += 5 * (in.mouseX - in.prevMouseX);
}

void SplineEditorWindow::onWheel() {
    const int steps = GUIInput::instance().wheelSteps();
    findTextField("debugtextfield")->setText("starttime = " + std::to_string(steps));
    GUISlider* zoom = findSlider("slider_timezoom");
    // A larger value means more milliseconds per pixel, so positive steps show a longer stretch of
    // time. From 8, two steps ask for 8 + 3 = 11.
    zoom->setValue(zoom->value() + 1.5f * static_cast<float>(steps));
    // Read back from the slider, so the view gets the value the slider kept and not the one asked
    // for.
    view_.timeZoom = zoom->value();
}

void SplineEditorWindow::onKey(int code) {
    // Letter key codes equal the capital ASCII letters. Both keys act on the widgets and not on
    // the editor's fields, so what the widgets show and what update reads stay the same.
    if (code == 'A') findRadioButton("radiobutton_editmode")->selectNext();
    else if (code == 'S') findCheckbox("checkbox_showcontrolpoints")->toggle();
}

void SplineEditorWindow::onButton(const std::string& name) {
    if (name == "button_deletecontrolpoint") {
        deleteSelectedWithRepick();
    } else if (name == "button_gotosplinestart") {
        goToSplineStart();
    } else if (name == "button_gotosplineend") {
        goToSplineEnd();
    } else if (name == "button_splitpoint") {
        // The split flag is tested again because update refreshes the button only while a key is
        // selected; its enabled state alone does not prove that the action fits.
        if (selected_ != -1 && !spline_->point(selected_).split) spline_->splitPoint(selected_);
    } else if (name == "button_unsplitpoint") {
        if (selected_ != -1 && spline_->point(selected_).split) spline_->unsplitPoint(selected_);
    } else if (name == "button_savespline") {
        saveSpline();
    } else if (name == "button_savesplineas") {
        // Only opens the dialog. The work is done in onDialogResult, which recognises the answer
        // by this message string.
        openTextDialog("dialog_savesplineas", spline_->name());
    } else if (name == "button_newspline") {
        openTextDialog("dialog_newsplinename", "splinename");
    } else if (name == "button_loadspline") {
        reloadSpline();
    } else if (name == "button_deletespline") {
        while (spline_->pointCount() > 0) spline_->removePoint(0);
        // The loop above asks for the count each time because removing a split key takes its
        // partner along. With no keys left, a kept index would make update read a key that is
        // gone.
        selected_ = -1;
    } else if (name == "button_movetoeffect") {
        openTextDialog("dialog_link", "effect name");
    } else if (name == "button_teststuff") {
        openTextDialog("dialog_teststuff", "replace this text");
    }
    // "button_setcontrolpoint" has no action.
}

void SplineEditorWindow::onDialogResult(const std::string& message, const DialogResult& result) {
    // Null when the dialog's result holds something other than text; such a result changes
    // nothing.
    const std::string* text = std::get_if<std::string>(&result);
    if (!text) return;
    if (message == "dialog_link") {
        const democore::Demo* demo = manager_ ? manager_->production() : nullptr;
        if (demo) {
            for (const democore::TimelineEntry* e : demo->entriesByStart()) {
                // The first entry with this name decides. If its start is -1, the search ends and
                // the error below is shown.
                if (e->sceneName != *text) continue;
                if (e->start == -1) break;
                // The keys must move first, since goToSplineStart takes the scroll from the first
                // key's time.
                spline_->moveStartTo(e->start);
                goToSplineStart();
                info("spline time set to effect " + *text);
                return;
            }
        }
        error("could not find effect " + *text);
    } else if (message == "dialog_newsplinename") {
        // The name becomes a file name under data/splines/: nothing else is
        // accepted, and the spline is left as it was.
        if (!platform::isPlainFileName(*text)) {
            error("refusing spline name \"" + *text + "\": not a plain file name");
            return;
        }
        while (spline_->pointCount() > 0) spline_->removePoint(0);
        selected_ = -1;
        GUITextField* field = findTextField("textfield_splinename");
        field->setText(*text);
        // Taken from the field and not from *text, so the spline gets exactly the name that update
        // will copy from the field.
        spline_->setName(field->text());
    } else if (message == "dialog_savesplineas") {
        // Saved under the new name with the checks of "save spline"; a name
        // that is refused leaves the name and the files as they were.
        if (!platform::isPlainFileName(*text)) {
            error("refusing spline name \"" + *text + "\": not a plain file name");
            return;
        }
        findTextField("textfield_splinename")->setText(*text);
        spline_->setName(*text);
        // From here on the new name stays, even when the folder or the file cannot be written;
        // only a refused name leaves the old one.
        saveSpline();
    }
}

bool SplineEditorWindow::pick(int x, int y) {
    // The -1 of a miss is never stored. Callers that need to know whether the selection changed
    // use the return value.
    const int index = pickKey(*spline_, view_, x, y);
    if (index < 0) return false;
    selected_ = index;
    return true;
}

void SplineEditorWindow::deleteSelectedWithRepick() {
    if (selected_ == -1) return;
    // The position has to be taken before the removal; afterwards the index names another key or
    // none.
    const ScreenPoint at = keyPosition(view_, spline_->point(selected_));
    spline_->removePoint(selected_);
    // Picks a neighbour within the pick radius, so pressing Delete repeatedly clears a cluster of
    // keys one after another.
    pick(at.x, at.y);
    // A missed pick leaves the old index in place. Of three unsplit keys, deleting key 2 leaves
    // index 2 with two keys, which becomes -1; deleting key 0 leaves index 0, now the key that
    // followed.
    if (spline_->pointCount() == 0 || selected_ < 0 || selected_ >= spline_->pointCount()) selected_ = -1;
}

// Sets the slider as well as the view, because update copies the slider into the view and would
// undo a zoom written to the view alone.
void SplineEditorWindow::setTimeZoom(float zoom) {
    GUISlider* slider = findSlider("slider_timezoom");
    slider->setValue(zoom);
    view_.timeZoom = slider->value();
}

void SplineEditorWindow::goToSplineStart() {
    // The zoom is set first so that the scroll is computed at the zoom the
    // window then shows.
    setTimeZoom(kDefaultTimeZoom);
    // A first key at 4000 ms gives a scroll of -500, and timeToX(4000) is then 500 - 500 = 0.
    view_.scroll = static_cast<int>(std::trunc(-spline_->firstTime() / view_.timeZoom));
}

void SplineEditorWindow::goToSplineEnd() {
    setTimeZoom(kDefaultTimeZoom);
    // A last key at 21000 ms gives (5000 - 21000) / 8 = -2000, and xToTime(0) is then 16000, which
    // is 5000 ms before that key.
    view_.scroll = static_cast<int>(std::trunc((kEndMargin - spline_->lastTime()) / view_.timeZoom));
}

void SplineEditorWindow::info(const std::string& text) {
    logLine() << text << std::endl;
    findTextField("actioninfotextfield")->setText(text);
}

void SplineEditorWindow::error(const std::string& text) {
    logLine() << "GUI error: " << text << std::endl;
    findTextField("actioninfotextfield")->setText(text);
}

void SplineEditorWindow::saveSpline() {
    const std::string name = spline_->name();
    // Tested here as well as in the dialogs, because text typed into the name field reaches the
    // spline through update without a check.
    if (!platform::isPlainFileName(name)) {
        error("refusing spline name \"" + name + "\": not a plain file name");
        return;
    }
    // The folder must exist before the library writes into it. Each failure returns after its own
    // message, so "saved spline" appears only when all steps succeeded.
    if (!platform::makeDirectories(SplineManager::kFolder)) {
        error(std::string("could not create the folder ") + SplineManager::kFolder);
        return;
    }
    if (!SplineManager::instance().saveSpline(*spline_)) {
        error("could not save spline " + name);
        return;
    }
    info("saved spline " + name);
}

// Reads the fixed name, whatever the spline is called at the moment.
void SplineEditorWindow::reloadSpline() { reloadFrom(kReloadName); }

bool SplineEditorWindow::reloadFrom(const std::string& fileName) {
    // Read into a fresh spline and take it over only when the file was read:
    // reloading replaces the keys (the library adds to those already there,
    // which would double them), and a failed read leaves the editor as it was.
    Spline loaded;
    if (!SplineManager::instance().loadSpline(fileName, loaded)) {
        error("could not load spline " + fileName);
        return false;
    }
    // The name stays the field's: a file whose name line says something
    // else must not decide where the next "save spline" writes.
    const std::string name = spline_->name();
    *spline_ = loaded; // same object: the library's entry stays valid
    spline_->setName(name);
    selected_ = -1;
    // The widgets have to take over the loaded settings: update writes their values into the
    // spline, so old slider positions would overwrite what was just read.
    findSlider("slider_stiffness")->setValue(spline_->stiffness());
    findSlider("slider_bias")->setValue(spline_->bias());
    findSlider("slider_tension")->setValue(spline_->tension());
    findRadioButton("radiobutton_splinetype")->setSelected(static_cast<int>(spline_->type()));
    info("reloaded spline " + fileName);
    return true;
}

// message names the dialog and comes back to onDialogResult with the answer; text is what the
// input field starts with. Without a manager, or when no dialog is opened, nothing happens.
void SplineEditorWindow::openTextDialog(const std::string& message, const std::string& text) {
    if (!manager_) return;
    if (GUIDialog* d = manager_->openDialog(this, DialogKind::TextInput, message)) d->setText(text);
}

// Paints from back to front: frame, time grid, curve, keys, start and end lines, current time. The
// widgets come last so that the curve never covers them.
void SplineEditorWindow::draw() {
    const int W = width(), x0 = x(), y0 = y(), h = height(), L = lineHeight(1);
    const SplineEditorView& v = view_;

    drawFrame();

    // Limits the curve to the part on screen. When the spline lies wholly to one side, or has a
    // single key, a is not below b and the loop over t adds no vertex.
    const int a = std::max(spline_->firstTime(), v.xToTime(0));
    const int b = std::min(spline_->lastTime(), v.xToTime(W));

    if (findCheckbox("checkbox_showtimemarkers")->checked()) {
        const int right = v.xToTime(W);
        for (int t = v.scroll - (v.scroll % 4000); t < right; t += 4000) {
            const int gx = v.timeToX(t);
            drawLine(gx, y0, gx, y0 + h, kGrid);
            // t stays a multiple of 4000, so the division is exact: the line at 8000 ms is
            // labelled 8.
            drawText(gx, y0 + h - L - 1, std::to_string(t / 1000), kTextCentredAcross);
        }
    }

    const int n = spline_->pointCount();
    if (n > 0) {
        // One vertex per millisecond of the visible part of the curve.
        render::setExactLineWidth(2.0f);
        render::setColour(kCurve.r, kCurve.g, kCurve.b, kCurve.a);
        {
            // The inner block ends the batch's lifetime before the line width is set back to 1.
            render::ImmediateBatch strip(render::Primitive::LineStrip);
            // Several vertices can share a column: at zoom 8, eight successive milliseconds fall
            // on about one pixel, which keeps steep parts of the curve connected.
            for (int t = a; t < b; ++t)
                strip.vertex(v.timeToX(t), v.valueToY(spline_->evaluate(t)));
        }
        render::setExactLineWidth(1.0f);
    }

    if (findCheckbox("checkbox_showcontrolpoints")->checked()) {
        const bool ruler = findCheckbox("checkbox_showruler")->checked();
        for (int i = 0; i < n; ++i) {
            const ControlPoint key = spline_->point(i);
            const ScreenPoint p = keyPosition(v, key);
            // Split keys are hollow and the others filled, so a split shows even where both halves
            // lie at the same place.
            if (key.split) drawCircle(p.x, p.y, 3.0f, kMarker);
            else fillCircle(p.x, p.y, 3.0f, kMarker);
            drawText(p.x + 4, p.y + 4, std::to_string(i), kTextPlain);
            if (i == selected_) {
                drawCircle(p.x, p.y, 10.0f, kMarker);
                // The ruler belongs to the selected key, so it appears only while points are shown
                // and one is selected.
                if (ruler) {
                    drawLine(x0, p.y, x0 + W, p.y, kMarker);
                    drawText(p.x + 10, p.y - L, number(key.value), kTextPlain);
                }
            }
            // partner is an index into the same key list; the range test keeps a key without a
            // valid partner from reading outside it.
            if (key.split && key.partner >= 0 && key.partner < n) {
                const ScreenPoint q = keyPosition(v, spline_->point(key.partner));
                drawLine(p.x, p.y, q.x, q.y, kSplitLink);
            }
        }
    }

    // With one key the first and last times are equal, so a single "time" line replaces the
    // "start" and "end" pair, whose labels would overlap.
    if (n == 1) {
        const int tx = v.timeToX(spline_->firstTime());
        drawLine(tx, y0, tx, y0 + h, kMarker);
        drawText(tx, y0 + h - 50, "time " + std::to_string(spline_->firstTime()), kTextPlain);
    } else if (n > 1) {
        const int sx = v.timeToX(spline_->firstTime());
        drawLine(sx, y0, sx, y0 + h, kMarker);
        drawText(sx, y0 + h - 50, "start " + std::to_string(spline_->firstTime()), kTextPlain);
        const int ex = v.timeToX(spline_->lastTime());
        drawLine(ex, y0, ex, y0 + h, kMarker);
        drawText(ex, y0 + h - 50, "end " + std::to_string(spline_->lastTime()), kTextPlain);
    }

    // Drawn even when the spline has no keys.
    const int nowX = v.timeToX(base::demoTime());
    drawLine(nowX, y0, nowX, y0 + h, kCurrentTime);

    drawWidgets();
}

} // namespace demogui
