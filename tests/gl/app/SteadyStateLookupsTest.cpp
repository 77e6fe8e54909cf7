// The production's frames in steady state find nothing by name: events,
// trigger lists, programs, textures, fonts and uniform locations are held
// from their first use. A live reload of a shader pair, a picture or the
// whole script (F1) costs look-ups in the frame after it, and then none
// again, and the handles still draw what they drew before.
#include "app/DemoSystem.h"
#include "app/MainLoop.h"
#include "app/ResourceLoad.h"
#include "app/Startup.h"
#include "base/Logger.h"
#include "base/NameLookups.h"
#include "democore/Demo.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 192, kHeight = 108;

class SteadyStateLookups : public ::testing::Test {
protected:
    void SetUp() override {
        // The production reads data/ relative to the working folder.
        const std::string fixtures = VELMORA_FIXTURES;
        std::filesystem::current_path(fixtures.substr(0, fixtures.rfind("/tests/fixtures")));
        Logger::instance().setStream(&log_);
        DemoSystem::instance().initialise();
        DisplaySettings window;
        window.width = kWidth;
        window.height = kHeight;
        window.multisampleIndex = 0;
        window.hidden = true;
        window.accepted = true;
        demo_ = std::make_unique<democore::Demo>(base::ProductionType::Timeline, "data/script.txt");
        ASSERT_TRUE(startProduction(*demo_, StartMode::Offline, window));
        ASSERT_TRUE(loadResources(*demo_, 5489));
        demo_->init();
        demo_->start();
    }
    void TearDown() override {
        if (demo_) demo_->stop();
        demo_.reset();
        closeProduction(true);
        Logger::instance().setStream(nullptr);
    }

    // One frame at demo time t: the look-ups it made, and its picture.
    struct Frame {
        uint64_t lookups = 0;
        std::vector<unsigned char> pixels;
    };
    Frame frameAt(int t) {
        DemoSystem& sys = DemoSystem::instance();
        sys.setClockOverride(t);
        Frame frame;
        frame.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        int exitCode = 0;
        const uint64_t before = base::nameLookups();
        runFrame(sys, *demo_, exitCode, nullptr, [&] {
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels.data());
        });
        frame.lookups = base::nameLookups() - before;
        return frame;
    }

    std::ostringstream log_;
    std::unique_ptr<democore::Demo> demo_;
};

TEST_F(SteadyStateLookups, FramesFindNothingByNameAndReloadsResolveOnce) {
    // Both scenes, each past its first frames (which resolve the handles).
    for (const int from : {8000, 60000, 150000}) {
        for (int i = 0; i < 3; ++i) frameAt(from + 16 * i);
        for (int i = 3; i < 6; ++i) EXPECT_EQ(frameAt(from + 16 * i).lookups, 0u) << "frame at " << from + 16 * i;
    }

    // The title's picture at one moment depends on nothing before it: each
    // reload below must draw it again byte for byte.
    constexpr int kTitle = 10000;
    frameAt(kTitle - 16);
    const Frame title = frameAt(kTitle);
    ASSERT_EQ(frameAt(kTitle).pixels, title.pixels);
    // The frame right after a reload may resolve handles again.
    const auto same = [&](const char* what) {
        const Frame first = frameAt(kTitle);
        EXPECT_EQ(first.pixels, title.pixels) << what;
        const Frame next = frameAt(kTitle);
        EXPECT_EQ(next.lookups, 0u) << what;
        EXPECT_EQ(next.pixels, title.pixels) << what;
    };

    // A shader pair saved by the author: the program is rebuilt in the same
    // object, its uniform locations are found again.
    ASSERT_EQ(ShaderManager::instance().reloadShader("postprocess_colorsplit"), "");
    ShaderManager::instance().keepReloaded("postprocess_colorsplit");
    same("shader reload");

    // A picture saved by the author: decoded and uploaded again into the
    // same records, which the handles keep.
    ASSERT_EQ(TextureManager::instance().reloadImage("title.png"), "");
    same("picture reload");

    // F1: the script read anew, every program made anew, the scenes
    // initialised again.
    EXPECT_EQ(demo_->reload(), "");
    same("script reload");
    for (int i = 0; i < 3; ++i) frameAt(60000 + 16 * i);
    EXPECT_EQ(frameAt(60048).lookups, 0u) << "after the script reload";
}

} // namespace
