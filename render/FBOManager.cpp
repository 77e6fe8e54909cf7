/*
 * Creates the off-screen framebuffers and switches rendering between them and the screen. There is
 * a pool with one framebuffer and one depth renderbuffer per square size, plus a 1024 x 1024
 * framebuffer whose depth goes into a texture. initialize must run first, with a current GL
 * context and GLEW set up, because the bind methods use the objects it creates. A pass binds a
 * target, draws, and then calls unbindFBO; each of these switches also sets the viewport.
 * Incomplete framebuffers found while binding are only logged.
 */
#include "render/FBOManager.h"

#include "render/Projection.h"
#include "render/ScreenTarget.h"
#include "base/Logger.h"

#include <GL/glew.h>

#include <cstdio>

namespace {
// glGetString formatted into a fixed buffer, as the log lines expect.
std::string glText(GLenum what) {
    // glGetString returns null on an error, which becomes an empty string here; text beyond 511
    // characters is cut off.
    const GLubyte* s = glGetString(what);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s", s ? reinterpret_cast<const char*>(s) : "");
    return buffer;
}
} // namespace

bool FBOManager::initialize() {
    logLine() << "Your graphics card vendor is: " << glText(GL_VENDOR) << std::endl;
    logLine() << "                    renderer: " << glText(GL_RENDERER) << std::endl;
    logLine() << "                     version: " << glText(GL_VERSION) << std::endl;

    // Without the extension its entry points are null: calling them would
    // crash, so start-up stops here instead.
    if (!GLEW_EXT_framebuffer_object || !glGenFramebuffersEXT || !glCheckFramebufferStatusEXT) {
        logLine() << "FBOManager::initialize() - GL_EXT_framebuffer_object is not available, cannot continue"
                  << std::endl;
        return false;
    }

    // This only reserves names. The renderbuffers get their storage further down, and the pool's
    // framebuffers get their attachments at each bind.
    for (GLuint& fbo : fbos_) glGenFramebuffersEXT(1, &fbo);
    for (GLuint& rb : renderbuffers_) glGenRenderbuffersEXT(1, &rb);
    glGenFramebuffersEXT(1, &depthFbo_);

    glGenTextures(1, &depthColorTexture_);
    glBindTexture(GL_TEXTURE_2D, depthColorTexture_);
    // The default minifying filter expects mipmaps; with only level 0 present the texture would be
    // incomplete, so a filter without mipmaps is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The null pointer allocates the image without uploading anything, so its contents are
    // undefined until something is drawn into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    checkStatus("init depth color buffer");

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, depthFbo_);
    // Colour is attached before the depth formats are tried, so that the completeness test in the
    // loop depends on the depth texture alone.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, depthColorTexture_, 0);
    checkStatus("init depth FBO - attach color");

    bool found = false;
    // Formats are tried in order of preference, 24, 32 and then 16 bits, and the first one that
    // makes the framebuffer complete is kept. If 24 bits fails and 32 works, 16 is never tried.
    for (GLenum format : {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT16}) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 1024, 1024, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, tex, 0);
        if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT) {
            depthTexture_ = tex;
            found = true;
            break;
        }
        // Deleting a texture attached to the bound framebuffer also detaches it, so the next
        // format starts with an empty depth attachment.
        glDeleteTextures(1, &tex);
    }
    if (!found)
        logLine() << "Cannot find suitable depth texture format! Shit will probably now hit the fan..." << std::endl;
    checkStatus("init depth FBO - attach depth");
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    // Renderbuffer i gets the edge length kSizes[i], the same index that bindPool uses to pair it
    // with framebuffer i.
    for (std::size_t i = 0; i < renderbuffers_.size(); ++i) {
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffers_[i]);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, kSizes[i], kSizes[i]);
    }

    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        if (status == GL_FRAMEBUFFER_UNSUPPORTED_EXT)
            logLine() << "GL_FRAMEBUFFER_UNSUPPORTED_EXT! Your graphics card does not support framebuffer "
                         "objects. You either need to upgrade drivers or buy a better one"
                      << std::endl;
        else
            logLine() << "something strange happened" << std::endl;
        // An incomplete set-up is a failure: the caller ends with a non-zero code.
        return false;
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return true;
}

// The size must match a pool entry exactly; there is no rounding to the nearest one. For any other
// size it returns false and leaves the current framebuffer and viewport as they were.
bool FBOManager::bindTextureFBO(int size, GLuint texture) {
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        if (kSizes[i] == size) {
            bindPool(static_cast<int>(i), texture);
            return true;
        }
    }
    return false;
}

// The index must be a valid position in kSizes, as bindTextureFBO ensures; it selects the
// framebuffer, the depth buffer, the viewport size and the name used in the log.
void FBOManager::bindPool(int index, GLuint texture) {
    static constexpr const char* kPlaces[7] = {"bindTextureFBO2048", "bindTextureFBO1024", "bindTextureFBO512",
                                               "bindTextureFBO256",  "bindTextureFBO128",  "bindTextureFBO64",
                                               "bindTextureFBO32"};
    const int size = kSizes[static_cast<std::size_t>(index)];
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbos_[static_cast<std::size_t>(index)]);
    // The texture is attached anew at each bind, so one framebuffer serves many textures of its
    // size. It should have that same edge length, since the extension requires all attachments to
    // have equal dimensions.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 renderbuffers_[static_cast<std::size_t>(index)]);
    checkStatus(kPlaces[index]);
    // The viewport is not part of the framebuffer object, so it has to follow each switch;
    // otherwise drawing would keep the previous target's dimensions.
    glViewport(0, 0, size, size);
}

// Takes no texture from the caller: depth and colour both go into the manager's own textures,
// which the next pass through here draws into again.
void FBOManager::bindDepthTextureFBO1024() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, depthFbo_);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depthTexture_, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, depthColorTexture_, 0);
    checkStatus("bindDepthTextureFBO1024");
    glViewport(0, 0, 1024, 1024);
}

void FBOManager::unbindFBO() {
    // Back to the screen: the window, or what stands in for it in a capture.
    render::bindScreenFramebuffer();
    const auto [width, height] = render::screenSize();
    // Undoes the square viewport set by the bind methods, using the screen's size at the time of
    // the call.
    glViewport(0, 0, width, height);
}

// An empty result means complete, which checkStatus relies on to stay silent. The other texts end
// in a dash so that the place can follow, as in "GL_FRAMEBUFFER_UNSUPPORTED_EXT -
// bindTextureFBO512".
std::string FBOManager::statusText(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT: return {};
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT - ";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT - ";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT - ";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT - ";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT - ";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT - ";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT: return "GL_FRAMEBUFFER_UNSUPPORTED_EXT - ";
    default: return "Something really fucked in FBO initialization - ";
    }
}

// Checks whichever framebuffer is bound at the moment, so it must be called before the binding
// changes. It reports to the log only, and the caller carries on either way.
void FBOManager::checkStatus(const std::string& place) {
    const std::string text = statusText(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));
    if (!text.empty()) logLine() << text << place << std::endl;
}
