#pragma once
// OpenGL's functions beyond 1.1 (framebuffers, shaders, buffers) are found
// at run time through GLEW, once a context is current.
namespace render {

// Loads the entry points for the current context; false when GLEW cannot
// start (the drawing that needs them then fails, the program goes on).
bool loadGLEntryPoints();

} // namespace render
