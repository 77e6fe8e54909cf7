#pragma once
// The one place where the program's scenes are registered by name. The
// script's timeline names these scenes; a timeline entry whose name is not
// registered here does nothing (and is logged at start-up).
#include <string>
#include <vector>

namespace democore {
class Demo;
}

namespace scenes {

void registerScenes(democore::Demo& demo);

// The names registerScenes registers, in its order (the script checker's
// list of scene names a timeline may use).
std::vector<std::string> sceneNames();

// What a registered scene asks of the synchronisation data while it plays:
// the events it reads and the trigger lists it follows (some named by a
// parameter, so this is asked after the script was read). Empty for a name
// that is not a scene. Kept beside the scenes' own reads.
struct SceneSyncNeeds {
    std::vector<std::string> events, triggerLists;
};
SceneSyncNeeds sceneSyncNeeds(const std::string& scene);

} // namespace scenes
