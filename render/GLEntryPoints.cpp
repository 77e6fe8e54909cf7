/*
 * Starts GLEW on the current context and reports whether it succeeded.
 */
#include "render/GLEntryPoints.h"

#include <GL/glew.h>

namespace render {

bool loadGLEntryPoints() { return glewInit() == GLEW_OK; }

} // namespace render
