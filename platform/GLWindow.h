#pragma once
// The program's OpenGL window and the window procedure that fills Input.
#include "base/Input.h"
#include "platform/Window.h"

#include <functional>
#include <string>

class GLWindow {
public:
    // Opens window and context. samples is the multisample count asked for
    // (0 = none); when the display cannot give it, 2 samples are tried, then
    // none, each fallback logged. Failures show a message box and return false.
    bool createWindow(int width, int height, int colorBits, bool fullscreen, bool alwaysOnTop,
                      int samples, int refreshRate, bool hidden = false);
    // Closes context and window, restoring the display mode. True also when
    // nothing was open.
    bool kill();
    bool isOpen() const { return window_.isOpen(); }
    // The window system's reason when createWindow failed.
    const std::string& error() const { return window_.error(); }

    void setTitle(const std::string& title);
    void swapBuffers();

    // Result of taking at most one event from the window system.
    enum class Dispatch { None, Handled, Quit };
    // Clears every key-hit flag, then takes one pending event (if any) and
    // applies it through the window procedure. Because the hit flags are
    // cleared here, a hit lasts exactly the frame that delivered the key-down.
    Dispatch dispatchOneMessage();
    // The window procedure: applies one event to the input state and size.
    void handleEvent(const platform::Event& event);

    // Called with the new size when the window system resizes the window
    // (the frame points it at the view, which this layer does not know).
    void setResizeListener(std::function<void(int, int)> listener) { resizeListener_ = std::move(listener); }

    const Input& input() const { return input_; }
    Input& input() { return input_; }
    bool keyDown(int vk) const { return vk >= 0 && vk < 256 && input_.keyDown[vk] != 0; }
    bool keyHit(int vk) const { return vk >= 0 && vk < 256 && input_.keyHit[vk] != 0; }
    float mouseX() const { return input_.mouseX; }
    float mouseY() const { return input_.mouseY; }
    bool leftButton() const { return input_.leftButton; }
    bool rightButton() const { return input_.rightButton; }
    float wheel() const { return input_.wheel; }

    int width() const { return width_; }
    int height() const { return height_; }
    int colorBits() const { return colorBits_; }
    int depthBits() const { return depthBits_; }
    bool fullscreen() const { return fullscreen_; }
    bool alwaysOnTop() const { return alwaysOnTop_; }
    bool active() const { return active_; }
    // Sample count actually used by the last createWindow.
    int samples() const { return samples_; }

    static constexpr const char* kClassName = "DemoGL";

private:
    bool fail(const std::string& message);

    platform::Window window_;
    std::function<void(int, int)> resizeListener_;
    Input input_;
    int colorBits_ = 32;
    int depthBits_ = 16;
    int width_ = 640;
    int height_ = 480;
    bool fullscreen_ = false;
    bool alwaysOnTop_ = false;
    bool active_ = true;
    int samples_ = 0;
};
