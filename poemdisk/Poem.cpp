#include "poemdisk/Poem.h"

#include "base/Logger.h"
#include "platform/Files.h"

namespace poemdisk {

Poem::Poem() : view_(*this) {}

void Poem::readText() {
    lines.clear();
    const std::string path = std::string(kFolder) + "/" + fileName;
    logLine() << "reading text " << path << std::endl;
    // The name comes from the script and is joined to the poems folder: it
    // must stay inside it. Script names are matched case-insensitively.
    if (!platform::isPlainFileName(fileName)) {
        logLine() << "Poem::readText() - refusing poem file " << fileName << ": not a plain file name" << std::endl;
        return;
    }
    const std::string found = platform::findFileNoCase(kFolder, fileName);
    std::string contents;
    if (found.empty() || !platform::readFile(found, contents)) {
        logLine() << "Could not open file " << path << "for reading" << std::endl;
        return;
    }
    setText(contents);
}

void Poem::setText(const std::string& contents) {
    lines.clear();
    // Every line break ends a line, so a break at the very end leaves one
    // more, empty, line. A carriage return before a break is dropped, as a
    // text-mode read would.
    std::string::size_type start = 0;
    for (;;) {
        const auto end = contents.find('\n', start);
        std::string line = contents.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

} // namespace poemdisk
