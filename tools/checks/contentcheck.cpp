// contentcheck: checks the committed pictures and fonts the way the program
// meets them: pictures decoded with DevIL (converted to RGBA bytes, rows as
// DevIL delivers them, no flip), fonts read by token position as the font
// reader does and drawn glyph by glyph from their atlas.
//
//   contentcheck pictures DATADIR
//   contentcheck fonts DATADIR [PREVIEWDIR]
//
// With PREVIEWDIR the fonts mode also writes one PNG per font showing its
// sample line as drawn, white on night blue, and prints its measurements.

#include "image_io.hpp"

#include <IL/il.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Shared by all checks of a run and raised only by expect. The modes turn it into the summary word
// and the exit code.
int failures = 0;

// Reports a failed check and carries on, so one run lists all the problems it can reach. It does
// not stop the caller: code that needs the checked condition must test it again and return.
void expect(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::cout << "FAILED  " << what << "\n";
    }
}

// An image as the texture manager holds it.
struct Rgba {
    // px holds width * height * 4 bytes, row after row without padding, in the order red, green,
    // blue, alpha.
    int width = 0, height = 0;
    std::vector<std::uint8_t> px;
    // Does no range check, so callers keep x and y inside the picture. With a width of 256, at(3,
    // 2) points to byte (2 * 256 + 3) * 4 = 2060.
    const std::uint8_t* at(int x, int y) const {
        return px.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

// Returns nothing when the file cannot be loaded or converted. The pixels are copied out, so the
// result does not depend on DevIL's image afterwards.
std::optional<Rgba> loadWithDevil(const std::string& path) {
    // DevIL must be initialised before its first use; the static makes that happen once, on the
    // first call.
    static const bool initialised = [] { ilInit(); return true; }();
    (void)initialised;
    ILuint id = 0;
    ilGenImages(1, &id);
    // The DevIL calls below take no image argument; they work on the image bound here.
    ilBindImage(id);
    std::optional<Rgba> result;
    if (ilLoadImage(path.c_str())) {
        Rgba img;
        img.width = ilGetInteger(IL_IMAGE_WIDTH);
        img.height = ilGetInteger(IL_IMAGE_HEIGHT);
        // Brings every file format to four bytes per pixel. Without it the copy below could read
        // past the data of, say, an RGB picture.
        if (ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
            const ILubyte* data = ilGetData();
            // The data belongs to DevIL and goes away with ilDeleteImages, so it is copied first.
            img.px.assign(data, data + static_cast<std::size_t>(img.width) * img.height * 4);
            result = std::move(img);
        }
    }
    // Reached after success and failure alike, so the image name is released either way.
    ilDeleteImages(1, &id);
    return result;
}

// --- pictures ----------------------------------------------------------------

enum class Kind {
    Opaque,         // every pixel opaque
    WhiteOnClear,   // logos: white where drawn, transparent around
    SoftSprite,     // transparent border, opaque-ish centre
    Tileable,       // wraps without a seam
    Any,
};

// The name is relative to DATADIR/graphics, and the size must match exactly.
struct Expected {
    std::string name;
    int width, height;
    Kind kind;
};

// The mean difference of two pixels over all four channels, alpha included, from 0 to 255. A
// difference of 8 in red alone gives 2. The casts to int keep the sign of the subtraction.
double meanAbsDiff(const Rgba& img, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int c = 0; c < 4; ++c)
        sum += std::abs(static_cast<int>(img.at(x0, y0)[c]) - static_cast<int>(img.at(x1, y1)[c]));
    return sum / 4.0;
}

// A seam shows as a line of larger steps. The step across the wrap (last
// column to first, last row to first) must be no outlier among the steps
// across every other column and row boundary of the picture.
void checkTileable(const std::string& name, const Rgba& img) {
    // The mean step between column (or row) i and the one after it, taken along the whole
    // boundary.
    auto boundaryStep = [&](bool columns, int i) {
        const int n = columns ? img.height : img.width;
        // The remainder makes the last line's neighbour the first one: for 256 columns, i = 255
        // gives 0, which is the wrap.
        const int next = (i + 1) % (columns ? img.width : img.height);
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += columns ? meanAbsDiff(img, i, k, next, k) : meanAbsDiff(img, k, i, k, next);
        return sum / n;
    };
    for (bool columns : {true, false}) {
        const int count = columns ? img.width : img.height;
        double worstInside = 0.0;
        // Stops one short of the last line, so the wrap does not take part in the maximum it is
        // compared with.
        for (int i = 0; i + 1 < count; ++i) worstInside = std::max(worstInside, boundaryStep(columns, i));
        const double wrap = boundaryStep(columns, count - 1);
        // The wrap may exceed the largest inner step by 15 percent plus half a level: with 4
        // inside, up to 5.1 passes. The fixed half keeps a flat picture, whose largest step is 0,
        // from failing over a tiny difference.
        expect(wrap <= worstInside * 1.15 + 0.5,
               name + " tiles without a seam " + (columns ? "left to right" : "top to bottom") +
                   " (step across the wrap " + std::to_string(wrap) + ", largest inside " +
                   std::to_string(worstInside) + ")");
    }
}

// Checks in the order decoding, size, kind. Each stage needs the one before, so a failure there
// ends the check of this picture.
void checkPicture(const std::string& dir, const Expected& e) {
    const std::string path = dir + "/graphics/" + e.name;
    const auto img = loadWithDevil(path);
    expect(img.has_value(), e.name + " decodes with DevIL");
    if (!img) return;
    expect(img->width == e.width && img->height == e.height,
           e.name + " is " + std::to_string(e.width) + "x" + std::to_string(e.height) + " (is " +
               std::to_string(img->width) + "x" + std::to_string(img->height) + ")");
    if (img->width != e.width || img->height != e.height) return;
    // Start at the opposite ends of the range, so that the first pixel sets both.
    int minA = 255, maxA = 0;
    double whiteness = 0.0, weight = 0.0;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const auto* p = img->at(x, y);
            minA = std::min(minA, static_cast<int>(p[3]));
            maxA = std::max(maxA, static_cast<int>(p[3]));
            // The brightness is weighted by alpha, since the color of a clear pixel is not seen.
            // The divisor 765 is 3 * 255. A white pixel with alpha 128 adds 128 to both sums; a
            // black one with alpha 0 adds nothing to either.
            whiteness += (p[0] + p[1] + p[2]) / 765.0 * p[3];
            weight += p[3];
        }
    // The largest alpha on the four edges; a single visible pixel there is enough to raise it.
    int borderA = 0;
    for (int i = 0; i < img->width; ++i)
        borderA = std::max({borderA, img->alpha(i, 0), img->alpha(i, img->height - 1)});
    for (int i = 0; i < img->height; ++i)
        borderA = std::max({borderA, img->alpha(0, i), img->alpha(img->width - 1, i)});
    switch (e.kind) {
    case Kind::Opaque:
        expect(minA == 255, e.name + " is opaque");
        break;
    case Kind::WhiteOnClear:
        expect(minA == 0 && maxA == 255, e.name + " has transparent and opaque parts");
        // The test of weight comes first and keeps a fully transparent picture from dividing by
        // zero.
        expect(weight > 0 && whiteness / weight > 0.97, e.name + " is drawn in white");
        // Logos may have a faint trace of alpha at the edge, while soft sprites below must reach
        // exactly 0.
        expect(borderA < 8, e.name + " is transparent at its border");
        break;
    case Kind::SoftSprite:
        expect(borderA == 0, e.name + " is fully transparent at its border");
        expect(img->alpha(img->width / 2, img->height / 2) > 200, e.name + " is solid at its centre");
        break;
    case Kind::Tileable:
        checkTileable(e.name, *img);
        break;
    case Kind::Any:
        break;
    }
}

// Checks every listed picture, then compares the numbered families. The list is the contract with
// the data folder: a picture that is not in it is not looked at.
int checkPictures(const std::string& dir) {
    std::vector<Expected> expected = {
        {"voxlogo.png", 512, 256, Kind::WhiteOnClear},
        {"title.png", 1024, 256, Kind::WhiteOnClear},
        {"noise1.png", 256, 256, Kind::Tileable},
        {"noise2.png", 256, 256, Kind::Tileable},
        {"noise3.png", 256, 256, Kind::Tileable},
        {"kohina1.png", 256, 256, Kind::Any},
        {"kohina2.png", 256, 256, Kind::Any},
        {"kohina3.png", 256, 256, Kind::Any},
        {"flowtest.png", 256, 256, Kind::Tileable},
        {"moon.png", 256, 256, Kind::SoftSprite},
        {"drop1.png", 64, 64, Kind::SoftSprite},
        {"ground.png", 256, 256, Kind::Tileable},
        {"dialog_main.png", 182, 175, Kind::Opaque},
        {"dialog_small.png", 70, 71, Kind::Opaque},
        {"icon.png", 64, 64, Kind::Any},
    };
    // Adds cau_001.jpg to cau_032.jpg, which brings the list to 47 pictures.
    for (int i = 1; i <= 32; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "cau_%03d.jpg", i);
        expected.push_back({name, 128, 128, Kind::Tileable});
    }
    for (const Expected& e : expected) checkPicture(dir, e);
    // The three noise images and the three kohina images must differ.
    for (const char* family : {"noise", "kohina"}) {
        // Holds only the pictures that could be loaded, so its size may be below three.
        std::vector<Rgba> imgs;
        for (int i = 1; i <= 3; ++i)
            if (auto img = loadWithDevil(dir + "/graphics/" + family + std::to_string(i) + ".png"))
                imgs.push_back(std::move(*img));
        // The size is tested first, which keeps the indexing below it in range. All three pairs
        // are compared, because two equal pictures could be any of them.
        expect(imgs.size() == 3 && imgs[0].px != imgs[1].px && imgs[1].px != imgs[2].px &&
                   imgs[0].px != imgs[2].px,
               std::string(family) + "1..3 are three different pictures");
    }
    std::cout << (failures ? "FAILED" : "passed") << ": " << expected.size() << " pictures checked\n";
    return failures ? 1 : 0;
}

// --- fonts -----------------------------------------------------------------------

struct Glyph {
    // The order matters: readFont fills these fields from tokens 1 to 8 of a char line by
    // position.
    int id, x, y, width, height, xoffset, yoffset, xadvance;
    // Maps the character that follows to the amount added to this glyph's advance.
    std::map<int, int> kerning;
};

struct Font {
    // The scale values stay at 256 when the font has no common line, while a line value of 0 then
    // fails its check.
    int lineValue = 0, scaleW = 256, scaleH = 256;
    // The declared counts start at -1, which no real count can equal, so a missing chars or
    // kernings line is found.
    int declaredChars = -1, declaredKernings = -1, kernings = 0;
    std::map<int, Glyph> glyphs;
    std::vector<std::string> parseProblems;
};

// The reader's number rule: the signed integer after the first '=', or the
// whole token when there is none; a token that does not start with a number
// is a parse problem.
int parseNumberToken(const std::string& token, Font& font) {
    // For example "width=10" gives 10 and a bare "-3" gives -3. Characters after the number are
    // ignored, so "12abc" gives 12.
    const auto eq = token.find('=');
    const std::string text = eq == std::string::npos ? token : token.substr(eq + 1);
    std::istringstream in(text);
    int value = 0;
    if (!(in >> value)) {
        font.parseProblems.push_back(token);
        // A placeholder that lets reading go on; the recorded problem is what makes the font fail
        // later.
        return -1;
    }
    return value;
}

// Reads the font line by line, choosing by the first token and taking values by position; the
// names before the = are not compared. Problems are collected in the font and reported by
// checkFont, and lines with other first tokens are skipped.
Font readFont(const std::string& path) {
    Font font;
    std::ifstream in(path);
    expect(static_cast<bool>(in), "can open " + path);
    std::string line;
    while (std::getline(in, line)) {
        // The split below treats a tab like a blank, so without this test a tab would pass
        // unnoticed.
        if (line.find('\t') != std::string::npos) font.parseProblems.push_back("tab in line");
        // The whole line is lowered so that the keywords match in any case.
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::istringstream split(line);
        std::vector<std::string> t;
        for (std::string w; split >> w;) t.push_back(w);
        if (t.empty()) continue;
        // Fetches token i as a number. A line that is too short is recorded as a problem and gives
        // -1, so no access goes past the tokens.
        auto num = [&](std::size_t i) {
            if (i >= t.size()) {
                font.parseProblems.push_back("missing token in: " + line);
                return -1;
            }
            return parseNumberToken(t[i], font);
        };
        if (t[0] == "common") {
            // Token 1 of the common line is not used, so the line value comes from token 2.
            font.lineValue = num(2);
            font.scaleW = num(3);
            font.scaleH = num(4);
        } else if (t[0] == "chars") {
            font.declaredChars = num(1);
        } else if (t[0] == "char") {
            // Values in braces are evaluated from left to right, so problems are recorded in token
            // order.
            Glyph g{num(1), num(2), num(3), num(4), num(5), num(6), num(7), num(8), {}};
            // The last two values are not kept; they are read only so that a missing or malformed
            // token is recorded.
            num(9);
            num(10);
            // A repeated id replaces the earlier glyph, so the map ends up smaller than the number
            // of char lines.
            font.glyphs[g.id] = g;
        } else if (t[0] == "kernings") {
            font.declaredKernings = num(1);
        } else if (t[0] == "kerning") {
            const int first = num(1), second = num(2), amount = num(3);
            auto it = font.glyphs.find(first);
            // A pair is kept only if the char line of its first glyph came earlier in the file.
            if (it != font.glyphs.end()) it->second.kerning[second] = amount;
            // Counts the line whether or not its pair was kept, because the declared number refers
            // to lines.
            ++font.kernings;
        }
    }
    return font;
}

// The glyphs a byte string looks up: bytes taken as signed values.
const Glyph* glyphFor(const Font& font, char c) {
    // The signedness of plain char depends on the platform; the cast fixes it. Byte 0xE4 looks up
    // id -28, while ASCII characters are unaffected.
    auto it = font.glyphs.find(static_cast<int>(static_cast<signed char>(c)));
    return it == font.glyphs.end() ? nullptr : &it->second;
}

// Adds up the advances and the kerning between neighbours. With an advance of 10 for A, 9 for V
// and -1 for the pair, "AV" is 18 wide. Characters without a glyph add nothing.
int textWidth(const Font& font, const std::string& text) {
    int w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyphFor(font, text[i]);
        if (!g) continue;
        w += g->xadvance;
        // The last character has no neighbour and so no kerning.
        if (i + 1 < text.size()) {
            auto k = g->kerning.find(static_cast<signed char>(text[i + 1]));
            if (k != g->kerning.end()) w += k->second;
        }
    }
    return w;
}

struct Drawn {
    int width = 0, height = 0;
    std::vector<int> alpha;             // coverage 0..255
    std::vector<int> ink;               // per character: coverage drawn
    std::vector<std::pair<int, int>> inkSpan; // per character: leftmost, rightmost inked column
};

// Draws one line at scale 1 with the quads the font's drawText would emit,
// sampling the atlas at texel centres.
Drawn drawLine(const Font& font, const Rgba& atlas, const std::string& text) {
    // Moves the pen by the same rules as textWidth, so the width computed here fits the drawn
    // line. The results per character stay aligned with the text: entry i belongs to text[i].
    Drawn d;
    // The 64 extra columns are 16 before the pen's start and 48 after the text, room for glyphs
    // that reach beyond their advance.
    d.width = textWidth(font, text) + 64;
    d.height = font.lineValue * 2;
    d.alpha.assign(static_cast<std::size_t>(d.width) * d.height, 0);
    int pen = 16;
    const int top = font.lineValue / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyphFor(font, text[i]);
        // A left of d.width and a right of -1 stand for no ink; the collision check relies on the
        // negative right.
        int ink = 0, left = d.width, right = -1;
        if (g) {
            for (int y = 0; y < g->height; ++y)
                for (int x = 0; x < g->width; ++x) {
                    const int a = atlas.alpha(g->x + x, g->y + y);
                    const int px = pen + g->xoffset + x, py = top + g->yoffset + y;
                    // Empty texels are skipped, and ink outside the picture is cut off and not
                    // counted.
                    if (a == 0 || px < 0 || py < 0 || px >= d.width || py >= d.height) continue;
                    int& dst = d.alpha[static_cast<std::size_t>(py) * d.width + px];
                    // Where glyphs overlap their coverage adds up, limited to 255.
                    dst = std::min(255, dst + a);
                    ink += a;
                    // Only clearly visible texels widen the span, so soft edges that touch do not
                    // count as a collision, though they do count as ink.
                    if (a > 64) { left = std::min(left, px); right = std::max(right, px); }
                }
            pen += g->xadvance;
            if (i + 1 < text.size()) {
                auto k = g->kerning.find(static_cast<signed char>(text[i + 1]));
                if (k != g->kerning.end()) pen += k->second;
            }
        }
        // Also done for a character without a glyph, which keeps the indexes in step with the
        // text.
        d.ink.push_back(ink);
        d.inkSpan.push_back({left, right});
    }
    return d;
}

// Mixes each pixel between the background (11, 22, 52) and white by its coverage. Full coverage
// gives 255 in each channel; half gives 11 + 244 * 0.5 = 133 in red.
void writePreview(const Drawn& d, const std::string& path) {
    content::Picture pic(d.width, d.height, 3);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const float a = static_cast<float>(d.alpha[static_cast<std::size_t>(y) * d.width + x]) / 255.0f;
            std::uint8_t* p = pic.at(x, y);
            p[0] = static_cast<std::uint8_t>(11 + (255 - 11) * a);
            p[1] = static_cast<std::uint8_t>(22 + (255 - 22) * a);
            p[2] = static_cast<std::uint8_t>(52 + (255 - 52) * a);
        }
    content::writePng(path, pic);
}

// The fnt file is looked up in DATADIR/fonts, its texture in DATADIR/graphics.
struct FontCase {
    const char* fnt;
    const char* texture;
    bool upperCase; // the poem font is drawn in capitals
};

// Compares the font's description with itself, then with the atlas, then draws a sample line and
// checks that. Without an atlas the later stages have nothing to work on, so the check ends early.
void checkFont(const std::string& dir, const FontCase& fc, const std::string& previewDir) {
    const std::string name = fc.fnt;
    const Font font = readFont(dir + "/fonts/" + name);
    const auto atlas = loadWithDevil(dir + "/graphics/" + fc.texture);
    expect(atlas.has_value(), std::string(fc.texture) + " decodes with DevIL");
    if (!atlas) return;
    expect(font.parseProblems.empty(),
           name + " has no parse problems" +
               (font.parseProblems.empty() ? "" : " (first: " + font.parseProblems[0] + ")"));
    expect(font.scaleW == atlas->width && font.scaleH == atlas->height,
           name + " declares its atlas size " + std::to_string(atlas->width) + "x" +
               std::to_string(atlas->height));
    expect(font.lineValue > 0, name + " has a line value");
    expect(font.declaredChars == static_cast<int>(font.glyphs.size()),
           name + " chars count matches its char lines");
    // A font without any kerning pair fails, even if it declares 0.
    expect(font.declaredKernings == font.kernings && font.kernings > 0,
           name + " has kerning pairs and the count matches");
    // The range is printable ASCII, from the blank to the tilde.
    for (int c = 32; c <= 126; ++c)
        expect(font.glyphs.count(c) == 1, name + " has a glyph for character " + std::to_string(c));

    // Every glyph's rectangle lies in the atlas, holds ink where it has an
    // area, and the ring of texels around it is empty: the rectangle matches
    // the picture as decoded (a vertically flipped decode would fail here).
    for (const auto& [id, g] : font.glyphs) {
        const bool inside = g.x >= 0 && g.y >= 0 && g.width >= 0 && g.height >= 0 &&
                            g.x + g.width <= atlas->width && g.y + g.height <= atlas->height;
        expect(inside, name + " glyph " + std::to_string(id) + " lies inside the atlas");
        // A glyph without area, such as a blank, has no ink to look for.
        if (!inside || g.width == 0 || g.height == 0) continue;
        int maxA = 0, ring = 0;
        // Runs one texel beyond the rectangle on each side: the outer ring goes into ring, the
        // rest into maxA. Ink in the ring means that the rectangle cuts a letter or touches its
        // neighbour.
        for (int y = g.y - 1; y <= g.y + g.height; ++y)
            for (int x = g.x - 1; x <= g.x + g.width; ++x) {
                // A glyph at the atlas border has no ring on that side.
                if (x < 0 || y < 0 || x >= atlas->width || y >= atlas->height) continue;
                const bool edge = x < g.x || y < g.y || x >= g.x + g.width || y >= g.y + g.height;
                if (edge) ring = std::max(ring, atlas->alpha(x, y));
                else maxA = std::max(maxA, atlas->alpha(x, y));
            }
        expect(maxA > 100 && ring == 0,
               name + " glyph " + std::to_string(id) + " matches the ink in the atlas");
    }

    // Holds every letter and digit, plus pairs such as AV that fonts commonly kern.
    std::string sample = "The quick brown fox jumps over the lazy dog, 0123456789 \"AV\" WAVE!";
    if (fc.upperCase)
        std::transform(sample.begin(), sample.end(), sample.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const Drawn d = drawLine(font, *atlas, sample);
    for (std::size_t i = 0; i < sample.size(); ++i)
        if (sample[i] != ' ')
            expect(d.ink[i] > 0, name + " draws ink for '" + std::string(1, sample[i]) + "'");
    // Legibility: neighbouring letters do not run into each other.
    for (std::size_t i = 1; i < sample.size(); ++i) {
        const auto [l0, r0] = d.inkSpan[i - 1];
        const auto [l1, r1] = d.inkSpan[i];
        // A negative right edge marks a character without visible ink, such as a blank, which
        // cannot collide.
        if (r0 < 0 || r1 < 0) continue;
        // Compares the right edge of one letter with the left edge of the next. With r0 = 40, an
        // l1 of 38 still passes and 37 fails.
        expect(r0 - l1 <= 2, name + " letters '" + sample.substr(i - 1, 2) + "' do not collide");
    }
    // These are null when the font lacks the letter; the line below then prints 0.
    const Glyph* H = glyphFor(font, 'H');
    const Glyph* x = glyphFor(font, 'x');
    std::cout << name << ": line value " << font.lineValue << ", cap height " << (H ? H->height : 0)
              << ", x-height " << (x ? x->height : 0) << ", " << font.glyphs.size() << " glyphs, "
              << font.kernings << " kerning pairs, atlas " << atlas->width << "x" << atlas->height
              << ", sample line " << textWidth(font, sample) << " px wide\n";
    // Written even when checks failed, so the picture can help to find the cause. The name keeps
    // its ending, as in din.fnt.png.
    if (!previewDir.empty()) writePreview(d, previewDir + "/" + name + ".png");
}

// The list is fixed, so a font added to the folder is checked only once it has a row here.
int checkFonts(const std::string& dir, const std::string& previewDir) {
    const FontCase cases[] = {
        {"testi.fnt", "testi_0.png", false},
        {"tailue.fnt", "tailue.png", false},
        {"din.fnt", "din.png", true},
    };
    for (const FontCase& fc : cases) checkFont(dir, fc, previewDir);
    std::cout << (failures ? "FAILED" : "passed") << ": fonts\n";
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // An exception derived from std::exception ends as a message and exit code 1, the same code as
    // a failed check.
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << "contentcheck: checks the production's generated content, decoding it as the\n"
                         "program does: 'pictures' checks the pictures the scenes expect in\n"
                         "DATADIR/graphics (size, kind, seamless tiling);\n"
                         "'fonts' reads every DATADIR/fonts/*.fnt with its atlas (and writes preview\n"
                         "pictures into PREVIEWDIR when given). Exit 0 when everything is sound.\n"
                         "\n"
                         "usage: contentcheck pictures DATADIR | fonts DATADIR [PREVIEWDIR]\n"
                         "\n"
                         "example:\n"
                         "  contentcheck fonts data /tmp/font-previews\n"
                         "\n"
                         "exit codes:\n"
                         "  0  everything is sound, or --help\n"
                         "  1  a check failed, or a file cannot be read\n"
                         "  2  bad command line\n";
            return 0;
        }
        // The number of arguments is part of each match, so a missing or extra one falls through
        // to the usage text and exit code 2.
        if (args.size() == 2 && args[0] == "pictures") return checkPictures(args[1]);
        if ((args.size() == 2 || args.size() == 3) && args[0] == "fonts")
            return checkFonts(args[1], args.size() == 3 ? args[2] : "");
        std::cerr << "usage: contentcheck pictures DATADIR | fonts DATADIR [PREVIEWDIR]\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "contentcheck: " << e.what() << "\n";
        return 1;
    }
}
