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
    if (!fbo_) return;
    if (g_screen == fbo_) g_screen = 0;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &fbo_);
    glDeleteRenderbuffersEXT(1, &colour_);
    glDeleteRenderbuffersEXT(1, &depth_);
    if (packBuffers_[0]) glDeleteBuffers(kReadsInFlight, packBuffers_.data());
    for (GLsync fence : fences_)
        if (fence) glDeleteSync(fence);
    if (stagingFbos_[0]) {
        glDeleteFramebuffersEXT(kReadsInFlight, stagingFbos_.data());
        glDeleteRenderbuffersEXT(kReadsInFlight, stagingColours_.data());
    }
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
    glGenFramebuffersEXT(1, &fbo_);
    glGenRenderbuffersEXT(1, &colour_);
    glGenRenderbuffersEXT(1, &depth_);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colour_);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth_);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo_);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, colour_);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth_);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        error = "the capture's framebuffer object is not complete: " + FBOManager::statusText(status);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_screen);
        return false;
    }
    // Pixel buffer objects are core since OpenGL 2.1.
    if (GLEW_VERSION_2_1) {
        glGenBuffers(kReadsInFlight, packBuffers_.data());
        for (GLuint buffer : packBuffers_) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
            glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr, GL_STREAM_READ);
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        if (GLEW_EXT_framebuffer_blit && glBlitFramebufferEXT) {
            glGenFramebuffersEXT(kReadsInFlight, stagingFbos_.data());
            glGenRenderbuffersEXT(kReadsInFlight, stagingColours_.data());
            bool complete = true;
            for (int i = 0; i < kReadsInFlight; ++i) {
                glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, stagingColours_[i]);
                glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
                glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, stagingFbos_[i]);
                glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                             stagingColours_[i]);
                complete = complete && glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
            }
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo_);
            if (!complete) { // read straight into the pixel buffers instead
                glDeleteFramebuffersEXT(kReadsInFlight, stagingFbos_.data());
                glDeleteRenderbuffersEXT(kReadsInFlight, stagingColours_.data());
                stagingFbos_ = {};
                stagingColours_ = {};
            }
        }
    }
    g_screen = fbo_;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void OffscreenScreen::readPixels(GLuint framebuffer, void* destination) const {
    // Bound for reading only where that can be said: a framebuffer bound for
    // drawing counts as being drawn, and a software renderer finishes
    // everything queued before it hands over its pixels.
    const GLenum target = stagingFbos_[0] ? GL_READ_FRAMEBUFFER_EXT : GL_FRAMEBUFFER_EXT;
    glBindFramebufferEXT(target, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    glBindFramebufferEXT(target, g_screen);
}

void OffscreenScreen::read(std::vector<uint8_t>& rgba) const {
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    readPixels(fbo_, rgba.data());
}

void OffscreenScreen::stage(int slot) {
    // The scissor test is the one drawing state a blit obeys.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, fbo_);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, stagingFbos_[slot]);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    // Same size, nearest texel: an exact copy, rows in the other order.
    glBlitFramebufferEXT(0, 0, width_, height_, 0, height_, width_, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_screen);
    if (GLEW_ARB_sync) fences_[slot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool OffscreenScreen::staged(int slot, bool wait) {
    if (!fences_[slot]) return true; // without fences: a frame later counts as done
    const GLenum status =
        glClientWaitSync(fences_[slot], wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? 10'000'000'000ull : 0);
    if (!wait && status == GL_TIMEOUT_EXPIRED) return false;
    glDeleteSync(fences_[slot]);
    fences_[slot] = nullptr;
    return true;
}

void OffscreenScreen::pack(int slot) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffers_[slot]);
    readPixels(stagingFbos_[0] ? stagingFbos_[slot] : fbo_, nullptr); // an offset into the bound buffer
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

bool OffscreenScreen::requestRead() {
    if (readsInFlight() >= kReadsInFlight) return false;
    if (!packBuffers_[0]) {
        readNow_.emplace_back();
        read(readNow_.back());
        inFlight_.push_back({-1, true});
        return true;
    }
    // The buffers are used in turn: the next one after the newest request.
    const int slot = inFlight_.empty() ? 0 : (inFlight_.back().slot + 1) % kReadsInFlight;
    if (!stagingFbos_[0]) {
        pack(slot);
        inFlight_.push_back({slot, true});
        return true;
    }
    // Copies the renderer has finished move on to their pixel buffers, in
    // order (the renderer meanwhile draws what was queued after them);
    // reading one it has not finished would wait for everything queued, this
    // frame's drawing too, and leave the renderer idle after.
    for (Request& r : inFlight_) {
        if (r.packed) continue;
        if (!staged(r.slot, false)) break;
        pack(r.slot);
        r.packed = true;
    }
    stage(slot);
    inFlight_.push_back({slot, false});
    return true;
}

bool OffscreenScreen::takeRead(std::vector<uint8_t>& rgba) {
    if (inFlight_.empty()) return false;
    const Request request = inFlight_.front();
    inFlight_.pop_front();
    if (request.slot < 0) {
        rgba = std::move(readNow_.front());
        readNow_.pop_front();
        return true;
    }
    if (!request.packed) {
        staged(request.slot, true);
        pack(request.slot);
    }
    const size_t stride = static_cast<size_t>(width_) * 4;
    const size_t bytes = stride * height_;
    rgba.resize(bytes);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffers_[request.slot]);
    // Mapping waits until the copy has arrived.
    const auto* pixels = static_cast<const uint8_t*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (pixels && stagingFbos_[0]) {
        // The staged copy is upside down: its rows come back bottom-up.
        for (int y = 0; y < height_; ++y)
            std::memcpy(rgba.data() + stride * static_cast<size_t>(height_ - 1 - y), pixels + stride * y, stride);
    } else if (pixels) {
        std::memcpy(rgba.data(), pixels, bytes);
    }
    // Unmapping fails when the driver lost the buffer's contents meanwhile.
    const bool intact = pixels && glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return intact;
}

} // namespace render
