#pragma once
// Every GLSL program of the production, loaded from pairs of source files in
// data/shaders/ (x.vs with x.fs, paired by base name) and kept by name. Tracks which program is bound. A process-wide singleton,
// created on first use and never destroyed.
#include "render/Shader.h"

#include <map>
#include <memory>
#include <optional>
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

    // Reads, compiles and registers every pair of data/shaders/.
    void loadShaders() { loadShaders(kFolder); }
    // Same from another folder (tests, tools).
    void loadShaders(const std::string& folder);

    // The shader under name; nullptr (logged) when there is none.
    Shader* getShader(const std::string& name);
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

    Shader* current() const { return current_; }
    void setCurrent(Shader* shader) { current_ = shader; }
    const std::map<std::string, std::unique_ptr<Shader>>& shaders() const { return shaders_; }

    static constexpr const char* kFolder = "data/shaders/";

private:
    ShaderManager() = default;
    ~ShaderManager() = delete; // never destroyed

    Shader* current_ = nullptr;
    std::map<std::string, std::unique_ptr<Shader>> shaders_;
};
