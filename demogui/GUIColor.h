#pragma once
// The colour types the GUI draws with: the engine's value types.
#include "demomath/Color.h"

namespace demogui {

using demomath::Color3;
using demomath::Color4;

} // namespace demogui
