#include "render/MeshManager.h"

#include "app/Logger.h"

MeshManager& MeshManager::instance() {
    static MeshManager* manager = new MeshManager(); // never destroyed
    return *manager;
}

void MeshManager::setMeshSettings(const std::string& name, const MeshSettings& settings) { settings_[name] = settings; }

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

// --- Mesh side (loadMeshes, loadObj, addMesh, getMesh) joins here.
