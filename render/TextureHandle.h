#pragma once
// A texture held by its user from initialisation on: its record, image and
// settings are looked up in the texture manager the first time and again only
// after the manager's maps changed (a script read, an upload, a picture added
// or reloaded), so binding it in a frame needs no look-up by name.
#include "render/TextureManager.h"

#include <string>
#include <utility>

namespace render {

class TextureHandle {
public:
    TextureHandle() = default;
    explicit TextureHandle(std::string name) : name_(std::move(name)) {}

    // Points the handle at another name; resolved on next use. Cheap when the
    // name is unchanged.
    void setName(const std::string& name) {
        if (name == name_) return;
        name_ = name;
        generation_ = 0;
    }
    const std::string& name() const { return name_; }

    // Resolves now when the manager changed since the last use: a user of
    // several handles of which a frame needs only some (a cycle of pictures,
    // a random choice) refreshes them together, so that no later frame is
    // the first to use one.
    void refresh() { resolved(); }

    // Each nullptr when the manager has none under the name.
    Texture* texture() { return resolved().texture_; }
    Image* image() { return resolved().image_; }
    const TextureSettings* settings() { return resolved().settings_; }

private:
    TextureHandle& resolved() {
        TextureManager& textures = TextureManager::instance();
        if (generation_ != textures.generation()) {
            generation_ = textures.generation();
            texture_ = textures.getTexture(name_);
            image_ = textures.getImage(name_);
            settings_ = textures.getTextureSettings(name_);
        }
        return *this;
    }

    std::string name_;
    Texture* texture_ = nullptr;
    Image* image_ = nullptr;
    const TextureSettings* settings_ = nullptr;
    unsigned generation_ = 0; // the manager's start at 1: resolved on first use
};

} // namespace render
