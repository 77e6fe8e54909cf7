#include "base/DebugPrinter.h"
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "render/FontManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kSize = 128;

// Lit pixels (red channel) inside [left, right) x [top, bottom), top-down rows.
int lit(int left, int top, int right, int bottom) {
    std::vector<unsigned char> rgba(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += rgba[((kSize - 1 - y) * kSize + x) * 4] > 128;
    return n;
}

TEST(DebugText, LinesStackDownFromTheTopLeftUnlessTheGuiIsVisible) {
    Logger::instance().setStream(nullptr);
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    ASSERT_TRUE(sys.window().createWindow(kSize, kSize, 32, false, false, 0, 0, true));
    ASSERT_TRUE(sys.view().init(kSize, kSize));
    ASSERT_EQ(glewInit(), GLEW_OK);
    // Line value 26: the second line starts 26 pixels below the first (y = 20).
    FontManager::instance().addFont("debugfont", std::string(VELMORA_FIXTURES) + "/fonts/kern.fnt", "none.png");
    DebugPrinter& printer = DebugPrinter::instance();
    printer.addLine("A");
    printer.addLine("V");

    struct Case {
        bool gui;
        int expectedLit;
    };
    for (const Case c : {Case{false, 10 * 20 + 12 * 20}, Case{true, 0}}) {
        sys.setGuiVisible(c.gui);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 0, 0, 1); // the printer sets white itself
        printer.draw();
        EXPECT_EQ(lit(0, 0, kSize, kSize), c.expectedLit) << "gui " << c.gui;
        if (!c.gui) {
            EXPECT_EQ(lit(6, 22, 16, 42), 10 * 20);  // A: xoffset 1, yoffset 2, 10x20 at (5, 20)
            EXPECT_EQ(lit(5, 48, 17, 68), 12 * 20);  // V: 12x20, yoffset 2, at (5, 46)
            GLfloat colour[4];
            glGetFloatv(GL_CURRENT_COLOR, colour);
            EXPECT_EQ(colour[1], 1.0f);
        }
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
    sys.window().kill();
}

} // namespace
