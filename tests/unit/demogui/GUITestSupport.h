#pragma once
// Shared set-up of the GUI unit tests: a monospaced "guifont" (every glyph
// advances 10, line value 16; at the GUI's scale 0.5 a character is 5 pixels
// wide, the font 8 high and a text row 12), the GUI started without a window
// (640 x 480), and frames of input fed through the window's input state.
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIManager.h"
#include "render/FontManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace guitest {

inline void registerMonospaceFont() {
    const auto path = std::filesystem::temp_directory_path() /
                      ("velmora_guifont_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                       ".fnt");
    {
        std::ofstream f(path);
        f << "info face=test size=16\ncommon lineHeight=16 base=16 scaleW=256 scaleH=256 pages=1\n";
        f << "page id=0 file=\"t.png\"\nchars count=95\n";
        for (int c = 32; c < 127; ++c)
            f << "char id=" << c << " x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=0\n";
    }
    FontManager::instance().addFont("guifont", path.string(), "t.png");
    std::filesystem::remove(path);
}

// Log captured, font registered, GUI started for a production-less 640 x 480.
class GUITest : public testing::Test {
protected:
    void SetUp() override {
        Logger::instance().setStream(&log);
        registerMonospaceFont();
        // The frame wires the window's size to the renderer; the GUI takes it.
        DemoSystem::instance();
        demogui::initGUI(nullptr);
    }
    void TearDown() override { Logger::instance().setStream(nullptr); }

    // Log text without the time-stamp prefixes.
    std::string messages() const {
        std::istringstream in(log.str());
        std::string line, out;
        while (std::getline(in, line)) out += (line.size() >= 24 ? line.substr(24) : line) + "\n";
        return out;
    }

    std::ostringstream log;
};

// One frame of input as the window procedure would have left it.
struct Frame {
    int x = 0, y = 0;
    bool left = false, right = false;
    int key = 0;          // window key hit this frame (0: none)
    float wheel = 0.0f;   // running wheel total
    bool shift = false, ctrl = false;
    int held = 0;         // another window key held (0: none)
};

// Applies the frame to the window's input and takes the GUI snapshot.
inline void capture(const Frame& f) {
    Input& in = DemoSystem::instance().window().input();
    in.mouseX = static_cast<float>(f.x);
    in.mouseY = static_cast<float>(f.y);
    in.leftButton = f.left;
    in.rightButton = f.right;
    in.wheel = f.wheel;
    in.keyHit.fill(0);
    in.keyDown.fill(0);
    if (f.key) in.keyHit[f.key] = 1;
    if (f.shift) in.keyDown[16] = 1;
    if (f.ctrl) in.keyDown[17] = 1;
    if (f.held) in.keyDown[f.held] = 1;
    DemoSystem::instance().takeInputSnapshot();
    demogui::captureGUIInput();
}

// A click: press, then release, at (x, y); handleInput after each frame.
inline void click(int x, int y) {
    capture({.x = x, .y = y, .left = true});
    demogui::GUIManager::instance().handleInput();
    capture({.x = x, .y = y});
    demogui::GUIManager::instance().handleInput();
}

} // namespace guitest
