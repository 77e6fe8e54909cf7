#include "render/ScreenTarget.h"

#include "render/FBOManager.h"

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
    g_screen = fbo_;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void OffscreenScreen::read(std::vector<uint8_t>& rgba) const {
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_screen);
}

} // namespace render
