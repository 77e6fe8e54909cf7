/*
 * Wraps OpenGL's immediate mode so that glBegin and glEnd are tied to an object's lifetime. The
 * constructor opens the primitive, the setters pass straight through to GL, and the destructor
 * closes it. The object holds no state of its own, so two batches must not overlap.
 */
#include "render/ImmediateBatch.h"

#include <GL/glew.h>

namespace render {

namespace {
GLenum mode(Primitive p) {
    switch (p) {
    case Primitive::Points: return GL_POINTS;
    case Primitive::Quads: return GL_QUADS;
    case Primitive::Lines: return GL_LINES;
    case Primitive::LineLoop: return GL_LINE_LOOP;
    case Primitive::LineStrip: return GL_LINE_STRIP;
    case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    }
    // Reached only by a value that is none of the enumerators.
    return GL_POINTS;
}
} // namespace

ImmediateBatch::ImmediateBatch(Primitive primitive) { glBegin(mode(primitive)); }
ImmediateBatch::~ImmediateBatch() { glEnd(); }

void ImmediateBatch::colour(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void ImmediateBatch::texCoord(float u, float v) { glTexCoord2f(u, v); }
void ImmediateBatch::vertex(int x, int y) { glVertex2i(x, y); }
void ImmediateBatch::vertex(float x, float y) { glVertex2f(x, y); }
void ImmediateBatch::vertex(float x, float y, float z) { glVertex3f(x, y, z); }

} // namespace render
