/*
 * Checks how text font descriptions become glyph tables, and how widths and quads are computed
 * from those tables. Descriptions enter as files through addFont, which registers the font by
 * name, or directly as text through readDescription. Much of the result is visible only in the
 * log, so tests point the shared Logger at a local string stream and compare the captured lines.
 * The logger outlives those streams, so each such test sets it back to null before it ends.
 */
#include "base/Logger.h"
#include "render/FontManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Log lines with the 24-character time-stamp prefix removed where present.
std::vector<std::string> logLines(const std::ostringstream& out) {
    // A line counts as stamped when it has at least 24 characters and a dash at index 4, as after
    // a four-digit year. The length is tested first so that index 4 exists. Without any output the
    // result is an empty vector, which the tests use to prove silence.
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.size() >= 24 && line[4] == '-' ? line.substr(24) : line);
    return lines;
}

const std::string kFixture = std::string(VELMORA_FIXTURES) + "/fonts/kern.fnt";

// Adds the font anew on each call, so a test does not depend on another one having run. The
// manager keeps the font; callers only borrow the reference. EXPECT is used because a gtest ASSERT
// cannot stand in a function that returns a value.
Font& fixtureFont() {
    FontManager::instance().addFont("kern", kFixture, "kern_0.png");
    Font* font = FontManager::instance().getFont("kern");
    EXPECT_NE(font, nullptr);
    return *font;
}

TEST(FontManager, ParseNumberToken) {
    struct Case {
        const char* token;
        int expected;
        bool logged;
    };
    // A token is a bare number or a number after "=". The whole rest must be numeric, so "12abc"
    // fails, and so does "b=5" after the first "=". A value beyond the int range is rejected
    // instead of wrapped, and a sign needs a digit behind it.
    const Case cases[] = {
        {"xadvance=12", 12, false}, {"7", 7, false},         {"x=-3", -3, false},   {"=12abc", -1, true},
        {"id=abc", -1, true},       {"a=b=5", -1, true},     {"id=", -1, true},     {"w=99999999999", -1, true},
        {"x=+5", 5, false},         {"x=+", -1, true},       {"x=-", -1, true},
    };
    for (const Case& c : cases) {
        // A fresh stream for each token ties the logged lines to that token alone. The log matters
        // because -1 is also a legal value, as in "x=-1", so the result alone does not tell a
        // failure.
        std::ostringstream out;
        Logger::instance().setStream(&out);
        EXPECT_EQ(FontManager::parseNumberToken(c.token), c.expected) << c.token;
        const std::vector<std::string> expected =
            c.logged ? std::vector<std::string>{std::string("FontManager::parseNumberToken() - cannot parse token ") + c.token}
                     : std::vector<std::string>{};
        EXPECT_EQ(logLines(out), expected) << c.token;
    }
    // The last stream went out of scope with the loop, so the logger has to let go of it before
    // anything else is logged.
    Logger::instance().setStream(nullptr);
}

TEST(FontManager, AddFontLogsAndReadsGlyphRectanglesFromCommonLine) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    Font& font = fixtureFont();
    const std::vector<std::string> expected = {
        "adding font = kern description file = " + kFixture + " texture name = kern_0.png",
        "  font dimensions: 128x64",
        "  font has 3 chars",
        "  font has 3 kerning pairs",
    };
    EXPECT_EQ(logLines(out), expected);
    Logger::instance().setStream(nullptr);
    EXPECT_EQ(font.lineValue(), 26);
    // The line height is the line value times the font scale: 26 at scale 1, 52 at scale 2.
    EXPECT_EQ(font.lineHeight(), 26.0f);
    EXPECT_EQ(font.textureName(), "kern_0.png");
    EXPECT_EQ(font.glyphCount(), 3u);

    const Glyph* v = font.glyph('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->chnl, 15);
    // Texture coordinates are pixels divided by the texture size: V starts at x 16 and is 12 wide,
    // so it runs from 16/128 to 28/128.
    EXPECT_FLOAT_EQ(v->uLeft, 16.0f / 128);
    EXPECT_FLOAT_EQ(v->uRight, 28.0f / 128);
    EXPECT_FLOAT_EQ(v->vTop, 0.0f);
    EXPECT_FLOAT_EQ(v->vBottom, 20.0f / 64);
    // Ids follow signed bytes: 0xE9 is 233, and 233 - 256 = -23. Its v range of 0.5 to 0.75 means
    // rows 32 to 48 of 64.
    const Glyph* e = font.glyph(-23); // byte 0xE9
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->vTop, 0.5f);
    EXPECT_FLOAT_EQ(e->vBottom, 0.75f);
    EXPECT_EQ(font.glyph(70), nullptr); // only named by a kerning line, which was skipped
}

TEST(FontManager, MissingFontsAreLoggedAndNotRegistered) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    FontManager::instance().addFont("gone", "no/such.fnt", "x.png");
    // This lookup has to come before the log is compared, since it writes the last expected line
    // itself.
    EXPECT_EQ(FontManager::instance().getFont("gone"), nullptr);
    const std::vector<std::string> expected = {
        "adding font = gone description file = no/such.fnt texture name = x.png",
        "cannot open font description no/such.fnt",
        "Cannot find font gone!",
    };
    EXPECT_EQ(logLines(out), expected);
    Logger::instance().setStream(nullptr);
}

TEST(FontManager, AFontWithoutGlyphsIsLoggedAndDrawsNothing) {
    const auto dir = std::filesystem::temp_directory_path() / "velmora-font-without-glyphs";
    std::filesystem::create_directories(dir);
    struct Case { const char* file; const char* text; };
    const Case cases[] = {{"empty.fnt", ""}, {"garbage.fnt", "\x01\x02 not a font\n=== ===\n"}};
    for (const Case& c : cases) {
        const std::string path = (dir / c.file).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // addFont opens the file.
        std::ofstream(path) << c.text;
        std::ostringstream out;
        Logger::instance().setStream(&out);
        FontManager::instance().addFont("empty", path, "x.png");
        Logger::instance().setStream(nullptr);
        const auto lines = logLines(out);
        const std::string want = "FontManager::addFont() - font empty from " + path + " has no glyphs: its text will not show";
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << c.file;
        // A file that opens but holds no glyphs still gives a registered font, unlike a file that
        // cannot be opened, for which getFont returns null.
        Font* font = FontManager::instance().getFont("empty");
        ASSERT_NE(font, nullptr) << "registered: callers keep working";
        EXPECT_EQ(font->textWidth("abc"), 0.0f);
    }
    std::filesystem::remove_all(dir);
}

TEST(Font, TextWidthWithKerningScaleAndMissingCharacters) {
    Font& font = fixtureFont();
    struct Case {
        const char* text;
        float scale;
        float width;
    };
    // Kerning belongs to an ordered pair: A then V takes off 2, V then A only 1. For "AV" that is
    // 12 - 2 + 11 = 21, and 42 at scale 2. A missing character does not break the pair around it,
    // so "AxV" is kerned like "AV".
    const Case cases[] = {
        {"", 1, 0},
        {"A", 1, 12},
        {"AV", 1, 12 - 2 + 11},
        {"VA", 1, 11 - 1 + 12},
        {"AV", 2, 2 * (12 - 2 + 11)},
        {"AxV", 1, 12 - 2 + 11},      // missing x: as if it were not there
        {"A\xE9", 1, 12 + 9},         // bytes above 127 are negative ids
        {"xyz", 1, 0},
    };
    for (const Case& c : cases) {
        font.setScale(c.scale);
        EXPECT_FLOAT_EQ(font.textWidth(c.text), c.width) << c.text << " scale " << c.scale;
    }
}

TEST(Font, LayoutPlacesQuadsByOffsetsAdvanceAndAlignment) {
    Font& font = fixtureFont();
    // Scale 1: A (xoffset 1, yoffset 2, 10x20) at (100, 50) spans 101..111 x 52..72;
    // V follows after A's advance 12 with kerning -2.
    std::vector<Font::Quad> q = font.layout(100, 50, "AxV", 1, 10);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].left, 101);
    EXPECT_FLOAT_EQ(q[0].right, 111);
    EXPECT_FLOAT_EQ(q[0].top, 52);
    EXPECT_FLOAT_EQ(q[0].bottom, 72);
    // The pen stands at 100 + 12 - 2 = 110, and V begins right there. The missing x yields no quad
    // and no gap.
    EXPECT_FLOAT_EQ(q[1].left, 110);
    EXPECT_FLOAT_EQ(q[1].right, 122);

    // Alignment uses the width and line height at the font scale only; the
    // scale argument multiplies the glyph geometry.
    font.setScale(2);
    const float w = font.textWidth("AV"); // 42
    const float h = font.lineHeight();    // 52
    struct Case {
        unsigned flags;
        float dx, dy;
    };
    // Each flag bit adds its own shift: 0x04 the full width, 0x20 half of it, both together 42 +
    // 21 = 63 to the left. 0x10 and 0x40 do the same upwards with the height. The value 10 is
    // decimal and contains none of these bits.
    const Case cases[] = {{10, 0, 0}, {0x04, -w, 0}, {0x20, -w / 2, 0}, {0x24, -1.5f * w, 0}, {0x10, 0, -h}, {0x40, 0, -h / 2}};
    for (const Case& c : cases) {
        // Font scale 2 times argument 0.5 gives 1, so the glyph offsets are again 1, 2 and 10 as
        // at scale 1, while the shifts still use the doubled width and height.
        q = font.layout(100, 50, "AV", 0.5f, c.flags);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_FLOAT_EQ(q[0].left, 100 + c.dx + 1) << c.flags;
        EXPECT_FLOAT_EQ(q[0].top, 50 + c.dy + 2) << c.flags;
        EXPECT_FLOAT_EQ(q[1].left, 100 + c.dx + 10) << c.flags;
    }
}

TEST(FontManager, MalformedLinesAreSkippedWithoutReadingPastThem) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    const std::string text =
        "char id=65 x=0 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n"  // before common: 256
        "COMMON lineHeight=32 base=20 scaleW=0 scaleH=64\n"                                    // no area: keep 256
        "common lineHeight=32\n"
        "char id=66 x=0 y=0 width=-5 height=20 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n"
        "char id=67 x=0 y=0 width=2147483647 height=20 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n"
        "char id=68 x=0\n"
        "\r\n"
        "   \n"
        "kerning first=65\n"
        "kernings\n"
        "char id=69 x=64 y=128 width=64 height=128 xoffset=0 yoffset=0 xadvance=2147483647 page=0 chnl=0\r\n"
        "kerning first=69 second=69 amount=2147483647\n";
    // The text is passed in directly, so no file is needed and no "adding font" line appears in
    // the log.
    auto font = FontManager::readDescription("bad", "bad.png", text);
    const std::vector<std::string> expected = {
        "  font dimensions: 0x64",
        "FontManager::addFont() - texture size 0x64 ignored, using 256x256",
        "FontManager::addFont() - skipping line 3: common line needs 5 tokens",
        "FontManager::addFont() - skipping line 4: glyph 66 has size -5x20 outside the 256x256 texture",
        "FontManager::addFont() - skipping line 5: glyph 67 has size 2147483647x20 outside the 256x256 texture",
        "FontManager::addFont() - skipping line 6: char line needs 11 tokens",
        "FontManager::addFont() - skipping line 9: kerning line needs 4 tokens",
        "FontManager::addFont() - skipping line 10: kernings line without a count",
    };
    EXPECT_EQ(logLines(out), expected);
    Logger::instance().setStream(nullptr);

    // The value comes from base=20, not from lineHeight=32. The upper-case COMMON line is accepted
    // for this even though its texture size is ignored.
    EXPECT_EQ(font->lineValue(), 20);
    EXPECT_EQ(font->glyphCount(), 2u);
    const Glyph* a = font->glyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->uRight, 10.0f / 256);
    const Glyph* e = font->glyph(69);
    // This glyph ends exactly at the texture edge, 128 + 128 = 256, which is still allowed. Its
    // line ends in a carriage return, which does no harm to the last token.
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->uLeft, 0.25f);
    EXPECT_FLOAT_EQ(e->vBottom, 1.0f);
    // Advances near the 32-bit limit add up without overflowing.
    EXPECT_FLOAT_EQ(font->textWidth("EEE"), 3.0f * 2147483647.0f + 2.0f * 2147483647.0f);
}

} // namespace

// A glyph placed partly outside the picture draws the wrong pixels: each is
// logged with its line; a glyph inside is not.
TEST(FontManager, GlyphsOutsideThePictureAreLogged) {
    const std::string text = "common lineHeight=16 base=13 scaleW=64 scaleH=32\n"
                             "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n"
                             "char id=66 x=60 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n"
                             "char id=67 x=0 y=30 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n"
                             "char id=68 x=-1 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n";
    std::ostringstream out;
    Logger::instance().setStream(&out);
    auto font = FontManager::readDescription("edge", "edge.png", text);
    Logger::instance().setStream(nullptr);
    // All four glyphs are small enough for the picture; only the position is off: 60 + 8 = 68
    // exceeds 64, 30 + 8 = 38 exceeds 32, and -1 lies before the left edge.
    const auto lines = logLines(out);
    std::vector<std::string> outside;
    for (const auto& l : lines)
        if (l.find("lies outside") != std::string::npos) outside.push_back(l);
    const std::vector<std::string> expected = {
        "FontManager::addFont() - line 3: glyph 66 at 60,0 size 8x8 lies outside the 64x32 picture",
        "FontManager::addFont() - line 4: glyph 67 at 0,30 size 8x8 lies outside the 64x32 picture",
        "FontManager::addFont() - line 5: glyph 68 at -1,0 size 8x8 lies outside the 64x32 picture",
    };
    EXPECT_EQ(outside, expected);
    // A bad position keeps the glyph, whereas a bad size drops it.
    EXPECT_EQ(font->glyphCount(), 4u); // still drawn as before
}
