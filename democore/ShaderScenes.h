#pragma once
// The scenes a script makes from shaders: what each "shaderscene NAME" block
// says (the program, up to four textures, whether the picture goes through
// the post-processing), and the parameter tables of their namespaces, which
// follow the uniforms of the programs as they are built and rebuilt. Owned
// by the production's CoreContext; a script read empties the blocks (the
// tables stay: a parameter view may still show rows of them).
//
//   shaderscene aurora
//   {
//       shader = aurora          # data/shaders/aurora.fs (and aurora.vs when it exists)
//       texture0 = noise1.png    # sampler tex0 .. tex3
//       post = true              # through the post-processing stack (false when absent)
//   }
#include "script/ParamTable.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ScriptLoader;

namespace democore {

struct ShaderSceneSettings {
    std::string name;   // the scene's name on the timeline and its namespace
    std::string shader; // the program's name; the block's name when the block gives none
    std::array<std::string, 4> textures;
    bool post = false;
    int line = 0; // of the header, for the checker's rows
};

class ShaderSceneList {
public:
    // The active production's (CoreContext).
    static ShaderSceneList& instance();

    void clear() { settings_.clear(); }
    // A second block of one name replaces the first (logged by the reader).
    void add(ShaderSceneSettings settings);
    const std::vector<ShaderSceneSettings>& settings() const { return settings_; }
    const ShaderSceneSettings* find(const std::string& name) const;

    // The table of namespace ns with these specs: the current one when it
    // declares the same (names, types, fallbacks), otherwise a new one that
    // becomes current. Tables are kept for the life of the production, so
    // a handle or a view row made from an older one stays valid.
    const ParamTable* publishTable(const std::string& ns, std::vector<ParamSpec> specs);
    // The current tables, by namespace.
    std::vector<const ParamTable*> tables() const;
    const ParamTable* table(const std::string& ns) const;
    // Goes up whenever a namespace gets a new table.
    std::uint64_t tableGeneration() const { return tableGeneration_; }

private:
    std::vector<ShaderSceneSettings> settings_;
    std::vector<std::unique_ptr<ParamTable>> kept_;
    std::map<std::string, const ParamTable*> current_;
    std::uint64_t tableGeneration_ = 0;
};

// Registers the "shaderscene" block (timeline production only) and empties
// the list at the start of every read.
void addShaderSceneBlockReader(ScriptLoader& loader);
// The keyword alone, refused by the other production types.
void declareShaderSceneBlock(ScriptLoader& loader);

} // namespace democore
