#pragma once
// A scene made by the script rather than in C++: a "shaderscene NAME" block
// names a fragment shader (and its vertex shader when there is one), and the
// scene draws one quad over the whole picture with it. Every active float,
// int, vec2, vec3 and vec4 uniform that is not a standard one is parameter
// NAME.uniform of namespace NAME: set in the script, tuned in the parameter
// view, driven by tracks ("NAME:uniform", "NAME:tint.r"). The standard
// uniforms are fed by the scene:
//   position    0 -> 1 over the timeline entry (Scene::position)
//   time        seconds of demo time
//   resolution  the picture's size in pixels (vec2)
//   beat        0 on a beat rising to 1 before the next, of the beat clock "beat"
//               (the first one when none is so called)
//   trigger_X   the trigger list X's weighted value now
//   event_X     the event X's value now
//   spectrum    sampler1D: the song's spectrum now (scenes/SongSpectrum.h)
//   tex0..tex3  sampler2D: the block's texture0..texture3
// Everything is a function of the demo time, so the picture at a moment is
// the same at any frame rate and in any capture chunk.
#include "democore/Scene.h"
#include "democore/ShaderScenes.h"
#include "render/ShaderUniforms.h"
#include "scenes/SceneList.h"

#include <memory>
#include <string>
#include <vector>

namespace democore {
class Demo;
}

namespace scenes {

enum class StandardUniform { None, Position, Time, Resolution, Beat, Spectrum, Texture, Trigger, Event };
// What a uniform's name makes it (trigger_ and event_ need a name after the prefix).
StandardUniform standardUniform(const std::string& name);
// The GLSL kind a standard uniform must have to be fed.
render::UniformKind standardKind(StandardUniform which);

// True when the uniform is a parameter of the scene's namespace: a single
// float, int, vec2, vec3 or vec4 that is not standard.
bool isParameterUniform(const render::ActiveUniform& uniform);
// The parameter declarations of namespace ns for these uniforms, in their
// order: float, int; vec2 as vector3 (z unused); vec3 as color3 when the
// namespace in the active store gives a color3 of that name, vector3
// otherwise; vec4 as color4. The fallback is the uniform's own initial value.
std::vector<ParamSpec> shaderSceneSpecs(const std::string& ns, const std::vector<render::ActiveUniform>& uniforms);
// The events and trigger lists the uniforms name.
SceneSyncNeeds shaderSceneSyncNeeds(const std::vector<render::ActiveUniform>& uniforms);

// Makes a ShaderScene for every shaderscene block of the active
// production's last script read that has none yet, and gives the existing
// ones their block again. A block named like a scene of the program is
// refused (logged): the program's scene stays. Demo::init runs it.
void makeShaderScenes(democore::Demo& demo);

class ShaderScene;
std::unique_ptr<ShaderScene> makeShaderScene(const democore::ShaderSceneSettings& settings);

} // namespace scenes
