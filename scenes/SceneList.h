#pragma once
// The one place where the program's scenes are registered by name: the list
// in SceneList.cpp, which both the program and the script checker read. The
// script's timeline names these scenes; a timeline entry whose name is not
// registered there does nothing (and is logged at start-up).
#include <memory>
#include <string>
#include <vector>

namespace democore {
class Demo;
class Scene;
} // namespace democore

namespace scenes {

// A line of the scene list.
struct SceneEntry {
    const char* name;                                // as the timeline names it, lower case
    std::unique_ptr<democore::Scene> (*make)();      // a fresh scene
    std::vector<std::string> events, triggerLists;   // what it reads while it plays
    std::vector<std::string> (*namedTriggerLists)() = nullptr; // lists named by its parameters
};

void registerScenes(democore::Demo& demo);

// The names registerScenes registers, in the list's order (the script
// checker's list of scene names a timeline may use).
std::vector<std::string> sceneNames();

// What a registered scene asks of the synchronisation data while it plays:
// the events it reads and the trigger lists it follows (some named by a
// parameter, so this is asked after the script was read). Empty for a name
// that is not a scene.
struct SceneSyncNeeds {
    std::vector<std::string> events, triggerLists;
};
SceneSyncNeeds sceneSyncNeeds(const std::string& scene);

} // namespace scenes
