#include "render/FontManager.h"
#include "render/RenderContext.h"

#include "base/Logger.h"
#include "base/Tokenizer.h"
#include "base/NameLookups.h"
#include "base/NumberParse.h"
#include "platform/Files.h"

#include <locale>
#include <charconv>
#include <sstream>
#include <vector>

namespace {

// Texture size assumed until a common line gives one.
constexpr int kDefaultTextureSize = 256;

std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Lines of the description, split at line feeds, a carriage return before
// the feed dropped.
std::vector<std::string> splitLines(const std::string& contents) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Logs a line of the description that is skipped instead of read.
void skipLine(int lineNumber, const std::string& why) {
    logLine() << "FontManager::addFont() - skipping line " << lineNumber << ": " << why << std::endl;
}

} // namespace

FontManager& FontManager::instance() { return render::RenderContext::current().fonts(); }

std::int32_t FontManager::parseNumberToken(const std::string& token) {
    // The value after the first '=' (the whole token without one), which
    // must be a number through and through (base/NumberParse.h).
    const std::size_t eq = token.find('=');
    std::int32_t value = 0;
    if (!base::parseNumber(std::string_view(token).substr(eq == std::string::npos ? 0 : eq + 1), value)) {
        logLine() << "FontManager::parseNumberToken() - cannot parse token " << token << std::endl;
        return -1;
    }
    return value;
}

std::unique_ptr<Font> FontManager::readDescription(const std::string& name, const std::string& textureName,
                                                   const std::string& contents) {
    auto font = std::make_unique<Font>(name, textureName);
    int textureWidth = kDefaultTextureSize;
    int textureHeight = kDefaultTextureSize;
    int lineNumber = 0;
    for (const std::string& raw : splitLines(contents)) {
        ++lineNumber;
        const std::vector<std::string> t = base::tokenize(lowerCase(raw));
        if (t.empty()) continue;
        const std::string& kind = t[0];
        // Lines too short for the positions they are read from are skipped
        // whole, so no value is ever read from beyond the line.
        if (kind == "common") {
            if (t.size() < 5) {
                skipLine(lineNumber, "common line needs 5 tokens");
                continue;
            }
            font->setLineValue(parseNumberToken(t[2]));
            const int w = parseNumberToken(t[3]);
            const int h = parseNumberToken(t[4]);
            logLine() << "  font dimensions: " << w << "x" << h << std::endl;
            // A texture without area would make every glyph rectangle
            // infinite: keep the size in force instead.
            if (w > 0 && h > 0) {
                textureWidth = w;
                textureHeight = h;
            } else {
                logLine() << "FontManager::addFont() - texture size " << w << "x" << h << " ignored, using "
                          << textureWidth << "x" << textureHeight << std::endl;
            }
        } else if (kind == "chars" || kind == "kernings") {
            if (t.size() < 2) {
                skipLine(lineNumber, kind + " line without a count");
                continue;
            }
            const std::int32_t count = parseNumberToken(t[1]);
            if (kind == "chars")
                logLine() << "  font has " << count << " chars" << std::endl;
            else
                logLine() << "  font has " << count << " kerning pairs" << std::endl;
        } else if (kind == "char") {
            if (t.size() < 11) {
                skipLine(lineNumber, "char line needs 11 tokens");
                continue;
            }
            auto g = std::make_unique<Glyph>();
            std::int32_t* fields[] = {&g->id,      &g->x,       &g->y,        &g->width, &g->height,
                                      &g->xoffset, &g->yoffset, &g->xadvance, &g->page,  &g->chnl};
            for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = parseNumberToken(t[i + 1]);
            // A rectangle of negative size, or larger than the texture, is
            // not a glyph of this texture.
            if (g->width < 0 || g->height < 0 || g->width > textureWidth || g->height > textureHeight) {
                std::ostringstream why;
                why << "glyph " << g->id << " has size " << g->width << "x" << g->height << " outside the "
                    << textureWidth << "x" << textureHeight << " texture";
                skipLine(lineNumber, why.str());
                continue;
            }
            // A rectangle placed partly outside the picture draws the wrong
            // pixels (clamped or wrapped): kept as it was, but logged, since
            // the text looks wrong with no other sign.
            if (g->x < 0 || g->y < 0 || g->x > textureWidth - g->width || g->y > textureHeight - g->height)
                logLine() << "FontManager::addFont() - line " << lineNumber << ": glyph " << g->id << " at " << g->x
                          << "," << g->y << " size " << g->width << "x" << g->height << " lies outside the "
                          << textureWidth << "x" << textureHeight << " picture" << std::endl;
            g->setTextureRect(textureWidth, textureHeight);
            font->addGlyph(std::move(g));
        } else if (kind == "kerning") {
            if (t.size() < 4) {
                skipLine(lineNumber, "kerning line needs 4 tokens");
                continue;
            }
            const std::int32_t first = parseNumberToken(t[1]);
            const std::int32_t second = parseNumberToken(t[2]);
            const std::int32_t amount = parseNumberToken(t[3]);
            // A pair whose first character has no glyph has nowhere to live.
            if (Glyph* g = font->glyph(first)) g->kerning[second] = amount;
        }
        // "info", "page" and every other kind are ignored.
    }
    return font;
}

void FontManager::addFont(const std::string& name, const std::string& descriptionFile,
                          const std::string& textureName) {
    logLine() << "adding font = " << name << " description file = " << descriptionFile
              << " texture name = " << textureName << std::endl;
    std::string contents;
    if (!platform::readFile(descriptionFile, contents)) {
        logLine() << "cannot open font description " << descriptionFile << std::endl;
        return;
    }
    auto font = readDescription(name, textureName, contents);
    // An empty or garbled description still registers (its text draws
    // nothing, as before), but an author must hear why the text vanished.
    if (font->glyphCount() == 0)
        logLine() << "FontManager::addFont() - font " << name << " from " << descriptionFile
                  << " has no glyphs: its text will not show" << std::endl;
    fonts_[name] = std::move(font);
    ++generation_;
}

Font* FontManager::getFont(const std::string& name) {
    base::countNameLookup();
    const auto it = fonts_.find(name);
    if (it == fonts_.end()) {
        logLine() << "Cannot find font " << name << "!" << std::endl;
        return nullptr;
    }
    return it->second.get();
}
