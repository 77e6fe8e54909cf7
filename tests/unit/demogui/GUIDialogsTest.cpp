// The three dialogs: what they show, what they return to the requester, and
// how keys reach the text-input dialog's field. Plus the info windows.
#include "GUITestSupport.h"

#include "demogui/GUIButton.h"
#include "demogui/GUITextField.h"
#include "demogui/GeneralInfoWindow.h"
#include "demogui/HelpWindow.h"
#include "demogui/ParameterWindow.h"
#include "demogui/RenderStatisticsWindow.h"

#include <vector>

using namespace demogui;
using guitest::capture;

namespace {

class Requester : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {}
    void draw() override {}
    void onDialogResult(const std::string& message, const DialogResult& result) override {
        results.push_back({message, result});
    }
    std::vector<std::pair<std::string, DialogResult>> results;
};

class Dialogs : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        requester = static_cast<Requester*>(
            GUIManager::instance().addWindow(std::make_unique<Requester>(0, 0, 10, 10), {2}));
    }
    void clickButton(GUIDialog* d, const std::string& name) {
        GUIButton* b = d->findButton(name);
        ASSERT_NE(b, nullptr) << name;
        guitest::click(b->x() + 2, b->y() + 2);
    }
    bool frame(const guitest::Frame& f) {
        capture(f);
        return GUIManager::instance().handleInput();
    }
    Requester* requester = nullptr;
};

TEST_F(Dialogs, CentredWithTheirWidgets) {
    GUIManager& gui = GUIManager::instance();
    // 640 x 480 window, L = 12: buttons at h - 3L/2 = 82 below the dialog's top.
    for (DialogKind kind : {DialogKind::Confirmation, DialogKind::Info, DialogKind::TextInput}) {
        GUIDialog* d = gui.dialog(kind);
        EXPECT_EQ(d->rect().x, 220);
        EXPECT_EQ(d->rect().y, 190);
        EXPECT_EQ(d->width(), 200);
        EXPECT_NE(d->findTextField("textfield_text"), nullptr);
    }
    GUIDialog* c = gui.dialog(DialogKind::Confirmation);
    EXPECT_EQ(c->findButton("button_yes")->rect().x, 230);
    EXPECT_EQ(c->findButton("button_no")->rect().x, 220 + 200 - 80 - 10);
    EXPECT_EQ(c->findButton("button_no")->rect().y, 190 + 82);
    EXPECT_EQ(gui.dialog(DialogKind::Info)->findButton("button_ok")->width(), 180);
    EXPECT_TRUE(gui.dialog(DialogKind::Info)->findTextField("textfield_text")->wrapped());
    EXPECT_TRUE(gui.dialog(DialogKind::TextInput)->findTextField("textfield_text")->isEditable());
}

TEST_F(Dialogs, ConfirmationAnswersAndResetsWhenOpenedAgain) {
    GUIManager& gui = GUIManager::instance();
    GUIDialog* d = gui.openDialog(requester, DialogKind::Confirmation, "delete?");
    EXPECT_EQ(gui.activeDialog(), d);
    EXPECT_EQ(d->findTextField("textfield_text")->text(), "are you sure?");
    d->setText("really delete the key?");
    EXPECT_EQ(d->findTextField("textfield_text")->text(), "really delete the key?");
    clickButton(d, "button_yes");
    EXPECT_EQ(gui.activeDialog(), nullptr);
    ASSERT_EQ(requester->results.size(), 1u);
    EXPECT_EQ(requester->results[0].first, "delete?");
    EXPECT_EQ(requester->results[0].second, DialogResult(true));

    gui.openDialog(requester, DialogKind::Confirmation, "again");
    EXPECT_EQ(d->text(), "are you sure?");
    EXPECT_EQ(d->findTextField("textfield_text")->text(), "are you sure?");
    clickButton(d, "button_no");
    ASSERT_EQ(requester->results.size(), 2u);
    EXPECT_EQ(requester->results[1].second, DialogResult(false));
}

TEST_F(Dialogs, InfoShowsWrappedTextUntilOk) {
    GUIManager& gui = GUIManager::instance();
    GUIDialog* d = gui.openDialog(requester, DialogKind::Info, "note");
    d->setText("a message long enough to need more than one line in the dialog");
    EXPECT_GT(d->findTextField("textfield_text")->lines().size(), 1u);
    EXPECT_TRUE(frame({.x = 5, .y = 5, .left = true})); // outside: still modal
    EXPECT_TRUE(frame({.x = 5, .y = 5}));
    EXPECT_TRUE(requester->results.empty());
    clickButton(d, "button_ok");
    ASSERT_EQ(requester->results.size(), 1u);
    EXPECT_EQ(requester->results[0], std::make_pair(std::string("note"), DialogResult(true)));
}

TEST_F(Dialogs, TextInputTypesOnceAndOnlyOkCloses) {
    GUIManager& gui = GUIManager::instance();
    GUIDialog* d = gui.openDialog(requester, DialogKind::TextInput, "name");
    GUITextField* field = d->findTextField("textfield_text");
    EXPECT_EQ(field->text(), "replace this text");
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(field->cursor(), 16); // on the last character

    // Clear the line, then type with the mouse in three places: outside the
    // dialog, inside over no widget, over the field after clicking it.
    for (int i = 0; i < 20; ++i) frame({.x = 5, .y = 5, .key = 39});
    for (int i = 0; i < 20; ++i) frame({.x = 5, .y = 5, .key = 8});
    EXPECT_EQ(field->text(), "");
    frame({.x = 5, .y = 5, .key = 'A'});
    frame({.x = 300, .y = 195, .key = 'B'});
    // A click past the text puts the cursor after its last character
    // (Right then stays there).
    guitest::click(field->x() + 30, field->y() + 2);
    EXPECT_EQ(field->cursor(), 2);
    frame({.x = field->x() + 30, .y = field->y() + 2, .key = 39});
    frame({.x = field->x() + 30, .y = field->y() + 2, .key = 'C'});
    EXPECT_EQ(field->text(), "abc");

    // Enter ends the editing but leaves the dialog open.
    EXPECT_TRUE(frame({.x = 300, .y = 195, .key = 13}));
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(gui.activeDialog(), d);
    EXPECT_TRUE(requester->results.empty());

    clickButton(d, "button_ok");
    EXPECT_EQ(gui.activeDialog(), nullptr);
    ASSERT_EQ(requester->results.size(), 1u);
    EXPECT_EQ(requester->results[0], std::make_pair(std::string("name"), DialogResult(std::string("abc"))));

    // Reused: open resets the text.
    gui.openDialog(requester, DialogKind::TextInput, "name");
    EXPECT_EQ(field->text(), "replace this text");
}

TEST_F(Dialogs, InfoWindowsReadTheirValuesAndFollowTheView) {
    GUIManager& gui = GUIManager::instance();
    // View 1 leads with the timeline window, view 2 holds the spline editor.
    ASSERT_EQ(gui.view(1).size(), 4u);
    EXPECT_TRUE(gui.view(2).size() == 2u && gui.view(2)[1] == requester);
    // View 3: the information windows and the parameter editor.
    std::vector<GUIWindow*> parameterView(gui.view(1).begin() + 1, gui.view(1).end());
    parameterView.push_back(gui.parameterWindow());
    EXPECT_EQ(gui.view(3), parameterView);
    EXPECT_EQ(gui.generalInfoWindow()->lines().back(), "timeline view");
    capture({.ctrl = true, .held = '3'});
    gui.handleInput();
    EXPECT_EQ(gui.generalInfoWindow()->lines().back(), "parameter view");
    DemoSystem::instance().setJumpTime(4200);
    EXPECT_EQ(gui.generalInfoWindow()->lines()[3], "jump time = 4200");
    EXPECT_EQ(gui.generalInfoWindow()->lines()[2], "demo end = 1000");
    EXPECT_EQ(gui.renderStatisticsWindow()->lines()[2], "shaders bound = 0");
    EXPECT_EQ(HelpWindow::lines().size(), 10u);
    EXPECT_EQ(HelpWindow::lines()[9], "ctrl + number - switch view");
    // A frame drawn without the GUI font of a real window: the help window
    // stands 200 px from the right edge.
    EXPECT_EQ(gui.helpWindow()->rect().x, 640 - 200);
}

} // namespace
