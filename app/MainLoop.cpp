#include "app/MainLoop.h"

#include "app/Capture.h"
#include "app/DebugPrinter.h"
#include "app/DemoSystem.h"
#include "democore/DemoContext.h"
#include "democore/SyncManager.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIManager.h"
#include "render/RenderStatistics.h"
#include "render/ShaderManager.h"

#include <GL/glew.h>

namespace {
// Clear colour of every frame.
constexpr float kClearColor[3] = {0.0f, 0.0f, 0.0f};
} // namespace

bool runFrame(DemoSystem& sys, democore::DemoContext& demo, int& exitCode, Capture* capture,
              const std::function<void()>& beforePresent) {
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
    resetRenderStatistics();
    demogui::captureGUIInput();
    // Shader compile errors stay on screen in developer mode until fixed.
    ShaderManager::instance().showErrors();
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    demo.draw();
    // The developer GUI is made for the timeline production (initGUI takes
    // it); the poetry disk has none, whatever Tab did to the flag.
    if (sys.guiVisible() && demo.type() == 1) demogui::GUIManager::instance().draw();
    DebugPrinter::instance().draw();
    if (capture) capture->grab(sys.window().width(), sys.window().height());
    if (beforePresent) beforePresent();
    sys.swapBuffers();
    return running;
}
