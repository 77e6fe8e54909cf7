#pragma once
#ifndef VELMORA_SEES_RENDER
#error "render/ is not visible here: link velmora_render, and include only layers below"
#endif
// The bitmap fonts by name. Created on first use, never destroyed; emptied
// once at start-up before the production's fonts are added.
#include "render/Font.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class FontManager {
public:
    static FontManager& instance();

    // Removes every font.
    void clear() { fonts_.clear(); }
    // Reads the BMFont text description and registers the font under name,
    // replacing an earlier one; the texture is looked up by name when drawing.
    // Nothing is registered when the file cannot be opened.
    void addFont(const std::string& name, const std::string& descriptionFile, const std::string& textureName);
    // The font, or nullptr after a log line.
    Font* getFont(const std::string& name);

    // Builds a font from the text of a description. Values are taken from
    // fixed token positions of each line, whatever their keys say.
    static std::unique_ptr<Font> readDescription(const std::string& name, const std::string& textureName,
                                                 const std::string& contents);
    // The integer after the first '=' of token (the whole token without '='),
    // read as a leading number; -1 with a log line when nothing parses.
    static std::int32_t parseNumberToken(const std::string& token);

private:
    FontManager() = default;
    std::map<std::string, std::unique_ptr<Font>> fonts_;
};
