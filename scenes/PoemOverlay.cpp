#include "scenes/PoemOverlay.h"

#include "base/DemoTime.h"
#include "base/Logger.h"
#include "platform/Files.h"
#include "render/FontManager.h"
#include "render/GLView.h"
#include "render/Projection.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "scenes/SceneUtil.h"
#include "render/DrawState.h"
#include "render/ImmediateBatch.h"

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
    // A stanza line stays 10 s; the second stanza's last line ends with the
    // final chord's cut (216 667 ms), before the end card.
    const auto stanza = [&](int first, int count, int group, int lastEnd) {
        for (int i = 0; i < count; ++i, ++index) {
            const int start = phraseStart(first, i);
            const int end = std::min(start + 10000, lastEnd);
            const int moveAt = i + 1 < count ? phraseStart(first, i + 1) : -1;
            lines_.push_back({120.0f, 120.0f + 20.0f * i, text(index), start, end, group, i, moveAt});
        }
    };
    stanza(20000, kFirstStanza, 0, 130000);
    stanza(130000, kSecondStanza, 1, 216667);
    lines_.push_back({120.0f, 120.0f, text(index++), 217000, 222000, 2, 0});
    lines_.push_back({120.0f, 140.0f, text(index++), 218000, 223000, 2, 1});
    lines_.push_back({120.0f, 160.0f, text(index++), 219000, 224000, 2, 2});
}

int PoemOverlay::phraseStart(int firstMs, int i) {
    // Two bars at 72 BPM are 20000/3 ms; integer arithmetic keeps every line
    // on its phrase instead of drifting by a rounded step.
    return firstMs + (i * 20000) / 3;
}

PoemPlacement PoemOverlay::place(const PoemLine& line, const PoemLayout& layout, int width, int height,
                                 float lineValue, int timeMs) {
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
        // Two rows (at most two lines of a stanza show at once): a line
        // appears in the lower one and glides up into the upper one over
        // 600 ms as the next line appears.
        float up = 0.0f;
        if (line.moveAt >= 0 && timeMs > line.moveAt) {
            const float x = std::min(static_cast<float>(timeMs - line.moveAt) / 600.0f, 1.0f);
            up = x * x * (3.0f - 2.0f * x);
        }
        p.x = layout.x * w;
        p.y = layout.y * h + (1.0f - up) * 1.15f * lineHeight;
        p.scale = lineHeight * perLine;
        return p;
    }
    // The end card, centred: the title in the display face, then the
    // credits a little apart in the regular weight, whose strokes stay whole
    // at small sizes where the display face's hairlines break up.
    p.font = line.index == 0 ? kPoemTitleFont : kPoemTextFont;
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

namespace {
// A dark band with soft edges behind a line of text (window pixels, y down):
// full strength inside, fading to nothing over pad pixels on every side.
void drawBacking(float left, float top, float right, float bottom, float pad, float strength) {
    const float xs[4] = {left - pad, left, right, right + pad};
    const float ys[4] = {top - pad, top, bottom, bottom + pad};
    const auto alpha = [](int i, int j) { return (i == 1 || i == 2) && (j == 1 || j == 2) ? 1.0f : 0.0f; };
    render::ImmediateBatch quads(render::Primitive::Quads);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            for (const auto& c : corners) {
                quads.colour(0.0f, 0.0f, 0.0f, strength * alpha(c[0], c[1]));
                quads.vertex(xs[c[0]], ys[c[1]]);
            }
        }
    }
}
} // namespace

void PoemOverlay::draw(const PoemLayout& layout, float backing) const {
    const int now = base::demoTime();
    render::disableBlending();
    ShaderManager& shaders = ShaderManager::instance();
    for (const PoemLine& line : lines_) {
        const float a = lineAlpha(line, now);
        if (a < 0.0f) continue;
        const int w = render::view().width(), h = render::view().height();
        PoemPlacement where = place(line, layout, w, h, 0.0f, now);
        // A missing face is one log line per reload, not one per line and frame.
        Font* font = (where.font == kPoemTitleFont ? titleFont_ : textFont_).get();
        if (font) where = place(line, layout, w, h, static_cast<float>(font->lineValue()), now);
        if (font && backing > 0.0f && line.group < 2 && layout.size > 0.0f) {
            std::string upper = line.text;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const float lineHeight = font->lineHeight() * where.scale;
            const float width = font->textWidth(upper) * where.scale;
            // The backing comes in before the text and goes after it (the
            // square root of the line's strength), so that a line fading in
            // or out over a bright band keeps its contrast. It is drawn
            // without a program; the previous line
            // already left none bound.
            if (Shader::current()) shaders.unbindShader();
            TextureManager::resetTextureUnits();
            render::setTexturing(false);
            render::setDepthTest(false);
            render::enableBlending(render::Blend::Alpha);
            render::setScreenProjection();
            drawBacking(where.x - 0.2f * lineHeight, where.y, where.x + width + 0.2f * lineHeight,
                        where.y + lineHeight, 0.6f * lineHeight, backing * std::sqrt(std::max(a, 0.0f)));
            render::setPerspectiveProjection();
        }
        render::enableBlending(render::Blend::Additive);
        Shader* shader = fontProgram_.get();
        if (shader) {
            shader->bind();
            shader->setUniform1i("tex0", 0);
            shader->setUniform1f("alpha", a);
        }
        render::setColour(1.0f, 1.0f, 1.0f, a);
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
        render::disableBlending();
    }
}

} // namespace scenes
