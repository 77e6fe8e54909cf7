// Entry point of the timeline production: start-up, the frame loop and shutdown.
#include "app/DebugPrinter.h"
#include "app/DemoSystem.h"
#include "app/Logger.h"
#include "democore/Demo.h"
#include "democore/SyncManager.h"

#include <GL/glew.h>

#include <memory>

namespace {

// Process-wide initialisation before main: the log is open from the very start.
struct ProcessInit {
    ProcessInit() { Logger::instance().openFile("log.txt"); }
} processInit;

// Clear colour of every frame.
constexpr float kClearColor[3] = {0.0f, 0.0f, 0.0f};

// Loads what the production needs after its window exists.
void loadResources(democore::Demo& demo) {
    (void)demo;
    // Images, meshes, fonts, random seed, GUI, scenes, texture upload and
    // shaders join here as their managers arrive.
}

// One pass of the loop; returns false when the loop must end after it.
bool frame(DemoSystem& sys, democore::Demo& demo, int& exitCode) {
    sys.update();
    SyncManager::instance().update();
    sys.setTitle(sys.titleText());
    bool running = demo.isRunning();
    if (sys.window().dispatchOneMessage() == GLWindow::Dispatch::Quit) {
        running = false;
        exitCode = 0;
    }
    DebugPrinter::instance().clear();
    sys.developerKeys(demo);
    demo.update();
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    demo.draw();
    DebugPrinter::instance().draw();
    sys.swapBuffers();
    return running;
}

} // namespace

int main() {
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();

    auto demo = std::make_unique<democore::Demo>(1, "data/script.txt");
    if (!demo->isLoaded()) {
        // A cancelled dialog is a normal end; a window or OpenGL that could
        // not start is a failure (already logged and shown in a message box).
        const bool failed = demo->startFailed();
        demo.reset();
        return failed ? 1 : 0;
    }

    loadResources(*demo);
    demo->init();
    demo->start();

    int exitCode = 0;
    while (frame(sys, *demo, exitCode)) {
    }

    demo->stop();
    demo.reset();
    return exitCode;
}
