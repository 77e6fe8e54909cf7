#include "render/TextureManager.h"

TextureManager& TextureManager::instance() {
    static TextureManager* manager = new TextureManager(); // never destroyed
    return *manager;
}

std::unique_ptr<Image> TextureManager::createBlankImage(int width, int height) {
    return std::make_unique<Image>(width, height);
}

Image* TextureManager::getImage(const std::string& name) {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : it->second.get();
}

void TextureManager::addImage(const std::string& name, std::unique_ptr<Image> image) {
    images_[name] = std::move(image);
}

void TextureManager::setTextureSettings(const std::string& name, const TextureSettings& settings) {
    settings_[name] = settings;
}

const TextureSettings* TextureManager::getTextureSettings(const std::string& name) const {
    auto it = settings_.find(name);
    return it == settings_.end() ? nullptr : &it->second;
}

// --- OpenGL side (startUp, loadImages, uploadTextures, bindTexture, ...) joins here.
