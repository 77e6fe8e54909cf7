#pragma once
// The poem of the Still scene, shown line by line over the picture on a
// schedule fixed in absolute demo time: two stanzas at the left of the
// window, a new line every 6.5 s, each staying 10 s, then three closing
// lines (title and two credits). The words come from a text file.
#include <string>
#include <vector>

namespace scenes {

struct PoemLine {
    float x = 0.0f, y = 0.0f; // window pixels from the left and from the top
    std::string text;
    int start = 0, end = 0; // demo time in ms, both inclusive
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
    static std::vector<std::string> readPoemFile(const std::string& path);
    // The same for a file's contents; path names it in the log.
    static std::vector<std::string> readPoemText(const std::string& text, const std::string& path);

    // Opacity of a line at demo time T (ms): sin(pi (T - start) / (end - start))
    // while start <= T <= end, otherwise negative (not drawn).
    static float lineAlpha(const PoemLine& line, int timeMs);

    // Draws every line visible now with font "din" through program "font".
    void draw() const;

    const std::vector<PoemLine>& lines() const { return lines_; }

private:
    std::vector<PoemLine> lines_;
};

} // namespace scenes
