#pragma once
#ifndef VELMORA_SEES_RENDER
#error "render/ is not visible here: link velmora_render, and include only layers below"
#endif
// OpenGL error checks for the places where a failed call would otherwise go
// unnoticed (shader set-up).
#include <string>

namespace render {

// Logs the pending OpenGL error, if it is one of the six classic codes:
// "OpenGL error! <label> : GL_<NAME>".
void checkGLError(const std::string& label);

} // namespace render
