#include "render/GLCheck.h"

#include "base/Logger.h"

#include <GL/glew.h>

namespace render {

void checkGLError(const std::string& label) {
    const char* text = nullptr;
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
