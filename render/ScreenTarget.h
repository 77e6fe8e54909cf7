#pragma once
// Where "the screen" is: the window's framebuffer, or an offscreen
// framebuffer object that stands in for it. An offline capture draws every
// frame into a framebuffer object of the capture's size and reads that back:
// the back buffer of a hidden window is not guaranteed to hold what was drawn
// (a driver may leave the pixels of a window nobody sees undefined).
// Everything that returns drawing "to the window" (FBOManager::unbindFBO)
// binds the current screen.
#include "render/GLTypes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace render {

// Binds the current screen framebuffer (0 = the window's).
void bindScreenFramebuffer();
// The framebuffer object drawn to as the screen; 0 for the window.
GLuint screenFramebuffer();

// Colour and depth framebuffer objects of a given size that stand in for the
// screen while they live. Only one OffscreenScreen at a time.
//
// Where the driver has pixel buffers and fences, the screen is a ring of
// kReadsInFlight framebuffers sharing one depth buffer: each requested
// picture keeps its own framebuffer while it travels to memory, and the
// next frame is drawn into the next one. A copy of the picture into a
// staging buffer would have to wait for the renderer to finish the frame
// (a software renderer does so on the caller's thread before it samples a
// picture still being drawn), and the renderer would then sit idle while
// the next frame is set up. Without them there is one framebuffer, read
// at once.
class OffscreenScreen {
public:
    OffscreenScreen() = default;
    ~OffscreenScreen();
    OffscreenScreen(const OffscreenScreen&) = delete;
    OffscreenScreen& operator=(const OffscreenScreen&) = delete;

    // Creates the objects (RGBA 8 bits, 24-bit depth) and makes the first
    // the screen. False with the reason in error when it is not complete.
    bool create(int width, int height, std::string& error);
    // Reads the whole picture of the current screen, rows bottom-up as
    // OpenGL gives them.
    void read(std::vector<uint8_t>& rgba) const;

    // Reading in two steps lets the renderer draw the next frames while the
    // last one travels to memory; a read that waits for the renderer stalls
    // both, every frame. requestRead() marks the finished picture with a
    // fence (the caller does not wait), moves the pictures requested before
    // it that the renderer has finished into pixel buffer objects, and makes
    // the next framebuffer of the ring the screen (bound for drawing).
    // takeRead() hands over the oldest requested picture, rows bottom-up,
    // waiting for it only if it has not arrived. Without pixel buffer
    // objects the request reads at once; without fences it reads into the
    // pixel buffer at once (a software renderer then finishes every queued
    // drawing before the call returns). At most kReadsInFlight requests are
    // outstanding: requestRead() returns false when all are, and takeRead()
    // when none is, or when the driver could not hand the picture over (the
    // request is used up either way).
    static constexpr int kReadsInFlight = 3;
    bool requestRead();
    bool takeRead(std::vector<uint8_t>& rgba);
    // Moves on to the next screen of the ring without reading the picture,
    // as a read does: drawing without read-back (a measure of the drawing
    // alone) then runs the way it runs when reading. False while a picture
    // waits in the ring.
    bool skipRead();
    int readsInFlight() const { return static_cast<int>(inFlight_.size()); }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    // glReadPixels of the whole picture of framebuffer into destination (an
    // address, or an offset into the bound pixel buffer), the screen bound
    // again after.
    void readPixels(GLuint framebuffer, void* destination) const;
    // Whether the renderer has finished the picture of slot `slot`; with
    // wait, waits for it (and says true). Without fences, always true.
    bool finished(int slot, bool wait);
    // Starts moving the picture of slot `slot` into its pixel buffer.
    void pack(int slot);
    // Makes framebuffer `slot` the screen and binds it.
    void makeScreen(int slot);

    // The ring of screens (only the first without pixel buffers and
    // fences), their colour buffers, and the depth buffer they share: a
    // frame clears it before drawing, and no picture keeps its depth.
    std::array<GLuint, kReadsInFlight> fbos_{};
    std::array<GLuint, kReadsInFlight> colours_{};
    GLuint depth_ = 0;
    int screens_ = 0;  // framebuffers in the ring
    int current_ = 0;  // the one drawn to now
    // Pixel buffers of the two-step read (none without their support), one
    // per screen.
    std::array<GLuint, kReadsInFlight> packBuffers_{};
    // Signalled once a requested picture is drawn (none without fences).
    std::array<GLsync, kReadsInFlight> fences_{};
    struct Request {
        int slot;    // -1: read at once, in readNow_
        bool packed; // in the pixel buffer (or on its way), not only drawn
    };
    // Moves a request's picture into its pixel buffer once the renderer has
    // finished it (with wait, waits for that); false while it has not.
    bool packWhenFinished(Request& request, bool wait);
    std::deque<Request> inFlight_;
    std::deque<std::vector<uint8_t>> readNow_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace render
