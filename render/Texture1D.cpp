/*
 * Keeps a row of floats in a 1-D texture: upload() creates and fills it on whichever unit is
 * active, and bind() and unbind() attach it to a chosen unit around a draw.
 */
#include "render/Texture1D.h"

#include <GL/glew.h>

namespace render {

Texture1D::~Texture1D() {
    if (id_) glDeleteTextures(1, &id_);
}

void Texture1D::upload(const std::vector<float>& values) {
    // Empty input keeps the earlier texels.
    if (values.empty()) return;
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_1D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const auto count = static_cast<GLsizei>(values.size());
    // Only a changed length allocates storage: 512 values after 512 overwrite the texels in place,
    // 256 after 512 define the image anew.
    if (count != size_) {
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexImage1D(GL_TEXTURE_1D, 0, GL_R32F, count, 0, GL_RED, GL_FLOAT, values.data());
        size_ = count;
    } else {
        glTexSubImage1D(GL_TEXTURE_1D, 0, 0, count, GL_RED, GL_FLOAT, values.data());
    }
    glBindTexture(GL_TEXTURE_1D, 0);
}

void Texture1D::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_1D, id_);
}

void Texture1D::unbind(int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_1D, 0);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace render
