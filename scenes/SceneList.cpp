#include "scenes/SceneList.h"

#include "democore/Demo.h"
#include "scenes/SceneParams.h"
#include "scenes/ShaderScene.h"
#include "scenes/Still.h"
#include "scenes/Title.h"

#include <memory>

namespace scenes {

// Scenes written as a single .cpp file define their own factory; declare it here.
std::unique_ptr<democore::Scene> makePulse();

namespace {

std::unique_ptr<democore::Scene> makeTitle() { return std::make_unique<Title>(); }
std::unique_ptr<democore::Scene> makeStill() { return std::make_unique<Still>(); }

// The camera cuts and the horizon pulse of still follow the trigger lists
// its namespace names (asked after the script was read); an empty name asks
// for none.
std::vector<std::string> stillNamedLists() {
    StillParams params;
    std::vector<std::string> lists;
    for (const std::string& list : {params.cutTriggers(), params.pulseTriggers()})
        if (!list.empty()) lists.push_back(list);
    return lists;
}

// One line a scene: the name the script's timeline uses, its factory, the
// events it reads and the trigger lists it follows while it plays. The
// program registers these scenes, and velmora-script checks a timeline
// and its synchronisation data against the same lines.
const SceneEntry kScenes[] = {
    {"title", makeTitle, {"grouplogo", "demotitle"}, {}},
    {"still", makeStill, {"fadein", "fadeout", "particles", "caustics", "sunrise", "taustafade"}, {}, stillNamedLists},
    {"pulse", makePulse, {"fadein", "fadeout"}, {"kick"}}, // examples/minimal, the authors' tutorial
};

} // namespace

void registerScenes(democore::Demo& demo) {
    // Every registered scene is initialised at start-up and after F2 or J,
    // whether or not the script's timeline uses it: keep init cheap.
    for (const SceneEntry& scene : kScenes) demo.addScene(scene.name, scene.make());
    // The script's shaderscene blocks, made at every init (after every read).
    demo.setScriptScenes(makeShaderScenes);
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const SceneEntry& scene : kScenes) names.push_back(scene.name);
    return names;
}

SceneSyncNeeds sceneSyncNeeds(const std::string& name) {
    for (const SceneEntry& scene : kScenes) {
        if (name != scene.name) continue;
        SceneSyncNeeds needs{scene.events, scene.triggerLists};
        if (scene.namedTriggerLists)
            for (std::string& list : scene.namedTriggerLists()) needs.triggerLists.push_back(std::move(list));
        return needs;
    }
    return {};
}

} // namespace scenes
