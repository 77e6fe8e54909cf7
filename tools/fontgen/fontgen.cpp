// fontgen: renders a TrueType/OpenType face with FreeType into one glyph atlas
// (PNG, white with coverage in alpha) and a BMFont text description.
//
//   fontgen FONTFILE PIXELSIZE OUT.fnt OUT.png [--latin1] [--padding N]
//
// The description is laid out the way the program's font reader takes its
// tokens: info, common (lineHeight, base, scaleW, scaleH), page, chars, one
// char line per glyph (id x y width height xoffset yoffset xadvance page chnl)
// and kernings with one kerning line per pair (first second amount). Only
// blanks separate tokens; the reader deletes tabs.
//
// Two conventions of the program's reader shape the file:
//  - it takes the line pitch from the base= position, so base carries the
//    font's line height (ascent + descent + gap). Glyph yoffsets are measured
//    from the top of the line box, whose top is the font's ascent above the
//    baseline, exactly as in any BMFont file.
//  - text is looked up byte by byte with the bytes taken as signed values, so
//    the Latin-1 glyphs 160..255 are written with the ids -96..-1 that their
//    bytes produce.
//
// The output depends only on the font file, the arguments and FreeType's
// rasteriser: the packing order and every number are deterministic.

#include "image_io.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct LibraryDeleter {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct Glyph {
    int code = 0;          // Unicode code point (== Latin-1 byte value)
    int id = 0;            // id the program's reader looks up: the byte as signed char
    FT_UInt index = 0;     // glyph index in the face
    int width = 0, height = 0;
    int left = 0, top = 0; // bitmap offsets from the pen position / baseline
    int advance = 0;
    std::vector<std::uint8_t> coverage;
    int x = 0, y = 0;      // place in the atlas
};

struct Kerning {
    int first, second, amount;
};

struct Options {
    std::string fontFile;
    int pixelSize = 0;
    std::string fntPath;
    std::string pngPath;
    bool latin1 = false;
    int padding = 2;
};

int roundF26(FT_Pos v) { return static_cast<int>(std::lround(static_cast<double>(v) / 64.0)); }

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shelf packing, tallest glyphs first. Returns false when the square does not
// hold them all.
bool pack(std::vector<Glyph>& glyphs, int side, int padding) {
    std::vector<std::size_t> order(glyphs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return glyphs[a].height > glyphs[b].height;
    });
    int x = padding, y = padding, shelf = 0;
    for (std::size_t i : order) {
        Glyph& g = glyphs[i];
        if (g.width == 0 || g.height == 0) { g.x = 0; g.y = 0; continue; }
        if (x + g.width + padding > side) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        if (y + g.height + padding > side || g.width + 2 * padding > side) return false;
        g.x = x;
        g.y = y;
        x += g.width + padding;
        shelf = std::max(shelf, g.height);
    }
    return true;
}

// A command line of the wrong shape: the usage on stderr and exit code 2.
struct UsageError : std::runtime_error {
    UsageError() : std::runtime_error("usage: fontgen FONTFILE PIXELSIZE OUT.fnt OUT.png [--latin1] [--padding N]") {}
};

Options parseArgs(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--latin1") o.latin1 = true;
        else if (a == "--padding" && i + 1 < argc) o.padding = std::stoi(argv[++i]);
        else positional.push_back(a);
    }
    if (positional.size() != 4) throw UsageError();
    o.fontFile = positional[0];
    o.pixelSize = std::stoi(positional[1]);
    o.fntPath = positional[2];
    o.pngPath = positional[3];
    if (o.pixelSize < 4 || o.pixelSize > 256) throw std::runtime_error("pixel size out of range");
    if (o.padding < 1) throw std::runtime_error("padding must be at least 1");
    return o;
}

int run(const Options& o) {
    FT_Library rawLib = nullptr;
    if (FT_Init_FreeType(&rawLib)) throw std::runtime_error("FT_Init_FreeType failed");
    LibraryPtr lib(rawLib);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(lib.get(), o.fontFile.c_str(), 0, &rawFace))
        throw std::runtime_error("cannot open font " + o.fontFile);
    FacePtr face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(o.pixelSize)))
        throw std::runtime_error("cannot set pixel size");

    std::vector<int> codes;
    for (int c = 32; c <= 126; ++c) codes.push_back(c);
    if (o.latin1)
        for (int c = 160; c <= 255; ++c) codes.push_back(c);

    const FT_Size_Metrics& m = face->size->metrics;
    const int ascent = roundF26(m.ascender);
    const int lineHeight = roundF26(m.height);

    std::vector<Glyph> glyphs;
    for (int code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(code));
        if (index == 0) {
            std::cerr << "fontgen: no glyph for U+" << std::hex << code << std::dec
                      << ", skipped\n";
            continue;
        }
        // Light hinting keeps the outlines' shapes and horizontal metrics but
        // snaps heights to the pixel grid, which keeps small text crisp.
        if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
            throw std::runtime_error("cannot render glyph " + std::to_string(code));
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bmp = slot->bitmap;
        if (bmp.pixel_mode != FT_PIXEL_MODE_GRAY)
            throw std::runtime_error("unexpected bitmap mode");
        Glyph g;
        g.code = code;
        g.id = static_cast<signed char>(static_cast<unsigned char>(code));
        g.index = index;
        g.width = static_cast<int>(bmp.width);
        g.height = static_cast<int>(bmp.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = roundF26(slot->advance.x);
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                g.coverage[static_cast<std::size_t>(row) * g.width + col] =
                    bmp.buffer[row * bmp.pitch + col];
        glyphs.push_back(std::move(g));
    }

    int side = 64;
    while (!pack(glyphs, side, o.padding)) {
        side *= 2;
        if (side > 4096) throw std::runtime_error("glyphs do not fit a 4096 atlas");
    }

    content::Picture atlas(side, side, 4);
    for (std::size_t i = 0; i < atlas.pixels.size(); i += 4) {
        // White everywhere, so that filtering at the glyph edges blends towards
        // white and no dark fringe appears; coverage lives in alpha only.
        atlas.pixels[i] = atlas.pixels[i + 1] = atlas.pixels[i + 2] = 255;
    }
    for (const Glyph& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                atlas.at(g.x + col, g.y + row)[3] =
                    g.coverage[static_cast<std::size_t>(row) * g.width + col];

    std::vector<Kerning> kernings;
    if (FT_HAS_KERNING(face.get())) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face.get(), a.index, b.index, FT_KERNING_UNFITTED, &delta))
                    continue;
                const int amount = roundF26(delta.x);
                if (amount != 0) kernings.push_back({a.id, b.id, amount});
            }
    } else {
        std::cerr << "fontgen: " << o.fontFile << " has no kerning table\n";
    }

    content::writePng(o.pngPath, atlas);

    std::ofstream out(o.fntPath, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + o.fntPath);
    std::string family = face->family_name ? face->family_name : "unknown";
    if (face->style_name && std::string(face->style_name) != "Book")
        family += std::string(" ") + face->style_name;
    out << "info face=\"" << family << "\" size=" << o.pixelSize
        << " bold=0 italic=0 charset=\"ISO-8859-1\" unicode=0 stretchH=100 smooth=1 aa=1"
        << " padding=0,0,0,0 spacing=" << o.padding << "," << o.padding << " outline=0\n";
    out << "common lineHeight=" << lineHeight << " base=" << lineHeight << " scaleW=" << side
        << " scaleH=" << side << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    out << "page id=0 file=\"" << baseName(o.pngPath) << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.left << " yoffset=" << (ascent - g.top)
            << " xadvance=" << g.advance << " page=0 chnl=15\n";
    }
    out << "kernings count=" << kernings.size() << "\n";
    for (const Kerning& k : kernings)
        out << "kerning first=" << k.first << " second=" << k.second << " amount=" << k.amount
            << "\n";
    if (!out) throw std::runtime_error("error writing " + o.fntPath);

    std::cout << "fontgen: " << baseName(o.fntPath) << ": " << family << " " << o.pixelSize
              << " px, " << glyphs.size() << " glyphs, " << kernings.size()
              << " kerning pairs, atlas " << side << "x" << side << ", line " << lineHeight
              << "\n";
    return 0;
}

} // namespace

constexpr const char* kHelp =
    "fontgen: renders a TrueType/OpenType font into a bitmap font the program draws text with:\n"
    "a glyph atlas picture (PNG, white glyphs in the alpha channel) and its description in the\n"
    "AngelCode BMFont text format (.fnt).\n"
    "\n"
    "usage: fontgen FONTFILE PIXELSIZE OUT.fnt OUT.png [--latin1] [--padding N]\n"
    "  FONTFILE   any TTF/OTF file\n"
    "  PIXELSIZE  glyph height in pixels, 4..256\n"
    "  --latin1   ASCII and Latin-1 (default: printable ASCII only)\n"
    "  --padding  blank pixels around each glyph (default 2)\n"
    "\n"
    "The picture goes to data/graphics/ and the .fnt names it. The program loads\n"
    "data/fonts/testi.fnt (debug text and GUI), tailue.fnt and din.fnt.\n"
    "\n"
    "example:\n"
    "  fontgen /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 22 data/fonts/testi.fnt \\\n"
    "          data/graphics/testi_0.png --latin1\n"
    "\n"
    "exit codes:\n"
    "  0  written, or --help\n"
    "  1  the font cannot be read or rendered, or an output cannot be written\n"
    "  2  bad command line\n";

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << kHelp;
            return 0;
        }
    try {
        return run(parseArgs(argc, argv));
    } catch (const UsageError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "fontgen: " << e.what() << "\n";
        return 1;
    }
}
