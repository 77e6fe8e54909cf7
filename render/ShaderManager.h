#pragma once
// Every GLSL program of the production, loaded from pairs of source files in
// data/shaders/ (x.vs with x.fs, paired by base name) and kept by name.
// Owned by the production's RenderContext (render/RenderContext.h).
//
// Users keep a ShaderHandle resolved at their initialisation instead of
// asking by name every frame. A program rebuilt by reloadShader stays in the
// same Shader object; loading the folder again or releasing everything makes
// new objects, which generation() tells the handles.
#include "render/Shader.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Vertex and fragment files matched by base name: x.vs goes with x.fs.
// Pairs follow the order of the vertex list; every other listed file (no
// partner, or an extension that only begins with vs/fs such as x.fs.bak)
// is left over.
struct ShaderPairing {
    struct Pair {
        std::string name, vertexFile, fragmentFile;
    };
    std::vector<Pair> pairs;
    std::vector<std::string> unpaired; // vertex files first, then fragment files, in listing order
};
ShaderPairing pairShaderFiles(const std::vector<std::string>& vertexFiles,
                              const std::vector<std::string>& fragmentFiles);

class ShaderManager {
public:
    static ShaderManager& instance();
    ShaderManager() = default;
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // Reads, compiles and registers every pair of data/shaders/.
    void loadShaders() { loadShaders(kFolder); }
    // Same from another folder (tests, tools).
    void loadShaders(const std::string& folder);

    // Compiles the pair name.vs / name.fs of folder again, for an author who
    // saved one of them. When it builds, it replaces that program alone (the
    // Shader object stays, so pointers to it stay valid). When it does not,
    // the previous program keeps drawing and the error is kept for the
    // screen until a later reload of that pair succeeds; a pair not loaded
    // before is registered either way. Returns the error ("" on success):
    // the first line of the failing info log, or why the sources could not
    // be read.
    std::string reloadShader(const std::string& name) { return reloadShader(name, kFolder); }
    std::string reloadShader(const std::string& name, const std::string& folder);
    // The error of the last failed reload of name ("" when none is pending).
    std::string reloadError(const std::string& name) const;

    // A program from name.fs of folder alone, with the built-in vertex stage
    // (kBuiltInVertexSource), for a shader scene whose author wrote only the
    // fragment shader. Nothing happens when a program of that name exists.
    // From then on reloadShader(name) builds it the same way while name.vs
    // does not exist. Returns its error ("" on success), or why name.fs
    // cannot be read.
    std::string loadFragmentProgram(const std::string& name) { return loadFragmentProgram(name, kFolder); }
    std::string loadFragmentProgram(const std::string& name, const std::string& folder);
    // The vertex stage of a program made from a fragment shader alone: the
    // fixed-function transform, texture coordinates 0..1 in gl_TexCoord[0].
    static constexpr const char* kBuiltInVertexSource =
        "void main()\n{\n\tgl_TexCoord[0] = gl_MultiTexCoord0;\n\tgl_Position = ftransform();\n}\n";
    // A reload that replaced a working program keeps that program until its
    // first frame has shown whether the new one is usable: restorePrevious
    // puts it back (the new one is deleted; true when there was one),
    // keepReloaded deletes it.
    bool restorePrevious(const std::string& name);
    void keepReloaded(const std::string& name);

    // The shader under name; nullptr (logged) when there is none.
    Shader* getShader(const std::string& name);
    // Names asked for with getShader that had no program: a missing file or
    // partner. The production draws without them.
    const std::set<std::string>& missingAsked() const { return missingAsked_; }
    // Records a name a drawing needed and did not find through findShader.
    void noteMissing(const std::string& name) { missingAsked_.insert(name); }
    // The shader under name or nullptr, without logging.
    Shader* findShader(const std::string& name);
    void unbindShader();
    // Deletes every program; nothing is current afterwards.
    void releaseAll();
    void dumpUnusedShaders();
    // In developer mode: one debug-text line per shader whose compile or link
    // failed, so errors stay on screen until a reload fixes them. Called once
    // per frame after the debug text was cleared.
    void showErrors();

    // The whole file, byte for byte; nullopt (logged) when it cannot be read.
    static std::optional<std::string> readShaderSource(const std::string& path);

    // The shader bound last (see Shader::current()).
    Shader* current() const { return Shader::current(); }
    const std::map<std::string, std::unique_ptr<Shader>>& shaders() const { return shaders_; }

    static constexpr const char* kFolder = "data/shaders/";

    // Changes whenever a Shader object is added, replaced or deleted: a
    // pointer taken before may be stale and the name must be resolved again.
    unsigned generation() const { return generation_; }

private:

    unsigned generation_ = 1;
    // Programs replaced by a reload, until its first frame (see restorePrevious).
    std::map<std::string, std::unique_ptr<Shader>> previous_;
    std::map<std::string, std::unique_ptr<Shader>> shaders_;
    // Pairs whose last reload failed while an older program kept drawing.
    std::map<std::string, std::string> reloadErrors_;
    std::set<std::string> missingAsked_;
    // Programs made by loadFragmentProgram: their reloads use the built-in vertex stage.
    std::set<std::string> fragmentOnly_;
};
