// Stands in for OpenGL's <GL/glxew.h> in the layers that draw only through
// render/'s operations (velmora_gl_off_limits in cmake/Layering.cmake puts
// this folder first on their include path).
#error "OpenGL is called only in render/ (and platform/ for the window's context): draw through render/'s operations"
