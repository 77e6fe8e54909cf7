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
    }
    g_screen = fbo_;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void OffscreenScreen::readPixels(void* destination) const {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_screen);
}

void OffscreenScreen::read(std::vector<uint8_t>& rgba) const {
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    readPixels(rgba.data());
}

bool OffscreenScreen::requestRead() {
    if (readsInFlight() >= kReadsInFlight) return false;
    if (!packBuffers_[0]) {
        readNow_.emplace_back();
        read(readNow_.back());
        inFlight_.push_back(-1);
        return true;
    }
    // The buffers are used in turn: the next one after the newest request.
    const int slot = inFlight_.empty() ? 0 : (inFlight_.back() + 1) % kReadsInFlight;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffers_[slot]);
    readPixels(nullptr); // an offset into the bound buffer
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    inFlight_.push_back(slot);
    return true;
}

bool OffscreenScreen::takeRead(std::vector<uint8_t>& rgba) {
    if (inFlight_.empty()) return false;
    const int slot = inFlight_.front();
    inFlight_.pop_front();
    if (slot < 0) {
        rgba = std::move(readNow_.front());
        readNow_.pop_front();
        return true;
    }
    const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
    rgba.resize(bytes);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffers_[slot]);
    // Mapping waits until the copy has arrived.
    const void* pixels = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    if (pixels) std::memcpy(rgba.data(), pixels, bytes);
    // Unmapping fails when the driver lost the buffer's contents meanwhile.
    const bool intact = pixels && glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return intact;
}

} // namespace render
