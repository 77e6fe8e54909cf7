#include "render/ScreenTarget.h"

#include "render/FBOManager.h"

#include <GL/glew.h>

#include <cstring>

namespace render {

namespace {
GLuint g_screen = 0;
}

GLuint screenFramebuffer() { return g_screen; }

void bindScreenFramebuffer() {
    if (glBindFramebufferEXT) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_screen);
}

OffscreenScreen::~OffscreenScreen() {
    if (!fbos_[0]) return;
    for (GLuint fbo : fbos_)
        if (fbo && g_screen == fbo) g_screen = 0;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(screens_, fbos_.data());
    glDeleteRenderbuffersEXT(screens_, colours_.data());
    glDeleteRenderbuffersEXT(1, &depth_);
    if (packBuffers_[0]) glDeleteBuffers(kReadsInFlight, packBuffers_.data());
    for (GLsync fence : fences_)
        if (fence) glDeleteSync(fence);
}

bool OffscreenScreen::create(int width, int height, std::string& error) {
    if (!GLEW_EXT_framebuffer_object || !glGenFramebuffersEXT) {
        error = "framebuffer objects are not available";
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &maxSize);
    if (width > maxSize || height > maxSize) {
        error = "the picture is larger than the renderer allows (" + std::to_string(maxSize) + " pixels a side)";
        return false;
    }
    width_ = width;
    height_ = height;
    // Pixel buffer objects are core since OpenGL 2.1; with fences the
    // pictures can wait in a ring of screens.
    const bool twoStep = GLEW_VERSION_2_1;
    screens_ = twoStep && GLEW_ARB_sync ? kReadsInFlight : 1;
    glGenFramebuffersEXT(screens_, fbos_.data());
    glGenRenderbuffersEXT(screens_, colours_.data());
    glGenRenderbuffersEXT(1, &depth_);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth_);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    for (int i = 0; i < screens_; ++i) {
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colours_[i]);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbos_[i]);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, colours_[i]);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth_);
        const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
            error = "the capture's framebuffer object is not complete: " + FBOManager::statusText(status);
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_screen);
            return false;
        }
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    if (twoStep) {
        glGenBuffers(kReadsInFlight, packBuffers_.data());
        for (GLuint buffer : packBuffers_) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
            glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr, GL_STREAM_READ);
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    makeScreen(0);
    return true;
}

void OffscreenScreen::makeScreen(int slot) {
    current_ = slot;
    g_screen = fbos_[slot];
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_screen);
}

void OffscreenScreen::readPixels(GLuint framebuffer, void* destination) const {
    // Bound for reading only where that can be said: a framebuffer bound
    // for drawing counts as being drawn, and a software renderer finishes
    // everything queued before it hands over its pixels.
    const GLenum target = GLEW_EXT_framebuffer_blit || GLEW_VERSION_3_0 ? GL_READ_FRAMEBUFFER_EXT : GL_FRAMEBUFFER_EXT;
    glBindFramebufferEXT(target, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_screen);
}

void OffscreenScreen::read(std::vector<uint8_t>& rgba) const {
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    readPixels(fbos_[current_], rgba.data());
}

bool OffscreenScreen::finished(int slot, bool wait) {
    if (!fences_[slot]) return true; // without fences: read at once
    const GLenum status =
        glClientWaitSync(fences_[slot], wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? 10'000'000'000ull : 0);
    if (!wait && status == GL_TIMEOUT_EXPIRED) return false;
    glDeleteSync(fences_[slot]);
    fences_[slot] = nullptr;
    return true;
}

void OffscreenScreen::pack(int slot) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffers_[slot]);
    readPixels(fbos_[screens_ > 1 ? slot : 0], nullptr); // an offset into the bound pixel buffer
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

bool OffscreenScreen::packWhenFinished(Request& request, bool wait) {
    if (!finished(request.slot, wait)) return false;
    pack(request.slot);
    request.packed = true;
    return true;
}

bool OffscreenScreen::requestRead() {
    if (readsInFlight() >= kReadsInFlight) return false;
    if (!packBuffers_[0]) {
        readNow_.emplace_back();
        read(readNow_.back());
        inFlight_.push_back({-1, true});
        return true;
    }
    if (screens_ == 1) {
        // One screen: its picture goes into the next pixel buffer at once.
        const int slot = inFlight_.empty() ? 0 : (inFlight_.back().slot + 1) % kReadsInFlight;
        pack(slot);
        inFlight_.push_back({slot, true});
        return true;
    }
    // Pictures the renderer has finished move on to their pixel buffers, in
    // order (the renderer meanwhile draws what was queued after them);
    // reading one it has not finished would wait for everything queued, this
    // frame's drawing too, and leave the renderer idle after.
    for (Request& r : inFlight_)
        if (!r.packed && !packWhenFinished(r, false)) break;
    const int slot = current_;
    fences_[slot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    inFlight_.push_back({slot, false});
    // The next frame is drawn into the next screen; a picture still waiting
    // there (the oldest, two frames back, long drawn) moves to its pixel
    // buffer first.
    const int next = (slot + 1) % screens_;
    for (Request& r : inFlight_)
        if (r.slot == next && !r.packed) packWhenFinished(r, true);
    makeScreen(next);
    return true;
}

bool OffscreenScreen::skipRead() {
    if (!inFlight_.empty()) return false;
    makeScreen((current_ + 1) % screens_);
    return true;
}

bool OffscreenScreen::takeRead(std::vector<uint8_t>& rgba) {
    if (inFlight_.empty()) return false;
    Request request = inFlight_.front();
    inFlight_.pop_front();
    if (request.slot < 0) {
        rgba = std::move(readNow_.front());
        readNow_.pop_front();
        return true;
    }
    if (!request.packed) packWhenFinished(request, true);
    const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
    rgba.resize(bytes);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffers_[request.slot]);
    // Mapping waits until the copy has arrived.
    const auto* pixels = static_cast<const uint8_t*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (pixels) std::memcpy(rgba.data(), pixels, bytes);
    // Unmapping fails when the driver lost the buffer's contents meanwhile.
    const bool intact = pixels && glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return intact;
}

} // namespace render
