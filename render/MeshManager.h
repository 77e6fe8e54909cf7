#pragma once
// Meshes by file name, plus the mesh settings and lighting materials that the
// script's mesh and material blocks define, each by exact name. Owned by the
// production's RenderContext (render/RenderContext.h).
//
// The settings and materials are filled by the script reader; the meshes are
// the OBJ files of data/meshes, loaded at start-up into vertex buffers.
#include "render/Mesh.h"

#include <array>
#include <map>
#include <memory>
#include <string>

// Per-mesh settings; a script mesh block starts from these defaults.
struct MeshSettings {
    bool usevbo = true;
    bool autotexture = false;
    bool usefacenormals = false;
    bool calculatenormals = false;
    bool retain = false;
    std::string texture; // texture name, empty for none

    bool operator==(const MeshSettings&) const = default;
};

// A lighting material: four RGBA colours of four floats, then the shininess.
struct Material {
    using Rgba = std::array<float, 4>;
    Rgba diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba ambient{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba specular{0.0f, 0.0f, 0.0f, 1.0f};
    Rgba emission{0.0f, 0.0f, 0.0f, 1.0f}; // no script key
    float shininess = 1.0f;

    bool operator==(const Material&) const = default;
};

class MeshManager {
public:
    static MeshManager& instance();
    MeshManager() = default;
    MeshManager(const MeshManager&) = delete;
    MeshManager& operator=(const MeshManager&) = delete;

    // Register or replace the record under name.
    void setMeshSettings(const std::string& name, const MeshSettings& settings);
    void addMaterial(const std::string& name, const Material& material);

    // The material under name, or nullptr after logging "Cannot find material <name>!".
    const Material* getMaterial(const std::string& name) const;
    // The settings under name, or nullptr (no log: nothing in the engine looks them up).
    const MeshSettings* getMeshSettings(const std::string& name) const;

    const std::map<std::string, MeshSettings>& meshSettings() const { return settings_; }
    const std::map<std::string, Material>& materials() const { return materials_; }

    // Loads every file of folder: "*.obj" through loadObj, registered under
    // the lower-cased file name; "*.msh" registered with no mesh; anything
    // else logged and skipped. Called once at start-up.
    void loadMeshes(const std::string& folder = "data/meshes/");
    // Reads an OBJ file, builds, scales, centres and uploads it; nullptr
    // (after a log line) when the file cannot be read.
    static std::unique_ptr<Mesh> loadObj(const std::string& path);
    // Registers or replaces; a null mesh keeps the name known without data.
    void addMesh(const std::string& name, std::unique_ptr<Mesh> mesh);
    // The mesh under name (nullptr for a name registered without data), or
    // nullptr after logging "Cannot find mesh <name>!".
    Mesh* getMesh(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<Mesh>>& meshes() const { return meshes_; }

private:

    std::map<std::string, MeshSettings> settings_;
    std::map<std::string, Material> materials_;
    std::map<std::string, std::unique_ptr<Mesh>> meshes_;
};
