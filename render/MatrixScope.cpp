/*
 * Ties glPushMatrix and glPopMatrix to an object's lifetime, so nested scopes unwind in order.
 */
#include "render/MatrixScope.h"

#include <GL/glew.h>

namespace render {

MatrixScope::MatrixScope() { glPushMatrix(); }
MatrixScope::~MatrixScope() { glPopMatrix(); }

void MatrixScope::translate(float x, float y, float z) { glTranslatef(x, y, z); }

} // namespace render
