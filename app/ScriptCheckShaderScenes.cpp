// The checker's rows for the script's shader scenes: the program's files,
// the block's textures, the uniforms against the namespace and the tracks
// against the uniforms. The checker has no GL context, so the uniforms are
// those the shader sources declare (the program may drop unused ones).
#include "app/ScriptCheck.h"

#include "democore/ShaderScenes.h"
#include "democore/TrackFile.h"
#include "platform/Files.h"
#include "render/ShaderUniforms.h"
#include "scenes/SceneList.h"
#include "scenes/ShaderScene.h"
#include "script/ParamTable.h"

#include <algorithm>
#include <set>

namespace {

// Matches the whole name exactly, case included. path is written only on a match, so a caller's
// empty string stays empty on a miss; shaderSceneUniforms relies on that for the vertex shader.
bool listed(const std::vector<platform::DirEntry>& entries, const std::string& name, std::string* path = nullptr) {
    for (const auto& e : entries)
        if (e.name == name) {
            if (path) *path = e.path;
            return true;
        }
    return false;
}

} // namespace

// Merges the declarations of both stages into one list, each name once. An empty result has two
// meanings, so callers must look at found: false is a missing fragment shader, true with no
// entries is a program whose sources gave no uniforms.
std::vector<render::ActiveUniform> shaderSceneUniforms(const std::string& dataFolder, const std::string& shader,
                                                       bool& found) {
    const auto files = platform::listDirectory(dataFolder + "/shaders");
    std::string fragmentPath, vertexPath;
    found = listed(files, shader + ".fs", &fragmentPath);
    std::vector<render::ActiveUniform> out;
    if (!found) return out;
    // The result is ignored because the vertex shader is optional: without one vertexPath stays
    // empty and the loop below passes over it.
    listed(files, shader + ".vs", &vertexPath);
    for (const std::string& path : {vertexPath, fragmentPath}) {
        std::string text;
        // A listed file that cannot be read adds nothing, but found stays true.
        if (path.empty() || !platform::readFile(path, text)) continue;
        for (render::ActiveUniform& u : render::declaredUniforms(text)) {
            // A uniform declared in both stages is one uniform of the program. The first
            // declaration is kept, so the vertex shader's kind wins over the fragment shader's.
            const bool seen = std::any_of(out.begin(), out.end(), [&u](const auto& o) { return o.name == u.name; });
            if (!seen) out.push_back(std::move(u));
        }
    }
    return out;
}

// Reads the folders once, then checks each block in turn and appends to out without clearing it.
// The blocks must already be in the ShaderSceneList, since nothing here reads the script.
void checkShaderScenes(const std::string& dataFolder, ScriptFindings& out) {
    democore::ShaderSceneList& list = democore::ShaderSceneList::instance();
    const auto builtIn = scenes::sceneNames();
    std::set<std::string> pictures;
    for (const auto& entry : platform::listDirectory(dataFolder + "/graphics")) pictures.insert(entry.name);
    std::set<std::string> tracks;
    for (const auto& entry : platform::listDirectory(dataFolder + "/tracks")) {
        // An empty name means the file name gives no track; such files are passed over here.
        const std::string name = democore::trackNameOfFile(entry.name);
        if (!name.empty()) tracks.insert(name);
    }

    for (const democore::ShaderSceneSettings& s : list.settings()) {
        const std::string where = "shaderscene " + s.name + " (line " + std::to_string(s.line) + "): ";
        // There is no continue after this error, so a block with a taken name still has its
        // shader, textures and tracks checked.
        if (std::find(builtIn.begin(), builtIn.end(), s.name) != builtIn.end())
            out.errors.push_back(where + "the program has a scene called " + s.name +
                                 ", which plays instead (rename the block)");
        bool found = false;
        const auto uniforms = shaderSceneUniforms(dataFolder, s.shader, found);
        // Without a fragment shader there are no uniforms to compare, so the block's other checks
        // are skipped and no table is published; otherwise its tracks would be reported as well,
        // hiding the real cause.
        if (!found) {
            out.errors.push_back(where + "no shader " + s.shader + ".fs in " + dataFolder +
                                 "/shaders/ (its time stays black)");
            continue;
        }
        for (std::size_t i = 0; i < s.textures.size(); ++i) {
            const std::string& t = s.textures[i];
            // Only values ending in lower-case .png or .jpg are looked up in graphics/. Other
            // values, an empty slot among them, give no error here.
            const bool picture = t.ends_with(".png") || t.ends_with(".jpg");
            if (picture && !pictures.count(t))
                out.errors.push_back(where + "texture" + std::to_string(i) + " " + t + ": no such picture in " +
                                     dataFolder + "/graphics/ (tex" + std::to_string(i) + " reads black)");
        }
        for (const render::ActiveUniform& u : uniforms) {
            const scenes::StandardUniform which = scenes::standardUniform(u.name);
            if (which != scenes::StandardUniform::None && u.kind != scenes::standardKind(which))
                out.warnings.push_back(where + "uniform " + u.name + " is a " + render::uniformKindName(u.kind) +
                                       ", the scene feeds a " +
                                       render::uniformKindName(scenes::standardKind(which)) + " (it is left alone)");
            // The digit after "tex" is the slot: for tex2, '2' - '0' gives textures[2], and
            // substr(3) puts the same 2 in the message. This needs standardUniform to answer
            // Texture only for names whose digit lies within s.textures.
            if (which == scenes::StandardUniform::Texture && s.textures[static_cast<std::size_t>(u.name[3] - '0')].empty())
                out.warnings.push_back(where + "the shader samples " + u.name + " but the block gives no texture" +
                                       u.name.substr(3));
        }
        // The namespace against the uniforms: published like the running
        // scene's, so the parameter check (unknown names, mistyped values)
        // and the tracks below read the same table.
        const ParamTable* table = list.publishTable(s.name, scenes::shaderSceneSpecs(s.name, uniforms));
        std::set<std::string> channels;
        for (const std::string& c : drivableChannels(*table)) channels.insert(c);
        for (const std::string& track : tracks) {
            // The colon belongs to the prefix: for a scene "tun" the track "tunnel:x" does not
            // start with "tun:" and is left to its own scene. Names are compared whole, namespace
            // included.
            if (!track.starts_with(s.name + ":") || channels.count(track)) continue;
            std::vector<std::string> names(channels.begin(), channels.end());
            const std::string near = closestName(track, names);
            out.warnings.push_back(where + "track " + track + " drives no uniform of " + s.shader +
                                   (near.empty() ? std::string() : " (did you mean " + near + "?)"));
        }
    }
}
