#pragma once
// Framebuffer objects for render-to-texture: a pool of seven square sizes
// (2048 down to 32), each with its own depth renderbuffer, plus one 1024 x 1024
// framebuffer object with a depth texture. Owned by the texture manager,
// created once after the window and GLEW exist, never deleted.
#include "render/GLTypes.h"

#include <array>
#include <string>

class FBOManager {
public:
    // Sizes of the pool, largest first (the creation order).
    static constexpr std::array<int, 7> kSizes = {2048, 1024, 512, 256, 128, 64, 32};

    // Creates every object and checks the window framebuffer. Returns false
    // (after logging) when framebuffer objects are unavailable or the final
    // check is not complete: the caller must end the process with a failure.
    bool initialize();

    // Makes texture (an OpenGL texture of that square size) colour attachment
    // 0 of the size's framebuffer object with the size's depth renderbuffer,
    // and sets the viewport to the whole texture.
    void bindTextureFBO2048(GLuint texture) { bindPool(0, texture); }
    void bindTextureFBO1024(GLuint texture) { bindPool(1, texture); }
    void bindTextureFBO512(GLuint texture) { bindPool(2, texture); }
    void bindTextureFBO256(GLuint texture) { bindPool(3, texture); }
    void bindTextureFBO128(GLuint texture) { bindPool(4, texture); }
    void bindTextureFBO64(GLuint texture) { bindPool(5, texture); }
    void bindTextureFBO32(GLuint texture) { bindPool(6, texture); }
    // Binds by size; false (nothing done) when the pool has no such size.
    bool bindTextureFBO(int size, GLuint texture);

    void bindDepthTextureFBO1024();
    // Window framebuffer again, viewport over the window's current size.
    void unbindFBO();

    // Logs the status of the bound framebuffer unless it is complete.
    static void checkStatus(const std::string& place);
    // The log text for a status (empty for complete).
    static std::string statusText(GLenum status);

    GLuint depthTexture() const { return depthTexture_; }
    GLuint depthColorTexture() const { return depthColorTexture_; }

private:
    void bindPool(int index, GLuint texture);

    std::array<GLuint, 7> fbos_{};
    std::array<GLuint, 7> renderbuffers_{};
    GLuint depthFbo_ = 0;
    GLuint depthColorTexture_ = 0;
    GLuint depthTexture_ = 0;
};
