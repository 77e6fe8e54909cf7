#pragma once
// A font held by its user: looked up by name the first time and again only
// after the font manager's fonts changed, so drawing text in a frame needs
// no look-up by name.
#include "render/FontManager.h"

#include <string>
#include <utility>

namespace render {

class FontHandle {
public:
    FontHandle() = default;
    explicit FontHandle(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // The font, or nullptr (logged by the manager once per change of its fonts).
    Font* get() {
        FontManager& fonts = FontManager::instance();
        if (generation_ != fonts.generation()) {
            generation_ = fonts.generation();
            font_ = name_.empty() ? nullptr : fonts.getFont(name_);
        }
        return font_;
    }

private:
    std::string name_;
    Font* font_ = nullptr;
    unsigned generation_ = 0; // the manager's start at 1: resolved on first use
};

} // namespace render
