#pragma once
#ifndef VELMORA_SEES_RENDER
#error "render/ is not visible here: link velmora_render, and include only layers below"
#endif
// Block readers this layer gives the script reader: "texture",
// "rendertarget", "mesh" and "material" fill the texture and mesh registries.
class ScriptLoader;

namespace render {

void addResourceBlockReaders(ScriptLoader& loader);

} // namespace render
