#pragma once
// OpenGL error checks for the places where a failed call would otherwise go
// unnoticed (shader set-up).
#include <string>

namespace render {

// Logs the pending OpenGL error, if it is one of the six classic codes:
// "OpenGL error! <label> : GL_<NAME>".
void checkGLError(const std::string& label);

// The context's reset status where the driver offers robustness
// (GL_ARB_robustness with reset notification): "" while the context is
// good, otherwise what happened ("the GPU was reset by this program's
// drawing", "... by another program", "... for an unknown reason"). Always
// "" without the extension.
std::string graphicsResetStatus();

} // namespace render
