#include "scenes/SceneList.h"

#include "democore/Demo.h"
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
}

} // namespace scenes
