/*
 * Turns OpenGL's error flag and the robustness extension's reset status into text; the first is
 * logged, the second returned to the caller. Both need a current context.
 */
#include "render/GLCheck.h"

#include "base/Logger.h"

#include <GL/glew.h>

namespace render {

void checkGLError(const std::string& label) {
    const char* text = nullptr;
    // Reading the flag also clears it. The error may stem from any earlier unchecked call, not
    // just the one the label names.
    switch (glGetError()) {
    case GL_INVALID_ENUM: text = " : GL_INVALID_ENUM"; break;
    case GL_INVALID_VALUE: text = " : GL_INVALID_VALUE"; break;
    case GL_INVALID_OPERATION: text = " : GL_INVALID_OPERATION"; break;
    case GL_STACK_OVERFLOW: text = " : GL_STACK_OVERFLOW"; break;
    case GL_STACK_UNDERFLOW: text = " : GL_STACK_UNDERFLOW"; break;
    case GL_OUT_OF_MEMORY: text = " : GL_OUT_OF_MEMORY"; break;
    default: return;
    }
    logLine() << "OpenGL error! " << label << text << std::endl;
}

} // namespace render

namespace render {

std::string graphicsResetStatus() {
    // GLEW leaves the pointer null when the driver has no such function, and calling it would
    // crash.
    if (!GLEW_ARB_robustness || !glGetGraphicsResetStatusARB) return {};
    switch (glGetGraphicsResetStatusARB()) {
    case GL_NO_ERROR: return {};
    case GL_GUILTY_CONTEXT_RESET_ARB: return "the GPU was reset by this program's drawing";
    case GL_INNOCENT_CONTEXT_RESET_ARB: return "the GPU was reset by another program";
    default: return "the GPU was reset for an unknown reason";
    }
}

} // namespace render
