// Entry point of the poetry disk, velmora-poetry: the second production type
// (3) with its own script, data/poetry.txt, driven by the same frame as the
// timeline production (app/MainLoop). The timeline production's entry point
// never constructs it.
//
//   velmora-poetry                 show the poetry disk (reads data/ in the working folder)
//   velmora-poetry --shots DIR     the same, and write DIR/page<N>-<k>.png each time a
//                                  page has fully faded in (k counts visits from 1)
//   velmora-poetry --developer     developer mode (time/fps title, developer keys)
//   velmora-poetry --help          usage, options, keys and exit codes
#include "app/DataCheck.h"
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "app/MainLoop.h"
#include "app/ProductionContext.h"
#include "app/Startup.h"
#include "platform/CaptureOutput.h"
#include "platform/Files.h"
#include "platform/LogFile.h"
#include "platform/Signals.h"
#include "platform/Window.h"
#include "poemdisk/PoetryDisk.h"
#include "render/BackBufferRead.h"
#include "render/FontManager.h"
#include "render/TextureManager.h"

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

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
        std::vector<uint8_t> rgba;
        render::readBackBuffer(width, height, rgba);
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

constexpr const char* kUsage = "usage: velmora-poetry [--developer] [--shots DIR] | --help\n";

// What --help prints: usage, every option, the keys and the exit codes.
constexpr const char* kHelp =
    "velmora-poetry - the poetry disk: a title page, a list of poems, the poems, and a jukebox.\n"
    "Run it from the folder that holds data/ (it reads data/poetry.txt, data/poems/ and\n"
    "data/audio/, and writes log.txt there).\n"
    "\n"
    "usage: velmora-poetry [--developer] [--shots DIR]\n"
    "       velmora-poetry --help\n"
    "\n"
    "options:\n"
    "  -h, --help     print this text and exit\n"
    "  --developer    developer mode: the title shows the time and the frame rate, and the\n"
    "                 developer keys of velmora work too (see velmora --help)\n"
    "  --shots DIR    also write DIR/page<N>-<k>.png each time a page has fully faded in\n"
    "                 (N: 1 title, 2 list, 3 poem, 4 credits; k counts the visits from 1)\n"
    "\n"
    "keys:\n"
    "  title page       any number key or Escape: to the list (it also comes after 3 s)\n"
    "  list             1-9 open poem 1-9, 0 opens poem 10, C the credits, Escape quits\n"
    "  poem             Up / Down scroll while held, Page Down or Space a page down,\n"
    "                   Page Up or Backspace a page up, Escape back to the list\n"
    "  credits          Escape: back to the list\n"
    "  every page       letters pick a jukebox song (A the first, B the second, ...), except\n"
    "                   C on the list, which opens the credits; F1 re-reads the script\n"
    "\n"
    "exit codes:\n"
    "  0  normal end, window closed, start-up dialog cancelled, --help\n"
    "  1  start-up could not go on (no data/ or data/poetry.txt, no display, no window, no\n"
    "     OpenGL; see log.txt), or a page picture could not be written\n"
    "  2  bad command line, or the --shots folder cannot be made\n";

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<PageShots> shots;
    bool developer = false;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--developer") {
            developer = true;
        } else if (args[i] == "--shots" && i + 1 < args.size()) {
            const std::string& folder = args[++i];
            if (!platform::makeDirectories(folder)) {
                std::cerr << "velmora-poetry: cannot create " << folder << "\n";
                return 2;
            }
            shots = std::make_unique<PageShots>(folder);
        } else {
            std::cerr << "velmora-poetry: unknown argument " << args[i] << "\n" << kUsage;
            return 2;
        }
    }
    // The log is opened once the command line is known to be valid, so a
    // mistyped argument leaves the previous run's log.txt alone.
    setProgramName("velmora-poetry");
    platform::openProgramLog();
    platform::installInterruptHandlers();
    platform::setDisplayLostHandler([](const std::string& display) {
        logFatal("lost the connection to the display " + display);
    });
    // Everything the disk owns, active for the whole run.
    ProductionContext production;
    ProductionContext::Scope active(production);
    // Without data/ or its script the disk can show nothing: say so and fail,
    // as velmora does.
    if (const std::string problem = productionDataProblem("data", kScript); !problem.empty()) {
        logLine() << "velmora-poetry: cannot start: " << problem << std::endl;
        platform::messageBox("Velmora", "velmora-poetry: cannot start: " + problem);
        return 1;
    }

    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    // A disk for end users: the plain title and no developer keys, unless asked.
    sys.setDeveloperMode(developer);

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
