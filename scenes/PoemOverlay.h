#pragma once
// The poem of the Still scene, shown line by line over the picture on a
// schedule fixed in absolute demo time: two stanzas at the left of the
// window, a new line on every 2-bar phrase of the music (6666.667 ms at
// 72 BPM), each staying 10 s, then three closing lines (title and two
// credits). The words come from a text file.
#include "render/FontHandle.h"
#include "render/ShaderHandle.h"

#include <cstddef>
#include <string>
#include <vector>

namespace scenes {

struct PoemLine {
    float x = 0.0f, y = 0.0f; // window pixels from the left and from the top
    std::string text;
    int start = 0, end = 0; // demo time in ms, both inclusive
    int group = 0;          // 0 first stanza, 1 second stanza, 2 closing lines
    int index = 0;          // line number within its group, from 0
    int moveAt = -1;        // when the next line of its stanza appears (ms); -1: none does
};

// Where the poem stands. With size 0 every line stands at its own window
// pixel position in font "din" at scale 0.7, whatever the window's size.
// With a size above 0 the poem scales with the window: a stanza line is
// size x the window height tall in a block of two rows whose top-left corner
// is (x, y), in fractions of the window's width and height, so the text
// stays in one safe area instead of running down the screen: a new line
// appears in the lower row, and the line before it glides up into the upper
// row as it does, so a line never appears above the one before it; the
// closing lines become an end card, centred: the title large in the display
// face "tailue", the credits below in the regular-weight "din", whose
// strokes hold together at small sizes.
// The poem's two faces; a placement names one of these two pointers.
inline constexpr const char* kPoemTextFont = "din";
inline constexpr const char* kPoemTitleFont = "tailue";

struct PoemLayout {
    float size = 0.0f;
    float x = 0.09f, y = 0.66f;
};

// How one line is drawn in a window: the text's anchor in window pixels
// (its top-left corner, or its middle when centred), the font and its scale
// (of the font's own size).
struct PoemPlacement {
    float x = 0.0f, y = 0.0f;
    const char* font = kPoemTextFont;
    float scale = 0.7f;
    bool centred = false;
};

class PoemOverlay {
public:
    static constexpr int kFirstStanza = 16;
    static constexpr int kSecondStanza = 13;
    static constexpr int kClosing = 3;
    static constexpr int kLineCount = kFirstStanza + kSecondStanza + kClosing;
    static constexpr const char* kPoemFile = "data/poem.txt";

    // Lays out the 32 lines from texts given in poem order (first stanza,
    // second stanza, closing lines). Missing texts are empty lines; extra
    // texts are ignored.
    explicit PoemOverlay(const std::vector<std::string>& texts = {});

    // The texts of a poem file: every line that is not blank, in order, kept
    // exactly (trailing blanks and quotes included; a Windows line end is
    // dropped). Lines starting with "#" are comments. Logs and returns what
    // it found when the file is missing or holds a different number of lines.
    // A poem of a dozen lines is far smaller than this; anything larger is
    // refused rather than read.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static std::vector<std::string> readPoemFile(const std::string& path);
    // The same for a file's contents; path names it in the log.
    static std::vector<std::string> readPoemText(const std::string& text, const std::string& path);

    // Opacity of a line at demo time T (ms): sin(pi (T - start) / (end - start))
    // while start <= T <= end, otherwise negative (not drawn).
    static float lineAlpha(const PoemLine& line, int timeMs);

    // Where a line stands at demo time timeMs in a width x height window.
    // lineValue is the font's line height at scale 1 (its description's line
    // value).
    static PoemPlacement place(const PoemLine& line, const PoemLayout& layout, int width, int height,
                               float lineValue, int timeMs = 0);

    // Start of stanza line i (from 0): on the 2-bar phrase, rounded down to the millisecond.
    static int phraseStart(int firstMs, int i);

    // Draws every line visible now through program "font". With backing set,
    // each stanza line first gets a soft dark band behind it, as strong as
    // backing (0..1) at the line's full opacity, so that white text stays
    // readable over a bright picture.
    void draw(const PoemLayout& layout = {}, float backing = 0.0f) const;

    const std::vector<PoemLine>& lines() const { return lines_; }

private:
    std::vector<PoemLine> lines_;
    // Resolved on the first draw and again only after a reload.
    mutable render::FontHandle textFont_{kPoemTextFont}, titleFont_{kPoemTitleFont};
    mutable render::ShaderHandle fontProgram_{"font"};
};

} // namespace scenes
