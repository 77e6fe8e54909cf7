#pragma once
// Tells which files of a folder tree were saved. Watches a folder and its
// sub-folders (those made later too) and reports a file when a writer closed
// it or when it was moved or renamed into a watched folder, so editors that
// save by writing a temporary file and renaming it over the old one are
// seen as well as those that write in place. Folders are watched, not
// files: a file replaced by a rename is still reported the next time.
//
// Polled, never blocking: the frame asks once per frame what changed.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class FileWatch {
public:
    // Starts watching root and every folder below it. A root that does not
    // exist, or a system without the facility, gives a watch that reports
    // nothing (ok() false, reason in error()).
    explicit FileWatch(const std::string& root);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    bool ok() const;
    const std::string& error() const;

    // Files saved since the last call, as paths relative to root with '/'
    // separators ("shaders/sky.fs"), in the order the system reported them;
    // a file saved twice is listed twice. Hidden names (starting with '.')
    // are left out. Empty when nothing happened.
    std::vector<std::string> poll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
