#include "app/ResourceLoad.h"

#include "app/DemoSystem.h"
#include "base/StageClock.h"
#include "democore/Demo.h"
#include "democore/ShaderScenes.h"
#if VELMORA_DEVTOOLS
#include "demogui/GUIManager.h"
#include "demogui/ParameterWindow.h"
#endif
#include "demomath/Random.h"
#include "platform/Clock.h"
#include "render/FontManager.h"
#include "render/MeshManager.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "scenes/SceneList.h"
#include "scenes/SceneParams.h"

bool loadResources(democore::Demo& demo, std::optional<uint32_t> seed) {
    using stageclock::logStage;
    TextureManager& textures = TextureManager::instance();
    if (!textures.startUp()) return false;
    double t = stageclock::beginStage();
    textures.loadImages();
    logStage("decoding the images", t);
    t = stageclock::beginStage();
    MeshManager::instance().loadMeshes();
    FontManager& fonts = FontManager::instance();
    fonts.clear();
    fonts.addFont("debugfont", "data/fonts/testi.fnt", "testi_0.png");
    fonts.addFont("guifont", "data/fonts/testi.fnt", "testi_0.png");
    fonts.addFont("tailue", "data/fonts/tailue.fnt", "tailue.png");
    fonts.addFont("din", "data/fonts/din.fnt", "din.png");
    if (seed) demomath::randomSeed(*seed);
    else demomath::randomSeed(platform::millis());
    // The GUI takes "guifont", so it starts after the fonts.
#if VELMORA_DEVTOOLS
    demogui::initGUI(&demo);
    // The parameter view lists the parameters the scenes declare.
    demogui::GUIManager::instance().parameterWindow()->editor().setTables(scenes::sceneParamTables());
#endif
    scenes::registerScenes(demo);
    logStage("meshes, fonts, GUI and scenes", t);
    t = stageclock::beginStage();
    textures.uploadTextures();
    logStage("uploading the textures", t);
    t = stageclock::beginStage();
    ShaderManager::instance().loadShaders();
    logStage("compiling the shaders", t);
    // The song has been decoding on its worker thread all along.
    DemoSystem::instance().finishLoadMusic();
    stageclock::logSongLoad();
    return true;
}

void followShaderSceneTables() {
#if VELMORA_DEVTOOLS
    static std::uint64_t seen = 0; // one parameter view per process
    const std::uint64_t now = democore::ShaderSceneList::instance().tableGeneration();
    if (now == seen) return;
    demogui::ParameterWindow* window = demogui::GUIManager::instance().parameterWindow();
    if (!window) return;
    seen = now;
    demogui::ParameterEditor& editor = window->editor();
    editor.setTables(scenes::sceneParamTables());
    editor.showNamespaces({}); // the next refresh shows the namespaces on show again, with their new rows
#endif
}
