// The production's frame time against the rasteriser's floor. Run by hand
// from a folder holding data/, under a display:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/bench/frame_bench [WxH] [step ms] [from ms] [to ms] [quality]
//
// Loads the production the way an offline capture does (hidden window of the
// given size, default 1280x720, no music, fixed seed) at the quality given
// (full, half or low; default full, the capture's), with the start-up
// dialog's default of 8x multisampling unless the quality drops it, and
// draws one frame every `step` ms of demo time (default 250) from `from` to
// `to` (default the whole production), each after an untimed frame 16 ms
// earlier, so that its scenes advance as in a real frame. Each frame is finished with glFinish
// and timed, and an occlusion query counts the fragments it wrote. Then one
// full-screen textured pass at the same size is timed alone. Prints:
//   frame median, the median number of full-screen-pass equivalents a frame
//   draws (fragments / window pixels), the time of one pass, and
//   frame median / (equivalents x one pass): the overhead above fill rate;
//   the look-ups by name (events, shaders, textures, uniforms) a timed frame
//   made, and the uniform locations it asked of the GL, median and most;
//   the pass table: each pass's median time over the timed frames (GL timer
//   queries where the driver has them, else CPU time with a glFinish at
//   every pass, as the statistics window shows it), measured in separate
//   frames after the timed ones so that the queries do not weigh on those.
#include "app/DemoSystem.h"
#include "app/MainLoop.h"
#include "app/ResourceLoad.h"
#include "app/QualityGovernor.h"
#include "app/Startup.h"
#include "base/Quality.h"
#include "base/Logger.h"
#include "base/NameLookups.h"
#include "democore/Demo.h"
#include "render/PassTimes.h"
#include "render/RenderStatistics.h"
#include "render/ShaderManager.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One full-screen textured pass into the window, the unit every effect of
// the production is made of.
double onePassMs(int width, int height) {
    std::vector<unsigned char> pixels(1024 * 1024 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glUseProgram(0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    constexpr int kPasses = 20;
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        glFinish();
        const auto a = Clock::now();
        for (int i = 0; i < kPasses; ++i) {
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(0, 0);
            glTexCoord2f(1, 0);
            glVertex2f(1, 0);
            glTexCoord2f(1, 1);
            glVertex2f(1, 1);
            glTexCoord2f(0, 1);
            glVertex2f(0, 1);
            glEnd();
        }
        glFinish();
        runs.push_back(ms(a, Clock::now()) / kPasses);
    }
    glDeleteTextures(1, &texture);
    return median(runs);
}

// One full-screen pass of program alone into the window, as onePassMs.
double oneProgramPassMs(unsigned program, int width, int height) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program);
    constexpr int kPasses = 20;
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        glFinish();
        const auto a = Clock::now();
        for (int i = 0; i < kPasses; ++i) {
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(0, 0);
            glTexCoord2f(1, 0);
            glVertex2f(1, 0);
            glTexCoord2f(1, 1);
            glVertex2f(1, 1);
            glTexCoord2f(0, 1);
            glVertex2f(0, 1);
            glEnd();
        }
        glFinish();
        runs.push_back(ms(a, Clock::now()) / kPasses);
    }
    glUseProgram(0);
    return median(runs);
}
} // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "frame_bench: size must be WxH\n");
        return 2;
    }
    const int step = argc > 2 ? std::atoi(argv[2]) : 250;
    const int from = argc > 3 ? std::atoi(argv[3]) : 0;
    int to = argc > 4 ? std::atoi(argv[4]) : -1;
    base::Quality quality = base::Quality::Full;
    if (argc > 5 && (!base::parseQuality(argv[5], quality) || quality == base::Quality::Auto)) {
        std::fprintf(stderr, "frame_bench: quality must be full, half or low\n");
        return 2;
    }
    Logger::instance().openFile("frame_bench.log");

    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    DisplaySettings window;
    window.width = width;
    window.height = height;
    window.multisampleIndex = 3;
    window.quality = quality;
    window.hidden = true;
    window.accepted = true;
    auto demo = std::make_unique<democore::Demo>(base::ProductionType::Timeline, "data/script.txt");
    if (!startProduction(*demo, StartMode::Offline, window) || !loadResources(*demo, 5489)) {
        std::fprintf(stderr, "frame_bench: cannot start the production (see frame_bench.log)\n");
        return 1;
    }
    demo->init();
    demo->start();
    applyQuality(quality);
    if (to < 0) to = demo->endTime() - 1;

    GLuint query = 0;
    glGenQueries(1, &query);
    std::vector<double> frames, passes, lookups, uniformQueries;
    int exitCode = 0;
    for (int t = from; t <= to; t += step) {
        // A frame one 60th of a second earlier first, untimed: the timed
        // frame then advances its scenes by the steps of a real frame.
        sys.setClockOverride(std::max(from, t - 16));
        runFrame(sys, *demo, exitCode);
        sys.setClockOverride(t);
        glFinish();
        const uint64_t lookupsBefore = base::nameLookups();
        const auto a = Clock::now();
        glBeginQuery(GL_SAMPLES_PASSED, query);
        runFrame(sys, *demo, exitCode, nullptr, [&] { glEndQuery(GL_SAMPLES_PASSED); });
        glFinish();
        const auto b = Clock::now();
        GLuint samples = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        if (t - from >= 4 * step) { // the first frames warm the driver up
            frames.push_back(ms(a, b));
            passes.push_back(static_cast<double>(samples) / (static_cast<double>(width) * height));
            lookups.push_back(static_cast<double>(base::nameLookups() - lookupsBefore));
            uniformQueries.push_back(RenderStatistics::instance().uniformQueries);
        }
    }
    glDeleteQueries(1, &query);

    // The pass table, from frames of their own at the same moments.
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> spans;
    std::vector<double> measuredTotals;
    PassTimes& passTimes = PassTimes::instance();
    passTimes.setEnabled(true);
    for (int t = from + 4 * step; t <= to; t += step) {
        sys.setClockOverride(std::max(from, t - 16));
        runFrame(sys, *demo, exitCode);
        sys.setClockOverride(t);
        runFrame(sys, *demo, exitCode);
        for (const auto& [name, ms] : passTimes.lastFrame()) {
            if (!spans.count(name)) order.push_back(name);
            spans[name].push_back(ms);
        }
        measuredTotals.push_back(passTimes.lastFrameTotal());
    }
    passTimes.setEnabled(false);
    const double pass = onePassMs(width, height);
    const double frame = median(frames);
    const double equivalents = median(passes);
    std::printf("frames: %zu at %dx%d, every %d ms of %d..%d, quality %s, %d samples\n", frames.size(), width, height,
                step, from, to, base::qualityName(quality), base::dropsMultisampling(quality) ? 0 : window.samples());
    std::printf("frame median %.2f ms; full-screen-pass equivalents per frame, median %.2f; one pass %.3f ms\n", frame,
                equivalents, pass);
    std::printf("frame / (equivalents x one pass) = %.2f\n", equivalents > 0 ? frame / (equivalents * pass) : 0.0);
    std::printf("look-ups by name per frame: median %.0f, most %.0f\n", median(lookups),
                lookups.empty() ? 0.0 : *std::max_element(lookups.begin(), lookups.end()));
    std::printf("uniform locations asked of the GL per frame: median %.0f, most %.0f\n", median(uniformQueries),
                uniformQueries.empty() ? 0.0 : *std::max_element(uniformQueries.begin(), uniformQueries.end()));
    std::printf("passes (%s time, median ms over the frames that ran them; frame total median %.2f):\n",
                passTimes.gpuTimed() ? "GL timer query" : "CPU", median(measuredTotals));
    for (const std::string& name : order) {
        // A pass that ran in only some frames (the title's) is told by its count.
        std::printf("  %-20s %8.2f   (%zu frames)\n", name.c_str(), median(spans[name]), spans[name].size());
    }
    if (const char* name = std::getenv("FRAME_BENCH_SHADER")) {
        Shader* shader = ShaderManager::instance().findShader(name);
        if (!shader) {
            std::printf("no program %s\n", name);
        } else {
            const double alone = oneProgramPassMs(shader->program(), width, height);
            std::printf("program %s alone: one pass %.3f ms; frame median / that pass = %.2f\n", name, alone,
                        alone > 0 ? frame / alone : 0.0);
        }
    }
    demo->stop();
    demo.reset();
    closeProduction(true);
    return 0;
}
