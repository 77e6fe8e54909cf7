/*
 * Copies back-buffer pixels into a byte vector.
 */
#include "render/BackBufferRead.h"

#include <GL/glew.h>

namespace render {

void readBackBuffer(int width, int height, std::vector<std::uint8_t>& rgba) {
    // Sized first because glReadPixels writes through the raw pointer; 2 x 2 pixels need 16 bytes.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

} // namespace render
