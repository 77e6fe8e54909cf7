#include "scenes/PoemOverlay.h"

#include "base/DemoTime.h"
#include "base/Logger.h"
#include "platform/Files.h"
#include "render/FontManager.h"
#include "render/GLView.h"
#include "render/Projection.h"
#include "render/ShaderManager.h"
#include "scenes/SceneUtil.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace scenes {

PoemOverlay::PoemOverlay(const std::vector<std::string>& texts) {
    auto text = [&texts](int index) {
        return index < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(index)] : std::string();
    };
    int index = 0;
    for (int i = 0; i < kFirstStanza; ++i, ++index)
        lines_.push_back({120.0f, 120.0f + 20.0f * i, text(index), 20000 + 6500 * i, 30000 + 6500 * i, 0, i});
    for (int i = 0; i < kSecondStanza; ++i, ++index)
        lines_.push_back({120.0f, 120.0f + 20.0f * i, text(index), 130000 + 6500 * i, 140000 + 6500 * i, 1, i});
    lines_.push_back({120.0f, 120.0f, text(index++), 217000, 222000, 2, 0});
    lines_.push_back({120.0f, 140.0f, text(index++), 218000, 223000, 2, 1});
    lines_.push_back({120.0f, 160.0f, text(index++), 219000, 224000, 2, 2});
}

PoemPlacement PoemOverlay::place(const PoemLine& line, const PoemLayout& layout, int width, int height,
                                 float lineValue) {
    PoemPlacement p;
    if (!(layout.size > 0.0f)) {
        p.x = line.x;
        p.y = line.y;
        return p;
    }
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float lineHeight = layout.size * h;
    const float perLine = lineValue > 0.0f ? 1.0f / lineValue : 0.0f;
    if (line.group < 2) {
        // Three rows; consecutive lines (at most two show at once) take
        // consecutive rows.
        p.x = layout.x * w;
        p.y = layout.y * h + static_cast<float>(line.index % 3) * lineHeight;
        p.scale = lineHeight * perLine;
        return p;
    }
    // The end card, centred: the title, then the credits a little apart.
    p.font = "tailue";
    p.centred = true;
    p.x = 0.5f * w;
    if (line.index == 0) {
        p.y = 0.42f * h;
        p.scale = 2.4f * lineHeight * perLine;
    } else {
        p.y = 0.53f * h + static_cast<float>(line.index - 1) * 1.5f * lineHeight;
        p.scale = 1.2f * lineHeight * perLine;
    }
    return p;
}

std::vector<std::string> PoemOverlay::readPoemFile(const std::string& path) {
    // Through the platform's reader: a FIFO, a device (a link to /dev/zero)
    // or a huge file is refused with its reason instead of hanging the
    // start-up or filling memory.
    std::string contents, error;
    if (!platform::readFile(path, contents, error, kMaxFileBytes)) {
        const std::string prefix = "cannot read " + path + ": ";
        const std::string reason = error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
        logLine() << "PoemOverlay::readPoemFile() - cannot open file " << path << ": " << reason << std::endl;
        return {};
    }
    return readPoemText(contents, path);
}

std::vector<std::string> PoemOverlay::readPoemText(const std::string& text, const std::string& path) {
    std::vector<std::string> texts;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool blank = std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
        if (blank || line.front() == '#') continue;
        texts.push_back(line);
    }
    if (texts.size() != static_cast<std::size_t>(kLineCount))
        logLine() << "PoemOverlay::readPoemFile() - " << path << " holds " << texts.size() << " lines, "
                  << kLineCount << " expected" << std::endl;
    return texts;
}

float PoemOverlay::lineAlpha(const PoemLine& line, int timeMs) {
    if (timeMs < line.start || timeMs > line.end) return -1.0f;
    if (line.end == line.start) return 0.0f;
    return std::sin(kScenePi * static_cast<float>(timeMs - line.start) / static_cast<float>(line.end - line.start));
}

void PoemOverlay::draw(const PoemLayout& layout) const {
    const int now = base::demoTime();
    glDisable(GL_BLEND);
    ShaderManager& shaders = ShaderManager::instance();
    std::map<std::string, Font*> fonts;
    for (const PoemLine& line : lines_) {
        const float a = lineAlpha(line, now);
        if (a < 0.0f) continue;
        const int w = render::view().width(), h = render::view().height();
        PoemPlacement where = place(line, layout, w, h, 0.0f);
        // Each face is looked up once per draw: a missing font is one log line, not one per line.
        const auto found = fonts.try_emplace(where.font, nullptr);
        if (found.second) found.first->second = FontManager::instance().getFont(where.font);
        Font* font = found.first->second;
        if (font) where = place(line, layout, w, h, static_cast<float>(font->lineValue()));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        Shader* shader = shaders.getShader("font");
        if (shader) {
            shader->bind();
            shader->setUniform1i("tex0", 0);
            shader->setUniform1f("alpha", a);
        }
        glColor4f(1.0f, 1.0f, 1.0f, a);
        if (font) {
            std::string upper = line.text;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // drawText's own centring measures at the font's scale alone, not
            // at the scale the text is drawn with, so the middle is found here.
            if (where.centred) {
                where.x -= 0.5f * font->textWidth(upper) * where.scale;
                where.y -= 0.5f * font->lineHeight() * where.scale;
            }
            font->drawText(where.x, where.y, upper, where.scale, 10, true);
        }
        shaders.unbindShader();
        glDisable(GL_BLEND);
    }
}

} // namespace scenes
