#pragma once
#ifndef VELMORA_SEES_RENDER
#error "render/ is not visible here: link velmora_render, and include only layers below"
#endif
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

    // Reading in two steps lets the renderer draw the next frames while the
    // last one travels to memory; a read that waits for the renderer stalls
    // both, every frame. requestRead() queues a copy of the finished picture
    // into a framebuffer of its own (drawn by the renderer in turn, the
    // caller does not wait) and starts moving the pictures requested before
    // it whose copies the renderer has finished (told by a fence) into pixel
    // buffer objects.
    // takeRead() hands over the oldest requested picture, rows bottom-up,
    // waiting for it only if it has not arrived. Without pixel buffer
    // objects the request reads at once; without framebuffer blits it reads
    // into the pixel buffer at once (a software renderer then finishes
    // every queued drawing before the call returns). At most kReadsInFlight
    // requests are outstanding: requestRead() returns false when all are,
    // and takeRead() when none is, or when the driver could not hand the
    // picture over (the request is used up either way).
    static constexpr int kReadsInFlight = 3;
    bool requestRead();
    bool takeRead(std::vector<uint8_t>& rgba);
    int readsInFlight() const { return static_cast<int>(inFlight_.size()); }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    // glReadPixels of the whole picture of framebuffer into destination (an
    // address, or an offset into the bound pixel buffer), the screen bound
    // again after.
    void readPixels(GLuint framebuffer, void* destination) const;
    // Queues the copy of the picture into staging slot `slot`, upside down:
    // a copy the same way up may be done by the processor at once, waiting
    // for the renderer, where a flipped one is drawn.
    void stage(int slot);
    // Starts moving staging slot `slot` into its pixel buffer.
    void pack(int slot);
    // Whether the renderer has finished the copy into staging slot `slot`;
    // with wait, waits for it (and says true). Without fences, always true.
    bool staged(int slot, bool wait);

    GLuint fbo_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    // Pixel buffers of the two-step read (none without their support), and
    // which of them hold requested pictures, oldest first. Without buffers
    // a request reads into memory at once and keeps the picture here.
    std::array<GLuint, kReadsInFlight> packBuffers_{};
    // Staging framebuffers (colour only) of the copies, one per pixel
    // buffer; none without framebuffer blits. Their pictures are upside down.
    std::array<GLuint, kReadsInFlight> stagingFbos_{};
    std::array<GLuint, kReadsInFlight> stagingColours_{};
    // Signalled once a staging copy is drawn (none without fences).
    std::array<GLsync, kReadsInFlight> fences_{};
    struct Request {
        int slot;    // -1: read at once, in readNow_
        bool packed; // in the pixel buffer (or on its way), not only staged
    };
    std::deque<Request> inFlight_;
    std::deque<std::vector<uint8_t>> readNow_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace render
