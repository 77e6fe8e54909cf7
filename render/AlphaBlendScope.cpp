/*
 * Turns alpha blending on when constructed and off when destroyed.
 */
#include "render/AlphaBlendScope.h"

#include "render/DrawState.h"

namespace render {

AlphaBlendScope::AlphaBlendScope() { enableAlphaBlending(); }
AlphaBlendScope::~AlphaBlendScope() { disableBlending(); }

} // namespace render
