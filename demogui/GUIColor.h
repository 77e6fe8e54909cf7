#pragma once
#ifndef VELMORA_SEES_DEMOGUI
#error "demogui/ is not visible here: link velmora_demogui, and include only layers below"
#endif
// The colour types the GUI draws with: the engine's value types.
#include "demomath/Color.h"

namespace demogui {

using demomath::Color3;
using demomath::Color4;

} // namespace demogui
