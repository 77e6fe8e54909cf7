#pragma once
// The bitmap fonts by name, owned by the production's RenderContext; emptied
// once at start-up before the production's fonts are added.
#include "render/Font.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class FontManager {
public:
    static FontManager& instance();
    FontManager() = default;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Removes every font.
    void clear() {
        fonts_.clear();
        ++generation_;
    }
    // Reads the BMFont text description and registers the font under name,
    // replacing an earlier one; the texture is looked up by name when drawing.
    // Nothing is registered when the file cannot be opened.
    void addFont(const std::string& name, const std::string& descriptionFile, const std::string& textureName);
    // The font, or nullptr after a log line. Users that draw every frame keep
    // a render::FontHandle instead.
    Font* getFont(const std::string& name);
    // Changes whenever a font is added, replaced or removed.
    unsigned generation() const { return generation_; }

    // Builds a font from the text of a description. Values are taken from
    // fixed token positions of each line, whatever their keys say.
    static std::unique_ptr<Font> readDescription(const std::string& name, const std::string& textureName,
                                                 const std::string& contents);
    // The integer after the first '=' of token (the whole token without '='),
    // which must fill the rest of it; -1 with a log line otherwise.
    static std::int32_t parseNumberToken(const std::string& token);

private:
    std::map<std::string, std::unique_ptr<Font>> fonts_;
    unsigned generation_ = 1;
};
