/*
 * Opens the OpenGL window with a fallback on the multisample count, and turns window-system events
 * into the input state the rest of the program reads. createWindow stores the request, tries up to
 * three counts and then replaces the stored values with what the window really got. After that
 * dispatchOneMessage is meant to be called repeatedly: it takes one event and passes it to
 * handleEvent, which updates keys, mouse, size and the active flag.
 */
#include "platform/GLWindow.h"

#include "base/Logger.h"

namespace {
constexpr const char* kErrorCaption = "Error";
}

// Returns false so that callers can write "return fail(...)". Only the logged copy loses its
// trailing line breaks, as the log adds its own.
bool GLWindow::fail(const std::string& message) {
    // The specified text goes to the log and to a box where a person can see
    // one; the terminal gets the plain-English reason from the caller
    // ("could not create the OpenGL window: ..."), once.
    std::string line = message;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    logLine() << line << std::endl;
    platform::showMessageBox(kErrorCaption, message);
    return false;
}

bool GLWindow::createWindow(int width, int height, int colorBits, bool fullscreen, bool alwaysOnTop,
                            int samples, int refreshRate, bool hidden) {
    logLine() << "creating window " << width << "x" << height << "x" << colorBits << " fsaa = " << samples
              << std::endl;
    width_ = width;
    height_ = height;
    colorBits_ = colorBits;
    fullscreen_ = fullscreen;
    alwaysOnTop_ = alwaysOnTop;

    platform::WindowRequest request;
    request.width = width;
    request.height = height;
    request.colorBits = colorBits_;
    request.depthBits = depthBits_;
    request.fullscreen = fullscreen;
    request.alwaysOnTop = alwaysOnTop;
    request.refreshRate = refreshRate;
    request.hidden = hidden;
    // The multisample count the way a pixel-format search picks it: the
    // request, else two samples, else none. Each is tried on the real window
    // (a count the display cannot give fails at once); a separate probe
    // window would cost a second OpenGL context at every start.
    const auto openWith = [&](int count) {
        // A window that opens with fewer samples than asked is closed again, so the next try
        // starts clean: asking 8 and getting 4 counts as a failure. A count of 0 accepts whatever
        // opens.
        request.samples = count;
        if (!window_.open(request)) return false;
        if (count == 0 || window_.samples() >= count) return true;
        window_.close();
        return false;
    };
    // A negative request is treated as none. A request of 8 is tried as 8, then 2, then 0.
    int chosen = samples > 0 ? samples : 0;
    bool opened = openWith(chosen);
    if (!opened && samples > 0) {
        if (openWith(2)) {
            logLine() << "fallback to two samples" << std::endl;
            chosen = 2;
            opened = true;
        } else {
            logLine() << "could not initialize FSAA" << std::endl;
            chosen = 0;
            opened = openWith(0);
        }
    }
    if (!opened) {
        using F = platform::Window::Failure;
        // Describes the last attempt, the one with the fewest demands.
        switch (window_.failure()) {
        case F::VideoSystem:
            return fail(std::string("GLWindow::createWindow(): ") + kClassName +
                        " luokan rekisteröinti epäonnistui!\n");
        case F::CreateWindow:
            return fail("GLWindow::createWindow(): ei voinut luoda ikkunaa!\n");
        case F::CreateContext:
            return fail("GLWindow::createWindow(): ei voinut luoda GL-device contexia!\n");
        default:
            return fail("GLWindow::createWindow(): ei voinut aktivoida rendreing contexia\n");
        }
    }
    samples_ = chosen;
    // The window may differ from the request, so size and mode are read back from it.
    fullscreen_ = window_.isFullscreen();
    width_ = window_.width();
    height_ = window_.height();
    active_ = true;
    return true;
}

bool GLWindow::kill() {
    window_.close();
    return true;
}

void GLWindow::setTitle(const std::string& title) { window_.setTitle(title); }
void GLWindow::swapBuffers() { window_.swapBuffers(); }

GLWindow::Dispatch GLWindow::dispatchOneMessage() {
    // Cleared before polling, so a call that finds no event also ends the previous hit.
    input_.keyHit.fill(0);
    platform::Event event;
    if (!platform::pollEvent(event)) return Dispatch::None;
    // Quit goes back to the caller without reaching handleEvent, so it leaves size and mouse state
    // unchanged.
    if (event.type == platform::Event::Type::Quit) return Dispatch::Quit;
    handleEvent(event);
    return Dispatch::Handled;
}

void GLWindow::handleEvent(const platform::Event& e) {
    using T = platform::Event::Type;
    // Cleared here too because handleEvent is public and can be called directly; after any event
    // at most one key is marked as hit.
    input_.keyHit.fill(0);
    switch (e.type) {
    case T::Resized:
        width_ = e.width;
        height_ = e.height;
        // A resize also ends the inactive state that Minimized set.
        active_ = true;
        if (resizeListener_) resizeListener_(e.width, e.height);
        break;
    case T::Minimized:
        active_ = false;
        break;
    case T::KeyDown:
        // The code indexes the key tables, so values outside 1 to 255 are dropped. The repeat flag
        // is not looked at: an auto-repeat marks the key as hit again.
        if (e.key > 0 && e.key < 256) {
            input_.keyHit[e.key] = 1;
            input_.keyDown[e.key] = 1;
        }
        break;
    case T::KeyUp:
        if (e.key > 0 && e.key < 256) input_.keyDown[e.key] = 0;
        break;
    case T::MouseMove:
        input_.mouseX = static_cast<float>(e.x);
        input_.mouseY = static_cast<float>(e.y);
        break;
    // Button 0 is the left one and any other number counts as the right. The position is taken as
    // well, so a click is placed correctly without a motion event before it.
    case T::ButtonDown:
        (e.button == 0 ? input_.leftButton : input_.rightButton) = true;
        input_.mouseX = static_cast<float>(e.x);
        input_.mouseY = static_cast<float>(e.y);
        break;
    case T::ButtonUp:
        (e.button == 0 ? input_.leftButton : input_.rightButton) = false;
        break;
    case T::Wheel:
        // Adds up over events and, unlike the key hits, is not reset in this class.
        input_.wheel += static_cast<float>(e.wheelDelta);
        break;
    default:
        break;
    }
}
