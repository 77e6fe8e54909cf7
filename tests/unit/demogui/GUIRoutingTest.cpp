// Input capture and routing: snapshots, button clicks, focus, views, the
// developer keys' hand-over to the GUI.
#include "GUITestSupport.h"

#include "demogui/GUIButton.h"
#include "demogui/GUIListBox.h"
#include "demogui/GUITextField.h"
#include "democore/DemoContext.h"

#include <vector>

using namespace demogui;
using guitest::capture;

namespace {

// A window that records what reaches it.
class RecordingWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {
        addButton("ok", 10, 10, "ok", 40);                        // 110..149 x 110..121
        addTextField("name", 10, 30, 60, 12, "abc")->setEditable(true); // 110..169 x 130..141
        addListBox("list", 10, 50, "", 50, {{"one", 1}, {"two", 2}}, 0);
    }
    void draw() override {}
    void onButton(const std::string& name) override { clicks.push_back(name); }
    void onKey(int code) override { keys.push_back(code); }
    void onLeftPressed() override { ++windowPresses; }
    void onDialogResult(const std::string& message, const DialogResult& result) override {
        results.push_back({message, result});
    }
    std::vector<std::string> clicks;
    std::vector<int> keys;
    int windowPresses = 0;
    std::vector<std::pair<std::string, DialogResult>> results;
};

class Routing : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        window = static_cast<RecordingWindow*>(GUIManager::instance().addWindow(
            std::make_unique<RecordingWindow>(100, 100, 200, 150), {1, 2}));
    }
    bool frame(const guitest::Frame& f) {
        capture(f);
        return GUIManager::instance().handleInput();
    }
    RecordingWindow* window = nullptr;
};

TEST_F(Routing, SnapshotEdgesWheelStepsAndKeyCodes) {
    const GUIInput& in = GUIInput::instance();
    capture({.x = 5, .y = 6, .left = true, .wheel = 0});
    EXPECT_TRUE(in.leftPressed);
    EXPECT_FALSE(in.leftReleased);
    capture({.x = 7, .y = 8, .left = true, .wheel = 240}); // two notches away from the user
    EXPECT_FALSE(in.leftPressed);
    EXPECT_TRUE(in.leftDown);
    EXPECT_EQ(in.wheelSteps(), 2);
    EXPECT_EQ(in.prevMouseX, 5);
    EXPECT_EQ(in.mouseY, 8);
    capture({.right = true, .wheel = 120}); // one notch towards the user
    EXPECT_TRUE(in.leftReleased);
    EXPECT_TRUE(in.rightPressed);
    EXPECT_EQ(in.wheelSteps(), -1);

    // Window key -> GUI code; the comma, semicolon and question-mark keys
    // come through as the characters a text field inserts.
    const std::vector<std::pair<int, int>> keys = {{'A', 'A'}, {'7', '7'}, {8, 8},   {13, 13},
                                                   {46, 46},   {32, 32},   {188, ','}, {186, ';'},
                                                   {191, '?'}, {112, 0}};
    for (const auto& [windowKey, code] : keys) {
        capture({.key = windowKey});
        EXPECT_EQ(in.keyPressed, code != 0) << windowKey;
        EXPECT_EQ(in.keyCode, code) << windowKey;
    }
    // A key is seen in the one frame whose hit test reports it.
    capture({.key = 'Q'});
    capture({});
    EXPECT_FALSE(in.keyPressed);
    // Several hits in one frame: the last in test order wins (digits after letters).
    Input& raw = DemoSystem::instance().window().input();
    raw.keyHit.fill(0);
    raw.keyHit['Z'] = raw.keyHit['3'] = 1;
    DemoSystem::instance().takeInputSnapshot();
    captureGUIInput();
    EXPECT_EQ(in.keyCode, '3');
}

TEST_F(Routing, ButtonClicksOnReleaseInsideTheWindowOnly) {
    EXPECT_FALSE(frame({.x = 120, .y = 115, .left = true}));
    EXPECT_TRUE(window->clicks.empty()); // pressed, not yet a click
    frame({.x = 120, .y = 115});
    EXPECT_EQ(window->clicks, std::vector<std::string>{"ok"});

    // Pressed on the button, released outside the window: no click.
    frame({.x = 120, .y = 115, .left = true});
    frame({.x = 20, .y = 20});
    EXPECT_EQ(window->clicks.size(), 1u);

    // A disabled button takes no clicks.
    window->findButton("ok")->setEnabled(false);
    guitest::click(120, 115);
    EXPECT_EQ(window->clicks.size(), 1u);

    // Over no widget the window itself gets the mouse events.
    guitest::click(250, 200);
    EXPECT_EQ(window->windowPresses, 1);
}

TEST_F(Routing, FocusStaysUntilAKeyArrivesAndTheWidgetLetsGo) {
    GUITextField* field = window->findTextField("name");
    // A key with the mouse over the window and no focus goes to the window.
    EXPECT_FALSE(frame({.x = 250, .y = 200, .key = 'K'}));
    EXPECT_EQ(window->keys, std::vector<int>{'K'});

    guitest::click(150, 135);
    EXPECT_EQ(window->focusedWidget(), field);
    // Mouse over the button now: the key still goes to the field, not the window.
    EXPECT_TRUE(frame({.x = 120, .y = 115, .key = 'X'}));
    EXPECT_NE(field->text().find('x'), std::string::npos);
    EXPECT_EQ(window->keys.size(), 1u);
    // Enter: the field lets go of the keyboard; the window no longer holds input.
    EXPECT_FALSE(frame({.x = 120, .y = 115, .key = 13}));
    EXPECT_EQ(window->focusedWidget(), nullptr);
    EXPECT_FALSE(field->focused());

    // A list box takes clicks but never the keyboard focus.
    guitest::click(115, 155);
    EXPECT_EQ(window->focusedWidget(), nullptr);
}

TEST_F(Routing, MouseOutsideEveryWindowLeavesTheInputToTheProduction) {
    guitest::click(150, 135); // focus the field
    // Focus held but the mouse outside: nothing happens, nothing is used.
    EXPECT_FALSE(frame({.x = 5, .y = 470, .key = 'Y'}));
    EXPECT_EQ(window->findTextField("name")->text().find('y'), std::string::npos);
}

TEST_F(Routing, CtrlNumberSwitchesViewsExceptWhileADialogIsOpen) {
    GUIManager& gui = GUIManager::instance();
    EXPECT_EQ(gui.currentView(), 1);
    frame({.ctrl = true, .held = '3'});
    EXPECT_EQ(gui.currentView(), 3);
    frame({.held = '2'}); // no Ctrl
    EXPECT_EQ(gui.currentView(), 3);
    frame({.ctrl = true, .held = '2'});
    EXPECT_EQ(gui.currentView(), 2);

    gui.openDialog(window, DialogKind::Info, "m");
    EXPECT_TRUE(frame({.ctrl = true, .held = '1'}));
    EXPECT_EQ(gui.currentView(), 2);
    // While the dialog is open the windows of the view get nothing.
    EXPECT_TRUE(frame({.x = 120, .y = 115, .left = true}));
    EXPECT_TRUE(frame({.x = 120, .y = 115}));
    EXPECT_TRUE(window->clicks.empty());

    // Close it with its ok button; then the view switch works again.
    GUIButton* ok = gui.dialog(DialogKind::Info)->findButton("button_ok");
    guitest::click(ok->x() + 2, ok->y() + 2);
    EXPECT_EQ(gui.activeDialog(), nullptr);
    frame({.ctrl = true, .held = '1'});
    EXPECT_EQ(gui.currentView(), 1);
}

// A production that counts its key calls.
class Production : public democore::DemoContext {
public:
    explicit Production(base::ProductionType type) : DemoContext(type) {}
    void handleKeys() override { ++keyCalls; }
    bool isLoaded() override { return true; }
    bool isRunning() override { return true; }
    void init() override {}
    void start() override {}
    void stop() override {}
    void update() override {}
    void draw() override {}
    int keyCalls = 0;
};

TEST_F(Routing, DeveloperKeysSkipTimeAndProductionKeysWhileTheGuiUsesInput) {
    DemoSystem& sys = DemoSystem::instance();
    sys.timer().resetAt(0);
    sys.setDeveloperMode(true);
    sys.setGuiVisible(true);
    Production production(base::ProductionType::Timeline);
    GUIManager::instance().openDialog(window, DialogKind::Confirmation, "m");
    capture({.key = 9, .held = 39}); // Tab hit, Right held
    sys.developerKeys(production);
    EXPECT_EQ(sys.time(), 0);
    EXPECT_TRUE(sys.guiVisible());
    EXPECT_EQ(production.keyCalls, 0);

    // Another production type never hands its input to the GUI.
    Production disk(base::ProductionType::PoetryDisk);
    sys.developerKeys(disk);
    EXPECT_EQ(sys.time(), 1000);
    EXPECT_EQ(disk.keyCalls, 1);
}

} // namespace
