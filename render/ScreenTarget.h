#pragma once
// Where "the screen" is: the window's framebuffer, or an offscreen
// framebuffer object that stands in for it. An offline capture draws every
// frame into a framebuffer object of the capture's size and reads that back:
// the back buffer of a hidden window is not guaranteed to hold what was drawn
// (a driver may leave the pixels of a window nobody sees undefined).
// Everything that returns drawing "to the window" (FBOManager::unbindFBO)
// binds the current screen.
#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Binds the current screen framebuffer (0 = the window's).
void bindScreenFramebuffer();
// The framebuffer object drawn to as the screen; 0 for the window.
GLuint screenFramebuffer();

// A colour and depth framebuffer object of a given size that becomes the
// screen while it lives. Only one at a time.
class OffscreenScreen {
public:
    OffscreenScreen() = default;
    ~OffscreenScreen();
    OffscreenScreen(const OffscreenScreen&) = delete;
    OffscreenScreen& operator=(const OffscreenScreen&) = delete;

    // Creates the object (RGBA 8 bits, 24-bit depth) and makes it the screen.
    // False with the reason in error when it is not complete.
    bool create(int width, int height, std::string& error);
    // Reads the whole picture, rows bottom-up as OpenGL gives them.
    void read(std::vector<uint8_t>& rgba) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint fbo_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace render
