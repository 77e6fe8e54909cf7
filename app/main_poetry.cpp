// Entry point of the poetry disk, velmora-poetry: the second production type
// (3) with its own script, data/poetry.txt, driven by the same frame as the
// timeline production (app/MainLoop). The timeline production's entry point
// never constructs it.
//
//   velmora-poetry                 show the poetry disk (reads data/ in the working folder)
//   velmora-poetry --shots DIR     the same, and write DIR/page<N>-<k>.png each time a
//                                  page has fully faded in (k counts visits from 1)
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "app/MainLoop.h"
#include "app/Startup.h"
#include "platform/CaptureOutput.h"
#include "platform/Files.h"
#include "poemdisk/PoetryDisk.h"
#include "render/FontManager.h"
#include "render/TextureManager.h"

#include <GL/glew.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Process-wide initialisation before main: the log is open from the very start.
struct ProcessInit {
    ProcessInit() { Logger::instance().openFile("log.txt"); }
} processInit;

constexpr base::ProductionType kPoetryType = base::ProductionType::PoetryDisk;
constexpr const char* kScript = "data/poetry.txt";
constexpr const char* kFontPicture = "testi_0.png";

// The disk draws all its text with "debugfont": only that font's picture is
// decoded and uploaded, not the timeline production's whole graphics folder.
bool loadResources() {
    TextureManager& textures = TextureManager::instance();
    if (!textures.startUp()) return false;
    const std::string picture = platform::findFileNoCase(TextureManager::kGraphicsFolder, kFontPicture);
    if (auto image = picture.empty() ? nullptr : TextureManager::loadImageRGBA(picture))
        textures.addImage(kFontPicture, std::move(image));
    else
        logLine() << "velmora-poetry - cannot load " << TextureManager::kGraphicsFolder << kFontPicture << std::endl;
    FontManager& fonts = FontManager::instance();
    fonts.clear();
    fonts.addFont("debugfont", "data/fonts/testi.fnt", kFontPicture);
    textures.uploadTextures();
    return true;
}

// Writes one picture of every page visit once the page has fully faded in,
// read back from the finished frame before it is presented.
class PageShots {
public:
    explicit PageShots(std::string folder) : folder_(std::move(folder)) {}

    bool take(const poemdisk::PoetryDisk& disk, int width, int height) {
        const int page = disk.currentPage();
        if (page != lastPage_) {
            lastPage_ = page;
            taken_ = false;
        }
        // In the frame of a page change the fades still belong to the old
        // page (faded out); the new page is complete once both are 1.
        if (taken_ || disk.changePending() || disk.fadeIn() * disk.fadeOut() < 1.0f) return true;
        taken_ = true;
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::string path =
            folder_ + "/page" + std::to_string(page) + "-" + std::to_string(++visits_[page]) + ".png";
        std::string error;
        if (!platform::writePngFromGL(path, width, height, rgba, error)) {
            std::cerr << "velmora-poetry: " << error << "\n";
            return false;
        }
        logLine() << "page shot " << path << std::endl;
        return true;
    }

private:
    std::string folder_;
    int lastPage_ = 0;
    bool taken_ = false;
    std::map<int, int> visits_;
};

constexpr const char* kUsage = "usage: velmora-poetry [--shots DIR]\n";

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<PageShots> shots;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--shots") {
        if (!platform::makeDirectories(args[1])) {
            std::cerr << "velmora-poetry: cannot create " << args[1] << "\n";
            return 2;
        }
        shots = std::make_unique<PageShots>(args[1]);
    } else if (!args.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();

    auto disk = std::make_unique<poemdisk::PoetryDisk>(kPoetryType, kScript);
    if (!startProduction(*disk, StartMode::Interactive)) {
        // A cancelled dialog is a normal end; a window or OpenGL that could
        // not start is a failure (already logged).
        const bool failed = disk->startFailed();
        disk.reset();
        closeProduction(false);
        return failed ? 1 : 0;
    }
    if (!loadResources()) {
        disk.reset();
        closeProduction(true);
        return 1;
    }
    disk->init();
    disk->start();

    int exitCode = 0;
    bool running = true;
    bool shotFailed = false;
    auto takeShot = [&] {
        if (!shots->take(*disk, sys.window().width(), sys.window().height())) shotFailed = true;
    };
    while (running) {
        running = shots ? runFrame(sys, *disk, exitCode, nullptr, takeShot) : runFrame(sys, *disk, exitCode);
        if (shotFailed) {
            exitCode = 1;
            running = false;
        }
    }

    disk->stop();
    disk.reset();
    closeProduction(true);
    return exitCode;
}
