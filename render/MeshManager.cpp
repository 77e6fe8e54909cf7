/*
 * Keeps meshes, mesh settings and materials in three separate maps keyed by name, and fills the
 * mesh map from a folder. loadMeshes picks files by their ending and hands OBJ files to loadObj,
 * which runs the Mesh steps from text to vertex buffer. The lookups return pointers into the maps,
 * which keep ownership.
 */
#include "render/MeshManager.h"
#include "render/RenderContext.h"

#include "base/Logger.h"
#include "base/NameLookups.h"
#include "platform/Files.h"

MeshManager& MeshManager::instance() { return render::RenderContext::current().meshes(); }

void MeshManager::setMeshSettings(const std::string& name, const MeshSettings& settings) { settings_[name] = settings; }

// Replacing a material assigns into the existing map entry, so pointers from getMaterial stay
// valid and see the new values.
void MeshManager::addMaterial(const std::string& name, const Material& material) { materials_[name] = material; }

const Material* MeshManager::getMaterial(const std::string& name) const {
    auto it = materials_.find(name);
    if (it == materials_.end()) {
        logLine() << "Cannot find material " << name << "!" << std::endl;
        return nullptr;
    }
    return &it->second;
}

const MeshSettings* MeshManager::getMeshSettings(const std::string& name) const {
    auto it = settings_.find(name);
    return it == settings_.end() ? nullptr : &it->second;
}

void MeshManager::loadMeshes(const std::string& folder) {
    for (const platform::DirEntry& entry : platform::listDirectory(folder)) {
        const std::string& name = entry.name;
        // The last three characters, without the dot; the comparison is case-sensitive.
        const std::string ext = name.size() >= 3 ? name.substr(name.size() - 3) : std::string();
        if (ext == "obj") {
            // An unreadable file is registered too, with a null mesh, so getMesh later returns
            // nullptr for it without logging.
            addMesh(name, loadObj(entry.path));
        } else if (ext == "msh") {
            addMesh(name, nullptr); // known format, nothing read
        } else {
            logLine() << "non-mesh or material file " << name << " found in graphics directory!" << std::endl;
        }
    }
}

std::unique_ptr<Mesh> MeshManager::loadObj(const std::string& path) {
    std::string contents;
    if (!platform::readFile(path, contents)) {
        logLine() << "MeshManager::loadObj() - cannot open file " << path << " for reading!" << std::endl;
        return nullptr;
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->name = path;
    logLine() << "Parsing mesh " << path << std::endl;
    mesh->parseObj(contents);
    // The order matters: scaling and centring work on the vertices built here, and the upload
    // copies them as they stand.
    mesh->buildTriangles();
    mesh->normalizeSize();
    mesh->centerMesh();
    mesh->createVertexBuffer();
    return mesh;
}

// Replacing a mesh destroys the old one, so pointers getMesh gave out for that name become
// invalid.
void MeshManager::addMesh(const std::string& name, std::unique_ptr<Mesh> mesh) { meshes_[name] = std::move(mesh); }

Mesh* MeshManager::getMesh(const std::string& name) const {
    base::countNameLookup();
    auto it = meshes_.find(name);
    if (it == meshes_.end()) {
        logLine() << "Cannot find mesh " << name << "!" << std::endl;
        return nullptr;
    }
    return it->second.get();
}
