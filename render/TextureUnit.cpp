#include "render/TextureUnit.h"

#include <GL/glew.h>

// The header spells OpenGL's constant without OpenGL's header: checked here
// against the real one.
static_assert(render::textureUnit(0) == GL_TEXTURE0 && render::textureUnit(7) == GL_TEXTURE7);
