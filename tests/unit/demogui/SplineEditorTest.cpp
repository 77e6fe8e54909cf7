// The spline editor's logic without a window: its mappings, picking, the
// edit modes' effect on the spline, the buttons, the dialogs' results and
// the name and file handling. Input goes through the GUI's routing as in the
// running program; the GUI is 640 x 480 with 12-pixel text rows, so the
// editor stands at (0, 100), 640 x 550.
#include "GUITestSupport.h"

#include "democore/Demo.h"
#include "demogui/GUIButton.h"
#include "demogui/GUICheckbox.h"
#include "demogui/GUIListBox.h"
#include "demogui/GUIRadioButton.h"
#include "demogui/GUISlider.h"
#include "demogui/GUITextField.h"
#include "demogui/SplineEditorWindow.h"
#include "script/SplineManager.h"
#include "platform/Files.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace demogui;
using guitest::capture;
namespace fs = std::filesystem;

namespace {

// A point of the editor over none of its widgets (x 80, between the
// "show time markers" and "clamp to unity" rows; x 200 for the rest).
constexpr int kFreeY = 210;

// Tests work on the editor the GUI itself holds in view 2, and steer it with frames of mouse and
// key input or by setting its widgets. The editor takes up widget changes in a frame, so a test
// that sets a widget runs one before checking the effect.
class SplineEditor : public guitest::GUITest {
protected:
    // The asserts here are fatal: if the editor is not found, GoogleTest skips the test body, so
    // the tests can use the pointer unchecked.
    void SetUp() override {
        GUITest::SetUp();
        GUIManager& gui = GUIManager::instance();
        ASSERT_EQ(gui.view(2).size(), 1u);
        editor = dynamic_cast<SplineEditorWindow*>(gui.view(2)[0]);
        ASSERT_NE(editor, nullptr);
        // Ctrl+2 brings up the editor's view. Without it the clicks and keys of the tests would
        // not be routed to the editor.
        frame({.ctrl = true, .held = '2'});
        ASSERT_EQ(gui.currentView(), 2);
    }

    // One turn of the input loop. Fields left out of f take their defaults, so a frame that does
    // not name a button releases it.
    bool frame(const guitest::Frame& f) {
        capture(f);
        return GUIManager::instance().handleInput();
    }
    // Press and release. The second frame ends the press, so that the next click starts a new one
    // and is not taken for a drag.
    void click(int x, int y) {
        frame({.x = x, .y = y, .left = true});
        frame({.x = x, .y = y});
    }
    // A failed assert leaves only this helper, not the calling test. Widget coordinates are
    // already those of the screen, so 2 px inside the corner is enough to hit the button.
    void clickButton(const std::string& name) {
        GUIButton* b = editor->findButton(name);
        ASSERT_NE(b, nullptr) << name;
        click(b->x() + 2, b->y() + 2);
    }
    // Modes count from 1 and radio rows from 0, hence the - 1. The frame, with the mouse over no
    // widget and no button down, lets the editor react to the new mode without adding or moving a
    // key.
    void selectMode(int mode) {
        editor->findRadioButton("radiobutton_editmode")->setSelected(mode - 1);
        frame({.x = 200, .y = kFreeY});
        ASSERT_EQ(editor->editMode(), mode);
    }
    // The line in which the editor reports its last action or why it refused one.
    std::string action() { return editor->findTextField("actioninfotextfield")->text(); }
    // The name has to be one of the editor's widgets: the pointer found is used directly.
    bool enabled(const std::string& name) { return editor->findWidget(name)->enabled(); }

    // Borrowed from the GUIManager, which holds the window; not to be deleted here.
    SplineEditorWindow* editor = nullptr;
};

TEST(SplineEditorMapping, TimeAndValueBothWays) {
    // timeZoom is milliseconds per pixel, so time = (x - scroll) * timeZoom: 80 * 8 = 640. Values
    // run down the screen, from 0 at y0 to 1 at y0 + height; y 210 gives 110 / 550 = 0.2.
    SplineEditorView v{.y0 = 100, .height = 550, .scroll = 0, .timeZoom = 8.0f};
    EXPECT_EQ(v.xToTime(80), 640);
    EXPECT_EQ(v.timeToX(640), 80);
    EXPECT_EQ(v.timeToX(645), 80); // truncated
    EXPECT_EQ(v.valueToY(0.0f), 100);
    EXPECT_EQ(v.valueToY(1.0f), 650);
    EXPECT_FLOAT_EQ(v.yToValue(210), 0.2f);
    v.scroll = -80;
    v.timeZoom = 2.5f;
    // A negative scroll moves the view to later times: (0 + 80) * 2.5 = 200.
    EXPECT_EQ(v.xToTime(0), 200);
    EXPECT_EQ(v.timeToX(200), 0);
    EXPECT_EQ(v.timeToX(-9), -83); // towards zero: -3.6 -> -3
    // Also towards zero: (-81 + 80) * 2.5 = -2.5 becomes -2. Rounding down would give -3.
    EXPECT_EQ(v.xToTime(-81), -2);
}

TEST(SplineEditorMapping, PickWithinTwentyNinePixelsNearestFirst) {
    SplineEditorView v{.y0 = 100, .height = 550, .scroll = 0, .timeZoom = 8.0f};
    Spline s;
    s.addPoint(3200, 0.4f); // (400, 320)
    s.addPoint(3520, 0.4f); // (440, 320)
    // The reach is the same sideways and up or down: 29 px still picks and 30 does not.
    EXPECT_EQ(pickKey(s, v, 371, 320), 0);  // 29 px
    EXPECT_EQ(pickKey(s, v, 370, 320), -1); // 30 px
    EXPECT_EQ(pickKey(s, v, 400, 349), 0);
    EXPECT_EQ(pickKey(s, v, 400, 350), -1);
    // Both keys are in reach here, 21 px and 19 px away, so distance decides and not the order of
    // the keys.
    EXPECT_EQ(pickKey(s, v, 421, 320), 1);  // nearer to the second
    EXPECT_EQ(pickKey(s, v, 420, 320), 0);  // a tie goes to the first
    EXPECT_EQ(pickKey(Spline{}, v, 400, 320), -1);
}

TEST_F(SplineEditor, WidgetsAsLaidOut) {
    // W = 640, h = 550, L = 12, u = 5L + 10 = 70; positions relative to (0, 100).
    struct Expect {
        const char* name;
        int x, y;
    };
    // The left column stands on text rows below u: 118 = 70 + 4 * 12 and 334 = 70 + 22 * 12. The
    // info lines hang from the bottom edge: 510 = 550 - 40. A changed row or font height therefore
    // shifts many of these numbers together.
    for (const Expect& e : {Expect{"radiobutton_splinetype", 490, 10}, Expect{"slider_stiffness", 490, 106},
                            Expect{"slider_tension", 490, 130}, Expect{"slider_bias", 490, 142},
                            Expect{"radiobutton_editmode", 10, 10}, Expect{"checkbox_showcontrolpoints", 10, 70},
                            Expect{"checkbox_clamptounity", 10, 118}, Expect{"slider_timezoom", 10, 142},
                            Expect{"button_deletecontrolpoint", 10, 166}, Expect{"button_gotosplinestart", 10, 226},
                            Expect{"button_newspline", 10, 286}, Expect{"button_deletespline", 10, 334},
                            Expect{"textfield_splinename", 320, 20}, Expect{"splineinfotextfield", 10, 510},
                            Expect{"actioninfotextfield", 10, 522}, Expect{"debugtextfield", 10, 560},
                            Expect{"listbox_test", 300, 50}}) {
        const GUIWidget* w = editor->findWidget(e.name);
        ASSERT_NE(w, nullptr) << e.name;
        EXPECT_EQ(w->x(), e.x) << e.name;
        EXPECT_EQ(w->y(), 100 + e.y) << e.name;
    }
    // Counts the widgets not named above as well; adding or removing one in the editor changes
    // this number.
    EXPECT_EQ(editor->widgets().size(), 29u);
    EXPECT_EQ(editor->findButton("button_loadspline")->caption(), "reload spline");
    EXPECT_EQ(editor->findButton("button_savespline")->width(), 115);
    EXPECT_EQ(editor->findRadioButton("radiobutton_splinetype")->selectedValue(), 1);
    EXPECT_EQ(editor->findRadioButton("radiobutton_splinetype")->items()[5].text, "Hermite");
    // In this group the first row has the value 1, while in the spline type group row and value
    // are the same number. Tests therefore pass mode - 1 for a mode and the plain type for a type.
    EXPECT_EQ(editor->findRadioButton("radiobutton_editmode")->selectedValue(), 1);
    const GUISlider* stiffness = editor->findSlider("slider_stiffness");
    EXPECT_EQ(stiffness->minimum(), -1.0f);
    EXPECT_EQ(stiffness->maximum(), 2.0f);
    EXPECT_EQ(stiffness->value(), 0.5f);
    EXPECT_EQ(editor->findSlider("slider_bias")->minimum(), -3.0f);
    EXPECT_EQ(editor->findSlider("slider_timezoom")->value(), 8.0f);
    EXPECT_TRUE(editor->findCheckbox("checkbox_clamptounity")->checked());
    EXPECT_EQ(editor->findListBox("listbox_test")->items().size(), 15u);
    EXPECT_EQ(editor->findListBox("listbox_test")->items()[14].text, "O test");
    EXPECT_TRUE(editor->findTextField("textfield_splinename")->isEditable());
    EXPECT_EQ(editor->findTextField("textfield_splinename")->text(), "testispline");
    // The manager knows the editor's own spline object, not a copy, so a lookup by name sees each
    // edit at once.
    EXPECT_EQ(SplineManager::instance().getSpline("testispline"), &editor->spline());
    // Widgets below the window's bottom edge (here the diagnostics field at
    // h + 10) still count as the window's for input.
    const GUIWidget* below = editor->findWidget("debugtextfield");
    EXPECT_TRUE(editor->contains(below->x() + 1, below->y() + 1));
    // The same pixel row as the point above, but with no widget at x 600: below the window's edge
    // only the widgets themselves belong to it.
    EXPECT_FALSE(editor->contains(600, 100 + 550 + 11));
}

TEST_F(SplineEditor, AddPointsModeAddsWhereClicked) {
    // The editor starts in "add points" mode. The click maps to time 80 * 8 = 640 and value 110 /
    // 550 = 0.2.
    click(80, kFreeY);
    ASSERT_EQ(editor->spline().pointCount(), 1);
    EXPECT_EQ(editor->spline().point(0).time, 640);
    EXPECT_FLOAT_EQ(editor->spline().point(0).value, 0.2f);
    EXPECT_EQ(action(), "added point time 640 value 0.2");
    EXPECT_NE(messages().find("added point time 640 value 0.2\n"), std::string::npos);

    // Scrolled right by 100 px: x = 80 is before time 0.
    editor->setScroll(100);
    click(80, kFreeY);
    // The click stands for (80 - 100) * 8 = -160 ms. Such a point is refused, not moved to 0, and
    // the refusal goes both to the action line and to the log.
    EXPECT_EQ(editor->spline().pointCount(), 1);
    EXPECT_EQ(action(), "cannot place points with negative time");
    EXPECT_NE(messages().find("GUI error: cannot place points with negative time\n"), std::string::npos);

    // Over a widget the click is the widget's.
    click(20, 100 + 70 + 2); // "show points"
    // The checkbox took the click and switched off; the spline got no point although the mode is
    // still "add points".
    EXPECT_EQ(editor->spline().pointCount(), 1);
    EXPECT_FALSE(editor->findCheckbox("checkbox_showcontrolpoints")->checked());
}

TEST_F(SplineEditor, EditPointsPicksAndDrags) {
    editor->spline().addPoint(1600, 0.2f); // (200, 210)
    editor->spline().addPoint(3200, 0.4f); // (400, 320)
    selectMode(SplineEditorWindow::EditPoints);
    // The mouse is 29 px right of the key at x 200, the farthest distance that still picks.
    frame({.x = 229, .y = kFreeY, .left = true}); // picks key 0 and drags it to the mouse
    EXPECT_EQ(editor->selected(), 0);
    frame({.x = 240, .y = 265, .left = true});
    // While the button is held the key follows the mouse in both directions: 240 * 8 = 1920 and
    // (265 - 100) / 550 = 0.3.
    EXPECT_EQ(editor->spline().point(0).time, 1920);
    EXPECT_FLOAT_EQ(editor->spline().point(0).value, 0.3f);
    frame({.x = 240, .y = 265});
    // Dragged before time 0 the key stops at 0.
    editor->setScroll(300);
    // With this scroll the key stands at x 240 + 300 = 540, out of reach of a pick at x 250. It is
    // still selected, so the press drags it along; the mouse is at (250 - 300) * 8 = -400 ms.
    frame({.x = 250, .y = 265, .left = true});
    EXPECT_EQ(editor->spline().point(0).time, 0);

    // Switching to "add points" clears the selection on the next frame.
    editor->findRadioButton("radiobutton_editmode")->setSelected(0);
    EXPECT_EQ(editor->selected(), 0);
    frame({.x = 200, .y = kFreeY});
    EXPECT_EQ(editor->selected(), -1);
}

TEST_F(SplineEditor, EditTimelineShiftsAndRightDragScrolls) {
    editor->spline().addPoint(1000, 0.5f);
    editor->spline().addPoint(2000, 0.5f);
    selectMode(SplineEditorWindow::EditTimeline);
    // The first frame of the press only sets the point from which the drag is measured; the keys
    // move with the frames after it.
    frame({.x = 200, .y = kFreeY, .left = true});
    // The shift is 25 ms a pixel, not the 8 ms a pixel of the zoom, and is measured from the
    // previous frame.
    frame({.x = 210, .y = kFreeY, .left = true}); // 10 px: +250 ms
    EXPECT_EQ(editor->spline().firstTime(), 1250);
    frame({.x = 100, .y = kFreeY, .left = true}); // -2750 ms: the first key stops at 0
    // From x 210 to 100 is -110 px, or -2750 ms, but only 1250 ms are left before 0. The whole
    // spline stops there, so the keys keep their distance of 1000 ms.
    EXPECT_EQ(editor->spline().firstTime(), 0);
    EXPECT_EQ(editor->spline().lastTime(), 1000);
    // The left button has to come up before the right drag, or the two would overlap.
    frame({.x = 100, .y = kFreeY});
    frame({.x = 100, .y = kFreeY, .right = true});
    frame({.x = 107, .y = kFreeY, .right = true});
    // Scrolling moves 5 for each pixel of the mouse: 7 * 5 = 35.
    EXPECT_EQ(editor->scroll(), 35);
}

TEST_F(SplineEditor, DeleteRepicksAtTheDeletedKeysPlace) {
    Spline& s = editor->spline();
    selectMode(SplineEditorWindow::EditPoints);
    // Keys at x 100 and 120: deleting the first picks the second, now index 0.
    s.addPoint(800, 0.5f);
    // Time 960 is x 120, 20 px from the key at x 100 and so within reach of the pick made where
    // the deleted key stood.
    s.addPoint(960, 0.5f);
    editor->setSelected(0);
    // The button's enabled state follows the selection in a frame; a click before that would meet
    // a disabled button.
    frame({.x = 200, .y = kFreeY});
    EXPECT_TRUE(enabled("button_deletecontrolpoint"));
    clickButton("button_deletecontrolpoint");
    ASSERT_EQ(s.pointCount(), 1);
    EXPECT_EQ(s.point(0).time, 960);
    EXPECT_EQ(editor->selected(), 0);
    // Deleting the only key clears the selection.
    frame({.x = 200, .y = kFreeY, .key = 46}); // the Delete key
    EXPECT_EQ(s.pointCount(), 0);
    EXPECT_EQ(editor->selected(), -1);

    // Keys 30 px apart: the re-pick finds nothing and the old index is past the end.
    s.addPoint(800, 0.5f);
    // Time 1040 is x 130, 30 px from the key at x 100 and just out of reach.
    s.addPoint(1040, 0.5f);
    editor->setSelected(1);
    editor->deleteSelectedWithRepick();
    EXPECT_EQ(s.pointCount(), 1);
    // Index 1 no longer exists with one key left, so keeping it would point past the end.
    EXPECT_EQ(editor->selected(), -1);

    // A split pair goes as a whole.
    s.addPoint(2000, 0.5f);
    s.addPoint(3000, 0.5f);
    // Splitting key 1 puts a second entry beside it, so the keys are now 0, the pair 1 and 2, and
    // 3.
    s.splitPoint(1);
    ASSERT_EQ(s.pointCount(), 4);
    // The second half of the pair is selected; its partner at index 1 has to go with it, or half a
    // split would remain.
    editor->setSelected(2);
    editor->deleteSelectedWithRepick();
    EXPECT_EQ(s.pointCount(), 2);
}

TEST_F(SplineEditor, EnabledStatesFollowModeSelectionPointsAndType) {
    Spline& s = editor->spline();
    // No widget is touched, but a frame has to pass before the enabled states match the spline.
    // The same frame stands before the checks further down.
    frame({.x = 200, .y = kFreeY});
    for (const char* b : {"button_savespline", "button_savesplineas", "button_deletespline", "button_setcontrolpoint",
                          "button_deletecontrolpoint"})
        EXPECT_FALSE(enabled(b)) << b << " with no points";
    s.addPoint(800, 0.5f);
    s.addPoint(1600, 0.5f);
    s.addPoint(2400, 0.5f);
    frame({.x = 200, .y = kFreeY});
    // Points alone enable the buttons for the whole spline. Those for a single key also need the
    // mode and a selection.
    for (const char* b : {"button_savespline", "button_savesplineas", "button_deletespline"}) EXPECT_TRUE(enabled(b));
    EXPECT_FALSE(enabled("button_setcontrolpoint"));
    EXPECT_FALSE(enabled("button_deletecontrolpoint")); // mode 1

    selectMode(SplineEditorWindow::EditPoints);
    EXPECT_FALSE(enabled("button_deletecontrolpoint")); // no selection
    editor->setSelected(2);
    frame({.x = 200, .y = kFreeY});
    EXPECT_TRUE(enabled("button_deletecontrolpoint"));
    EXPECT_TRUE(enabled("button_splitpoint"));
    EXPECT_FALSE(enabled("button_unsplitpoint"));
    clickButton("button_splitpoint");
    ASSERT_EQ(s.pointCount(), 4);
    // Splitting marks the key, and the two buttons trade places: a split key can only be joined
    // again, an unsplit one only split.
    EXPECT_TRUE(s.point(2).split);
    frame({.x = 200, .y = kFreeY});
    EXPECT_FALSE(enabled("button_splitpoint"));
    EXPECT_TRUE(enabled("button_unsplitpoint"));
    clickButton("button_unsplitpoint");
    EXPECT_EQ(s.pointCount(), 3);

    // Type and parameters come from the widgets every frame.
    struct TypeCase {
        int type;
        bool stiffness, tensionAndBias;
    };
    // Stiffness belongs to type 4 alone, tension and bias to type 5, and type 1 uses none of the
    // three.
    for (const TypeCase& c : {TypeCase{1, false, false}, TypeCase{4, true, false}, TypeCase{5, false, true}}) {
        editor->findRadioButton("radiobutton_splinetype")->setSelected(c.type);
        frame({.x = 200, .y = kFreeY});
        EXPECT_EQ(s.type(), static_cast<unsigned>(c.type));
        EXPECT_EQ(enabled("slider_stiffness"), c.stiffness) << c.type;
        EXPECT_EQ(enabled("slider_tension"), c.tensionAndBias) << c.type;
        EXPECT_EQ(enabled("slider_bias"), c.tensionAndBias) << c.type;
    }
    editor->findSlider("slider_bias")->setValue(-2.0f);
    editor->findCheckbox("checkbox_clamptounity")->setChecked(false);
    frame({.x = 200, .y = kFreeY});
    EXPECT_EQ(s.bias(), -2.0f);
    // With "clamp to unity" off the value range widens to -100 .. 100. Like the bias, it reaches
    // the spline in the frame after the widget changed.
    EXPECT_EQ(s.minValue(), -100.0f);
    EXPECT_EQ(s.maxValue(), 100.0f);
    // The time is the one under the mouse, 200 * 8 = 1600. The value is the spline's at that time,
    // 0.5 from the key there; the mouse's own height would read 0.2.
    EXPECT_EQ(editor->findTextField("splineinfotextfield")->text(),
              "time : 1600 value = 0.5 scrollingoffset = 0");
}

TEST_F(SplineEditor, KeysCycleModesAndToggleShowPoints) {
    // A goes from mode 1 through 2 and 3 and back to 1. The frame without the key releases it, so
    // that the next one counts as a new press.
    for (int expected : {2, 3, 1}) {
        frame({.x = 200, .y = kFreeY, .key = 'A'});
        frame({.x = 200, .y = kFreeY});
        EXPECT_EQ(editor->editMode(), expected);
    }
    frame({.x = 200, .y = kFreeY, .key = 'S'});
    EXPECT_FALSE(editor->findCheckbox("checkbox_showcontrolpoints")->checked());
}

TEST_F(SplineEditor, GoToSplineStartAndEnd) {
    editor->spline().addPoint(640, 0.5f);
    editor->spline().addPoint(20000, 0.5f);
    // From another zoom: the buttons set zoom 8 and scroll for it.
    editor->findSlider("slider_timezoom")->setValue(16.0f);
    clickButton("button_gotosplinestart");
    EXPECT_EQ(editor->findSlider("slider_timezoom")->value(), 8.0f);
    // At zoom 8 the first key, at 640 ms, is 80 px from time 0; scrolling by -80 brings it to the
    // left edge.
    EXPECT_EQ(editor->scroll(), -80);
    EXPECT_EQ(editor->view().timeToX(640), 0);
    clickButton("button_gotosplineend");
    // The view starts 5000 ms before the last key: (20000 - 5000) / 8 = 1875. The key then stands
    // at x 5000 / 8 = 625, inside the 640 px window.
    EXPECT_EQ(editor->scroll(), -1875);
    EXPECT_EQ(editor->view().xToTime(0), 15000);
    EXPECT_EQ(editor->view().timeToX(20000), 625);
}

TEST_F(SplineEditor, WheelZoomsTimeWithinTheSliderRange) {
    // The wheel value is a running position, not a movement. From 0 to 240 is 2 steps of 120, and
    // each step adds 1.5: 8 + 3 = 11. The diagnostics field shows the steps.
    frame({.x = 200, .y = kFreeY, .wheel = 240.0f});
    EXPECT_EQ(editor->timeZoom(), 11.0f);
    EXPECT_EQ(editor->findTextField("debugtextfield")->text(), "starttime = 2");
    // Going from 240 to 120 is one step back, so the zoom falls by 1.5 although the wheel value is
    // positive.
    frame({.x = 200, .y = kFreeY, .wheel = 120.0f});
    EXPECT_EQ(editor->timeZoom(), 9.5f);
    // From 120 to -1200 is 11 steps back, which would take 16.5 off 9.5; the slider's lower end
    // stops it at 1.
    frame({.x = 200, .y = kFreeY, .wheel = -1200.0f});
    EXPECT_EQ(editor->timeZoom(), 1.0f);
    EXPECT_EQ(editor->findTextField("debugtextfield")->text(), "starttime = -11");
}

TEST_F(SplineEditor, MoveToEffectFindsTheEntryOrReportsIt) {
    // The script need not exist: the timeline entries are added by hand and the demo is never
    // initialised.
    democore::Demo demo(base::ProductionType::Timeline, "does-not-exist/script.txt");
    demo.addTimelineEntry("title", 0, 30000, 1);
    demo.addTimelineEntry("still", 55000, 90000, 2);
    GUIManager::instance().setProduction(&demo);
    editor->spline().addPoint(640, 0.5f);
    editor->spline().addPoint(2000, 0.5f);

    // Through the text-input dialog, as the button opens it.
    clickButton("button_movetoeffect");
    GUIDialog* d = GUIManager::instance().activeDialog();
    ASSERT_NE(d, nullptr);
    // The dialog opens with a prompt in the field, which the answer replaces.
    EXPECT_EQ(d->findTextField("textfield_text")->text(), "effect name");
    d->findTextField("textfield_text")->setText("still");
    GUIButton* ok = d->findButton("button_ok");
    click(ok->x() + 2, ok->y() + 2);
    EXPECT_EQ(GUIManager::instance().activeDialog(), nullptr);
    EXPECT_EQ(editor->spline().firstTime(), 55000);
    // The whole spline moves by 55000 - 640 = 54360 ms, so the last key goes from 2000 to 56360
    // and the distance between the keys stays.
    EXPECT_EQ(editor->spline().lastTime(), 56360);
    // The view follows to the new start: 55000 / 8 = 6875 px.
    EXPECT_EQ(editor->scroll(), -6875);
    EXPECT_EQ(action(), "spline time set to effect still");

    log.str("");
    // The answer is given without a dialog. An unknown effect leaves the spline where it is and is
    // reported in the log and in the action line.
    editor->onDialogResult("dialog_link", std::string("credits"));
    EXPECT_EQ(editor->spline().firstTime(), 55000);
    EXPECT_EQ(messages(), "GUI error: could not find effect credits\n");
    EXPECT_EQ(action(), "could not find effect credits");
    // The demo is a local of this test, so the manager has to let go of it before it is destroyed.
    GUIManager::instance().setProduction(nullptr);
}

TEST_F(SplineEditor, NewSplineTakesOnlyPlainNames) {
    editor->spline().addPoint(640, 0.5f);
    clickButton("button_newspline");
    ASSERT_NE(GUIManager::instance().activeDialog(), nullptr);
    EXPECT_EQ(GUIManager::instance().activeDialog()->findTextField("textfield_text")->text(), "splinename");
    // The dialog is left open; its answers are given directly.
    for (const char* bad : {"../escape", "sub/name", "back\\slash", "..", ""}) {
        // Emptied on each pass, since the check below compares the whole log and would otherwise
        // see the refusals before it.
        log.str("");
        editor->onDialogResult("dialog_newsplinename", std::string(bad));
        EXPECT_EQ(messages(), "GUI error: refusing spline name \"" + std::string(bad) + "\": not a plain file name\n");
        EXPECT_EQ(editor->findTextField("textfield_splinename")->text(), "testispline");
        // The name is checked before anything is cleared, so a refused name costs no keys.
        EXPECT_EQ(editor->spline().pointCount(), 1) << bad;
    }
    editor->onDialogResult("dialog_newsplinename", std::string("intro"));
    // A good name starts an empty spline; field and spline take the name together, without waiting
    // for a frame.
    EXPECT_EQ(editor->spline().pointCount(), 0);
    EXPECT_EQ(editor->findTextField("textfield_splinename")->text(), "intro");
    EXPECT_EQ(editor->spline().name(), "intro");
    // An answer to a dialog that is not the naming one leaves the name alone.
    editor->onDialogResult("dialog_teststuff", std::string("anything"));
    EXPECT_EQ(editor->spline().name(), "intro");
}

// In a fresh folder: save, delete, reload; names and folders that cannot be used.
class SplineEditorFiles : public SplineEditor {
protected:
    void SetUp() override {
        // The clock's count in the folder name keeps runs apart, so that files left from an
        // earlier run do not disturb this one.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root = fs::temp_directory_path() / ("velmora-editor-" + std::to_string(stamp));
        fs::create_directories(root);
        previous = fs::current_path();
        // The editor saves under the relative path data/splines/. The working folder has to change
        // before any test can save, or the files would land where the test was started.
        fs::current_path(root);
        SplineEditor::SetUp();
    }
    // The reverse of SetUp. The working folder is restored before root is removed, because Windows
    // does not delete a folder that is some process's current one.
    void TearDown() override {
        SplineEditor::TearDown();
        fs::current_path(previous);
        fs::remove_all(root);
    }
    fs::path root, previous;
};

TEST_F(SplineEditorFiles, SaveCreatesTheFolderDeleteAndReloadBringTheKeysBack) {
    Spline& s = editor->spline();
    // The two clicks give the keys the file is checked for below: 640 ms with 0.2, and 200 * 8 =
    // 1600 ms with 165 / 550 = 0.3.
    click(80, kFreeY);
    click(200, 265);
    editor->findRadioButton("radiobutton_splinetype")->setSelected(4);
    editor->findSlider("slider_stiffness")->setValue(1.25f);
    // Type and stiffness were set on the widgets only; this frame carries them into the spline,
    // which is what gets saved.
    frame({.x = 200, .y = kFreeY});
    // A copy, because the spline itself is emptied and filled again below.
    const std::vector<ControlPoint> keys = s.controlPoints();
    ASSERT_EQ(keys.size(), 2u);

    ASSERT_FALSE(fs::exists("data"));
    clickButton("button_savespline");
    EXPECT_EQ(action(), "saved spline testispline");
    std::string text;
    ASSERT_TRUE(platform::readFile("data/splines/testispline.txt", text));
    EXPECT_EQ(text, "name = testispline\npoints = 2\ntype = 4\nstiffness = 1.25\ntension = 0\nbias = 0\n"
                    "controlpoint 0 = 640 0.2 false -1\ncontrolpoint 1 = 1600 0.3 false -1\n");

    clickButton("button_deletespline");
    // Deleting empties the spline in memory; the file stays, and the reload below reads it.
    EXPECT_EQ(s.pointCount(), 0);
    // The widgets are moved away from the saved values, so that the checks after the reload show
    // they were set from the file.
    editor->findRadioButton("radiobutton_splinetype")->setSelected(1);
    editor->findSlider("slider_stiffness")->setValue(0.0f);
    frame({.x = 200, .y = kFreeY});
    clickButton("button_loadspline");
    EXPECT_EQ(s.controlPoints(), keys);
    EXPECT_EQ(editor->findRadioButton("radiobutton_splinetype")->selectedValue(), 4);
    EXPECT_EQ(editor->findSlider("slider_stiffness")->value(), 1.25f);
    // Reloading again replaces the keys rather than adding to them.
    clickButton("button_loadspline");
    EXPECT_EQ(s.controlPoints(), keys);
    // The editor copies the widgets into the spline in each frame. If the reload had left the
    // radio group at 1, this frame would undo the loaded type.
    frame({.x = 200, .y = kFreeY});
    EXPECT_EQ(s.type(), 4u);
}

TEST_F(SplineEditorFiles, RefusedNamesAndFailedSavesAreNeverReportedAsDone) {
    Spline& s = editor->spline();
    s.addPoint(640, 0.5f);
    GUITextField* name = editor->findTextField("textfield_splinename");

    name->setText("../outside");
    frame({.x = 200, .y = kFreeY});
    clickButton("button_savespline");
    EXPECT_EQ(action(), "refusing spline name \"../outside\": not a plain file name");
    EXPECT_NE(messages().find("GUI error: refusing spline name \"../outside\""), std::string::npos);
    // The refusal comes before any folder is made, so not even data exists.
    EXPECT_FALSE(fs::exists("data"));
    EXPECT_FALSE(fs::exists("outside.txt"));

    // data/splines is a file: the folder cannot be made.
    name->setText("testispline");
    fs::create_directories("data");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // editor tries to make a folder of that name.
    std::ofstream("data/splines") << "in the way";
    frame({.x = 200, .y = kFreeY});
    clickButton("button_savespline");
    EXPECT_EQ(action(), "could not create the folder data/splines/");
    EXPECT_EQ(messages().find("saved spline"), std::string::npos);

    // A folder that cannot be written: the library's failure reaches the outlet.
    fs::remove("data/splines");
    // With a folder under the file's own name, data/splines can be used but the file cannot be
    // opened for writing. This reaches the failure after the folder check.
    fs::create_directories("data/splines/testispline.txt"); // a folder where the file should go
    clickButton("button_savespline");
    EXPECT_EQ(action(), "could not save spline testispline");
    // The log is not emptied in this test, so this covers all three saves tried so far.
    EXPECT_EQ(messages().find("saved spline"), std::string::npos);

    // Reload with no file leaves the spline as it was.
    fs::remove_all("data");
    clickButton("button_loadspline");
    EXPECT_EQ(action(), "could not load spline testispline");
    // A failed load must not clear the spline first: the key added at the start is still there.
    EXPECT_EQ(s.pointCount(), 1);
}

// "reload spline" reads the library's file but keeps the name of the field:
// a file whose name line says something else does not move the next save.
TEST_F(SplineEditorFiles, ReloadKeepsTheNameSoTheNextSaveGoesWhereItDid) {
    fs::create_directories("data/splines");
    std::ofstream("data/splines/testispline.txt")
        << "name = Other\npoints = 1\ntype = 1\nstiffness = 0.5\ntension = 0\nbias = 0\n"
           "controlpoint 0 = 640 0.25 false -1\n";
    // A marker file: its text has to be the same after the save below.
    std::ofstream("data/splines/other.txt") << "a different spline\n";
    clickButton("button_loadspline");
    EXPECT_EQ(action(), "reloaded spline testispline");
    EXPECT_EQ(editor->spline().pointCount(), 1);
    EXPECT_EQ(editor->findTextField("textfield_splinename")->text(), "testispline");
    // In this frame the editor passes the name in the field to the spline, so a name left over
    // from the file would show up here or in the save.
    frame({.x = 200, .y = kFreeY});
    EXPECT_EQ(editor->spline().name(), "testispline");
    clickButton("button_savespline");
    EXPECT_EQ(action(), "saved spline testispline");
    std::string text;
    ASSERT_TRUE(platform::readFile("data/splines/other.txt", text));
    EXPECT_EQ(text, "a different spline\n") << "reload moved the save to the file's own name";
    ASSERT_TRUE(platform::readFile("data/splines/testispline.txt", text));
    // rfind with position 0 asks whether the text starts with this line. The save has replaced the
    // file's own "Other" by the name in the field.
    EXPECT_EQ(text.rfind("name = testispline\n", 0), 0u);
}

// "save spline as": a text-input dialog with the current name; the answer is
// checked as "save spline" checks its name, then the spline is saved there
// and keeps that name.
TEST_F(SplineEditorFiles, SaveAsAsksForANameAndSavesUnderIt) {
    editor->spline().addPoint(640, 0.5f);
    // Lets the editor see that the spline now has a point; without points the "save as" button is
    // disabled.
    frame({.x = 200, .y = kFreeY});
    clickButton("button_savesplineas");
    GUIDialog* d = GUIManager::instance().activeDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findTextField("textfield_text")->text(), "testispline");
    d->findTextField("textfield_text")->setText("intro");
    GUIButton* ok = d->findButton("button_ok");
    // The click on OK closes the dialog and hands its text to the editor, so this goes the whole
    // way from the button to the file.
    click(ok->x() + 2, ok->y() + 2);
    EXPECT_EQ(GUIManager::instance().activeDialog(), nullptr);
    EXPECT_EQ(action(), "saved spline intro");
    EXPECT_TRUE(fs::exists("data/splines/intro.txt"));
    // The old name was never saved and must not be written on the side.
    EXPECT_FALSE(fs::exists("data/splines/testispline.txt"));
    EXPECT_EQ(editor->findTextField("textfield_splinename")->text(), "intro");
    EXPECT_EQ(editor->spline().pointCount(), 1);

    for (const char* bad : {"../escape", "sub/name", ""}) {
        // No dialog is open here: the answers go straight to the editor. Each refusal leaves the
        // field at "intro", the last name that was accepted.
        editor->onDialogResult("dialog_savesplineas", std::string(bad));
        EXPECT_EQ(action(), "refusing spline name \"" + std::string(bad) + "\": not a plain file name");
        EXPECT_EQ(editor->findTextField("textfield_splinename")->text(), "intro") << bad;
    }
    EXPECT_FALSE(fs::exists("escape.txt"));
    // From data/splines/ the name "../escape" leads to this path, so a name that slipped through
    // would leave its file here.
    EXPECT_FALSE(fs::exists("data/escape.txt"));
}

} // namespace
