#pragma once
// Block readers this layer gives the script reader: "texture",
// "rendertarget", "mesh" and "material" fill the texture and mesh registries.
class ScriptLoader;

namespace render {

void addResourceBlockReaders(ScriptLoader& loader);

} // namespace render
