#include "render/MatrixScope.h"

#include <GL/glew.h>

namespace render {

MatrixScope::MatrixScope() { glPushMatrix(); }
MatrixScope::~MatrixScope() { glPopMatrix(); }

} // namespace render
