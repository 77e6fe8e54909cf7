// Start-up and frame costs of the graphics resources, run by hand under a display:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/bench/render_bench [source-dir]
//
// 1. Decoding and uploading the production's images (data/graphics/, the way
//    start-up does it, loading bar included) in ms per megapixel, next to
//    DevIL's decode alone over the same files in the same run, and the cost
//    of one loading-bar frame.
// 2. One post-processing frame of the main scene's shape (three targets,
//    noise, glow with 4 steps and an exponent, still) at 1024 x 1024, in ms,
//    finished with glFinish.
// Prints medians over several runs.
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "demomath/Random.h"
#include "platform/Files.h"
#include "render/PostProcess.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"

#include <GL/glew.h>
#include <IL/il.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool isImage(const std::string& name) {
    return name.size() >= 3 && (name.ends_with("jpg") || name.ends_with("png"));
}
} // namespace

int main(int argc, char** argv) {
    const std::string source = argc > 1 ? argv[1] : ".";
    const std::string graphics = source + "/data/graphics/";
    Logger::instance().setStream(nullptr);

    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    if (!sys.window().createWindow(1024, 1024, 32, false, false, 0, 0, true) || !sys.view().init(1024, 1024) ||
        glewInit() != GLEW_OK) {
        std::fprintf(stderr, "render_bench: no OpenGL window (run under xvfb-run)\n");
        return 1;
    }
    TextureManager& tm = TextureManager::instance();
    if (!tm.startUp()) return 1;

    // Pixel count of the image files (decoded once to learn their sizes).
    double megapixels = 0;
    int files = 0;
    for (const auto& e : platform::listDirectory(graphics)) {
        if (!isImage(e.name)) continue;
        auto image = e.name.ends_with("jpg") ? TextureManager::loadImageRGB(e.path) : TextureManager::loadImageRGBA(e.path);
        if (!image) continue;
        megapixels += image->width() * static_cast<double>(image->height()) / 1e6;
        ++files;
    }
    if (files == 0) {
        std::fprintf(stderr, "render_bench: no images in %s\n", graphics.c_str());
        return 1;
    }

    constexpr int kRuns = 5;
    std::vector<double> decodeOnly, startup;
    for (int run = 0; run < kRuns; ++run) {
        // DevIL alone: load and convert, nothing copied.
        const auto a = Clock::now();
        for (const auto& e : platform::listDirectory(graphics)) {
            if (!isImage(e.name)) continue;
            ilInit();
            ILuint id = 0;
            ilGenImages(1, &id);
            ilBindImage(id);
            if (ilLoadImage(e.path.c_str()))
                ilConvertImage(e.name.ends_with("jpg") ? IL_RGB : IL_RGBA, IL_UNSIGNED_BYTE);
            ilDeleteImages(1, &id);
        }
        const auto b = Clock::now();
        // The engine's start-up path: decode, register, upload.
        tm.loadImages(graphics);
        tm.uploadTextures();
        glFinish();
        const auto c = Clock::now();
        decodeOnly.push_back(ms(a, b));
        startup.push_back(ms(b, c));
    }
    // One loading-bar frame (clear, bar, swap): start-up draws two per image.
    std::vector<double> bars;
    for (int i = 0; i < 20; ++i) {
        const auto a = Clock::now();
        sys.drawLoadingBar();
        glFinish();
        bars.push_back(ms(a, Clock::now()));
    }
    std::printf("images: %d files, %.2f megapixels\n", files, megapixels);
    std::printf("DevIL decode alone:        median %8.2f ms  (%6.2f ms/MP)\n", median(decodeOnly),
                median(decodeOnly) / megapixels);
    std::printf("loadImages+uploadTextures: median %8.2f ms  (%6.2f ms/MP)\n", median(startup),
                median(startup) / megapixels);

    std::printf("  of which loading-bar frames: %d x median %.2f ms\n", 2 * files, median(bars));

    // Post-processing frame at 1024².
    for (const char* name : {"postprocess_1024", "postprocess_1024_2", "postprocess_1024_3"})
        tm.addImage(name, TextureManager::createBlankImage(1024, 1024));
    tm.addImage("postprocess_512", TextureManager::createBlankImage(512, 512));
    tm.addImage("postprocess_256", TextureManager::createBlankImage(256, 256));
    tm.addImage("postprocess_128", TextureManager::createBlankImage(128, 128));
    tm.addImage("postprocess_128_2", TextureManager::createBlankImage(128, 128));
    tm.uploadTextures();
    ShaderManager::instance().loadShaders(source + "/data/shaders/");
    demomath::randomSeed(1);
    PostProcess& pp = PostProcess::instance();
    std::vector<double> frames;
    for (int frame = 0; frame < 40; ++frame) {
        glFinish();
        const auto a = Clock::now();
        for (int i = 0; i < 3; ++i) pp.pushTarget();
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        pp.beginTargets();
        pp.noisePass(0.1f);
        pp.glowPass(4, 0.01f, 0.01f, 1.0f, 2.0f);
        pp.stillPass();
        glFinish();
        const auto b = Clock::now();
        sys.swapBuffers();
        if (frame >= 5) frames.push_back(ms(a, b)); // the first frames warm the driver up
    }
    std::printf("post-processing frame (noise, glow 4 steps, still) at 1024^2: median %.2f ms\n", median(frames));
    return 0;
}
