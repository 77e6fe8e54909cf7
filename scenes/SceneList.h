#pragma once
#ifndef VELMORA_SEES_SCENES
#error "scenes/ is not visible here: link velmora_scenes, and include only layers below"
#endif
// The one place where the program's scenes are registered by name. The
// script's timeline names these scenes; a timeline entry whose name is not
// registered here does nothing (and is logged at start-up).
namespace democore {
class Demo;
}

namespace scenes {

void registerScenes(democore::Demo& demo);

} // namespace scenes
