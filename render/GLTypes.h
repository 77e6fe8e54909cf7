#pragma once
// OpenGL's object-name and enumeration types for render/'s headers, without
// OpenGL's header: the layers above render/ see these names in render/'s
// classes but cannot call OpenGL themselves. The declarations repeat
// OpenGL's own (the same types), so a .cpp may include both.
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef struct __GLsync* GLsync;
