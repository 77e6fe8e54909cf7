// The spline editor and the timeline window drawn into a hidden window and
// read back: the curve in red at its value's height, the timeline's current-
// time line at the centre and an event's outline in its strip.
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "democore/SyncManager.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIManager.h"
#include "demogui/SplineEditorWindow.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <sstream>

using namespace demogui;

namespace {

using RGB = std::array<int, 3>;

RGB editorPixel(int x, int y) {
    unsigned char p[3] = {};
    glReadPixels(x, DemoSystem::instance().window().height() - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

void drawGUI() {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GUIManager::instance().draw();
    glFinish();
}

// Ctrl+n held for one frame.
void selectView(int n) {
    Input& in = DemoSystem::instance().window().input();
    in.keyDown.fill(0);
    in.keyDown[17] = 1;
    in.keyDown['0' + n] = 1;
    DemoSystem::instance().takeInputSnapshot();
    captureGUIInput();
    GUIManager::instance().handleInput();
    in.keyDown.fill(0);
    DemoSystem::instance().takeInputSnapshot();
    captureGUIInput();
}

TEST(SplineEditorDraw, CurveAndTimelineStrips) {
    std::ostringstream log;
    Logger::instance().setStream(&log);
    GLWindow& window = DemoSystem::instance().window();
    ASSERT_TRUE(window.createWindow(640, 480, 32, false, false, 0, 0, true));
    ASSERT_EQ(glewInit(), GLEW_OK);
    initGUI(nullptr); // no "guifont": text is skipped, shapes draw
    GUIManager& gui = GUIManager::instance();
    GUIInput::instance().mouseX = 630; // keep the mouse marker out of the way
    GUIInput::instance().mouseY = 5;

    // Timeline (view 1, at y 300): the red current-time line at x = 320 from
    // y 315 down, and an event of 2000 ms starting now: outline x 320..340 at y 420.
    SyncManager::instance().addEvent("flash", std::make_unique<Event>("flash", 0, 2000));
    DemoSystem::instance().setJumpTime(50000); // its blue line off the window
    drawGUI();
    EXPECT_EQ(editorPixel(320, 400), (RGB{255, 0, 0})) << "current time";
    EXPECT_EQ(editorPixel(330, 420), (RGB{0, 0, 0})) << "event outline, top edge";
    EXPECT_EQ(editorPixel(500, 400)[0], 230) << "window background (white at 0.9 over blue)";

    // Spline editor (view 2, at y 100): keys (0, 0.2) and (4000, 0.2) give a
    // flat red curve at y = 100 + 0.2 x 550 = 210 from x 0 to 500.
    selectView(2);
    ASSERT_EQ(gui.currentView(), 2);
    auto* editor = dynamic_cast<SplineEditorWindow*>(gui.view(2)[0]);
    ASSERT_NE(editor, nullptr);
    editor->spline().addPoint(0, 0.2f);
    editor->spline().addPoint(4000, 0.2f);
    drawGUI();
    const RGB above = editorPixel(250, 209), on = editorPixel(250, 210);
    EXPECT_TRUE(above == (RGB{255, 0, 0}) || on == (RGB{255, 0, 0})) << "curve at y 210";
    EXPECT_NE(editorPixel(250, 230), (RGB{255, 0, 0})) << "nothing red below the curve";
    EXPECT_NE(editorPixel(550, 210), (RGB{255, 0, 0})) << "no curve after the last key";
    EXPECT_EQ(editorPixel(500, 210), (RGB{0, 0, 0})) << "the last key's mark";

    window.kill();
    Logger::instance().setStream(nullptr);
}

} // namespace
