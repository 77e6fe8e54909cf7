// The GUI drawn into a hidden window and read back: a window's border and
// background, a button's hover colour, the mouse marker.
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "demogui/GUIButton.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <sstream>

using namespace demogui;

namespace {

class Panel : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {
        // Without a GUI font text rows are 4 px; give the button a real size.
        addButton("go", 10, 10, "go", 60)->setBounds(10, 10, 60, 20);
    }
    void draw() override {
        drawFrame();
        drawWidgets();
    }
};

using RGB = std::array<int, 3>;

// Window pixel (x, y), y downwards.
RGB pixel(int x, int y) {
    unsigned char p[3] = {};
    glReadPixels(x, DemoSystem::instance().window().height() - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

void expectNear(const RGB& got, const RGB& want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << what << " channel " << i;
}

// Clears to blue so that black borders and translucent backgrounds show.
void drawFrame(int mouseX, int mouseY) {
    GUIInput& in = GUIInput::instance();
    in.mouseX = mouseX;
    in.mouseY = mouseY;
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GUIManager::instance().draw();
    glFinish();
}

TEST(GUIDraw, WindowButtonHoverAndMouseMarker) {
    std::ostringstream log;
    Logger::instance().setStream(&log);
    GLWindow& window = DemoSystem::instance().window();
    ASSERT_TRUE(window.createWindow(320, 240, 32, false, false, 0, 0, true));
    ASSERT_EQ(glewInit(), GLEW_OK);
    initGUI(nullptr); // no "guifont" registered: text is skipped, shapes draw
    GUIManager::instance().addWindow(std::make_unique<Panel>(180, 130, 120, 100), {1});
    // Panel 180..299 x 130..229; button 190..249 x 140..159.

    drawFrame(5, 235);
    expectNear(pixel(100, 235), {0, 0, 255}, "outside every window");
    expectNear(pixel(180, 200), {0, 0, 0}, "left border");
    expectNear(pixel(299, 200), {0, 0, 0}, "right border");
    expectNear(pixel(181, 200), {230, 230, 255}, "background (white at 0.9 over blue)");
    expectNear(pixel(220, 150), {255, 255, 255}, "button, not hovered");
    expectNear(pixel(190, 150), {0, 0, 0}, "button outline");
    expectNear(pixel(5, 235), {255, 0, 0}, "mouse marker");

    drawFrame(240, 145);
    expectNear(pixel(220, 150), {230, 230, 255}, "button, hovered");
    for (const auto& [x, y] : {std::pair{238, 143}, std::pair{241, 146}})
        expectNear(pixel(x, y), {255, 0, 0}, "4 x 4 marker around the mouse");
    expectNear(pixel(242, 147), {230, 230, 255}, "just outside the marker");
    expectNear(pixel(5, 235), {0, 0, 255}, "old marker gone");

    // An open dialog draws over the view, centred.
    GUIManager::instance().openDialog(nullptr, DialogKind::Confirmation, "m");
    drawFrame(5, 235);
    expectNear(pixel(60, 70), {0, 0, 0}, "dialog's left border at (320 - 200) / 2");
    window.kill();
    Logger::instance().setStream(nullptr);
}

} // namespace
