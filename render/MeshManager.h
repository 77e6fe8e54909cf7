#pragma once
// Meshes by file name, plus the mesh settings and lighting materials that the
// script's mesh and material blocks define, each by exact name. A process-wide
// singleton, created on first use and never destroyed.
//
// This file holds the registration side (filled by the script reader). Mesh
// loading (OBJ files of data/meshes, vertex buffers) and the meshes map are
// added to this same class at the marked places.
#include <array>
#include <map>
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

    // Register or replace the record under name.
    void setMeshSettings(const std::string& name, const MeshSettings& settings);
    void addMaterial(const std::string& name, const Material& material);

    // The material under name, or nullptr after logging "Cannot find material <name>!".
    const Material* getMaterial(const std::string& name) const;
    // The settings under name, or nullptr (no log: nothing in the engine looks them up).
    const MeshSettings* getMeshSettings(const std::string& name) const;

    const std::map<std::string, MeshSettings>& meshSettings() const { return settings_; }
    const std::map<std::string, Material>& materials() const { return materials_; }

    // --- Mesh side: loadMeshes, loadObj, addMesh, getMesh join here.

private:
    MeshManager() = default;
    ~MeshManager() = delete; // never destroyed

    std::map<std::string, MeshSettings> settings_;
    std::map<std::string, Material> materials_;
    // --- Mesh side: the meshes map (name -> owned Mesh) joins here.
};
