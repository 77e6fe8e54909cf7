#include "scenes/PoemOverlay.h"

#include "base/DemoTime.h"
#include "base/Logger.h"
#include "render/FontManager.h"
#include "render/ShaderManager.h"
#include "scenes/SceneUtil.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace scenes {

PoemOverlay::PoemOverlay(const std::vector<std::string>& texts) {
    auto text = [&texts](int index) {
        return index < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(index)] : std::string();
    };
    int index = 0;
    for (int i = 0; i < kFirstStanza; ++i, ++index)
        lines_.push_back({120.0f, 120.0f + 20.0f * i, text(index), 20000 + 6500 * i, 30000 + 6500 * i});
    for (int i = 0; i < kSecondStanza; ++i, ++index)
        lines_.push_back({120.0f, 120.0f + 20.0f * i, text(index), 130000 + 6500 * i, 140000 + 6500 * i});
    lines_.push_back({120.0f, 120.0f, text(index++), 217000, 222000});
    lines_.push_back({120.0f, 140.0f, text(index++), 218000, 223000});
    lines_.push_back({120.0f, 160.0f, text(index++), 219000, 224000});
}

std::vector<std::string> PoemOverlay::readPoemFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logLine() << "PoemOverlay::readPoemFile() - cannot open file " << path << std::endl;
        return {};
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    return readPoemText(contents.str(), path);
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

void PoemOverlay::draw() const {
    const int now = base::demoTime();
    glDisable(GL_BLEND);
    Font* font = nullptr;
    bool fontLookedUp = false;
    ShaderManager& shaders = ShaderManager::instance();
    for (const PoemLine& line : lines_) {
        const float a = lineAlpha(line, now);
        if (a < 0.0f) continue;
        if (!fontLookedUp) {
            font = FontManager::instance().getFont("din");
            fontLookedUp = true;
        }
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
            font->drawText(line.x, line.y, upper, 0.7f, 10, true);
        }
        shaders.unbindShader();
        glDisable(GL_BLEND);
    }
}

} // namespace scenes
