#pragma once
// The texture units by index, in the form TextureManager::bindTexture takes
// them, for the layers above render/ that may not include OpenGL's header.
#include "render/GLTypes.h"

namespace render {

// Texture unit index (0 ... 7): OpenGL's GL_TEXTURE0 + index.
constexpr GLenum textureUnit(int index) { return 0x84C0u + static_cast<GLenum>(index); }

} // namespace render
