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

void registerScenes(democore::Demo& demo) {
    // Every registered scene is initialised at start-up and after F2 or J,
    // whether or not the script's timeline uses it: keep init cheap.
    demo.addScene("title", std::make_unique<Title>());
    demo.addScene("still", std::make_unique<Still>());
    demo.addScene("pulse", makePulse()); // examples/minimal, the authors' tutorial
    // The script's shaderscene blocks, made at every init (after every read).
    demo.setScriptScenes(makeShaderScenes);
}

std::vector<std::string> sceneNames() { return {"title", "still", "pulse"}; }

SceneSyncNeeds sceneSyncNeeds(const std::string& scene) {
    if (scene == "title") return {{"grouplogo", "demotitle"}, {}};
    if (scene == "still") {
        // The camera cuts and the horizon pulse follow the lists the
        // namespace still names; an empty name asks for none.
        StillParams params;
        SceneSyncNeeds needs{{"fadein", "fadeout", "particles", "caustics", "sunrise", "taustafade"}, {}};
        for (const std::string& list : {params.cutTriggers(), params.pulseTriggers()})
            if (!list.empty()) needs.triggerLists.push_back(list);
        return needs;
    }
    if (scene == "pulse") return {{"fadein", "fadeout"}, {"kick"}};
    return {};
}

} // namespace scenes
