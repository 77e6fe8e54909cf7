#pragma once
// Shared set-up of the render GL tests: a hidden window with a real context
// owned by DemoSystem (so unbindFBO and the projections see its size), GLEW,
// the log captured in a string stream, and helpers for temporary content.
#include "app/DemoSystem.h"
#include "base/Logger.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

class RenderGLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        Logger::instance().setStream(&log_);
        DemoSystem& sys = DemoSystem::instance();
        sys.initialise();
        ASSERT_TRUE(sys.window().createWindow(kWidth, kHeight, 32, false, false, 0, 0, true));
        ASSERT_TRUE(sys.view().init(kWidth, kHeight));
        ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
        while (glGetError() != GL_NO_ERROR) {
        }
        dir_ = std::filesystem::temp_directory_path() /
               ("velmora-render-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        clearLog();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        Logger::instance().setStream(nullptr);
    }

    // Log lines without their 24-character time-stamp prefix.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(log_.str());
        std::string line;
        while (std::getline(in, line)) out.push_back(line.size() >= 24 ? line.substr(24) : line);
        return out;
    }
    bool logged(const std::string& text) const {
        for (const auto& l : lines())
            if (l == text) return true;
        return false;
    }
    void clearLog() { log_.str(""); }

    // Writes an RGBA (png) or RGB (jpg) image of one colour through DevIL.
    static void writeImage(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b,
                           unsigned char a = 255) {
        ilInit();
        ILuint id = 0;
        ilGenImages(1, &id);
        ilBindImage(id);
        std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = a;
        }
        ilTexImage(w, h, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, px.data());
        ilEnable(IL_FILE_OVERWRITE);
        ASSERT_TRUE(ilSaveImage(path.c_str())) << path;
        ilDeleteImages(1, &id);
    }

    // The source tree (the fixtures folder need not exist, so no "..").
    static std::string sourceDir() {
        const std::string fixtures = VELMORA_FIXTURES;
        return fixtures.substr(0, fixtures.rfind("/tests/fixtures"));
    }

    std::ostringstream log_;
    std::filesystem::path dir_;
};
