#pragma once
// What the timeline production loads once its window exists: images,
// meshes, fonts, the developer GUI, the scenes, the textures on the GPU and
// the shaders, then the song that has been decoding meanwhile. Each stage
// writes its "timing:" line. Shared by the program and the frame benchmark,
// so the benchmark measures the production as it really starts.
#include <cstdint>
#include <optional>

namespace democore {
class Demo;
}

// False when start-up cannot go on (framebuffer objects unusable, already
// logged). Normal runs seed the random generator from the clock; a capture
// or a benchmark passes a fixed seed, so two runs draw the same pictures.
bool loadResources(democore::Demo& demo, std::optional<uint32_t> seed = std::nullopt);

// The developer GUI's parameter view follows the shader scenes' tables: when
// a program gained or lost a uniform (or a new shader scene drew), the view
// gets every table again and rebuilds its rows. Cheap when nothing changed.
void followShaderSceneTables();
