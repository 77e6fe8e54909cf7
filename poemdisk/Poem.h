#pragma once
// One poem of the poetry disk: its file inside data/poems/, its title, its
// text lines and the view that presents it. The script's poem block fills
// file name, title and word styles, then calls readText().
#include "poemdisk/PoemView.h"

#include <string>
#include <vector>

namespace poemdisk {

class Poem {
public:
    Poem();
    Poem(const Poem&) = delete;
    Poem& operator=(const Poem&) = delete;

    // Reads data/poems/<file name> (name matched case-insensitively) line by
    // line, unchanged, into the text lines; a line break at the very end
    // yields one more, empty, line. A name that is not a plain file name, or
    // a file that cannot be opened, is logged and leaves the text empty.
    void readText();
    // The text lines from a file's contents, by the rules of readText.
    void setText(const std::string& contents);

    static constexpr const char* kFolder = "data/poems";

    std::string fileName;
    std::string title;
    std::vector<std::string> lines;

    PoemView& view() { return view_; }
    const PoemView& view() const { return view_; }

private:
    PoemView view_;
};

} // namespace poemdisk
