#pragma once
#ifndef VELMORA_SEES_PLATFORM
#error "platform/ is not visible here: link velmora_platform, and include only layers below"
#endif
// File-system access for the engine: directory listings and whole-file reads.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DirEntry {
    std::string name; // file name lower-cased: the name the engine registers
    std::string path; // real path to open (folder joined with the real name)
};

// Plain files of a folder (no sub-folders, no hidden entries), sorted by
// their real names so that lists built from two suffixes pair by position.
// An unreadable or missing folder gives an empty list.
std::vector<DirEntry> listDirectory(const std::string& folder);

// Reads a whole file; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& contents);

// Writes a whole file, replacing it; false on any failure.
bool writeFile(const std::string& path, const std::string& contents);
// The same, with "cannot write PATH: reason" in error on failure.
bool writeFile(const std::string& path, const std::string& contents, std::string& error);

// The same through a hidden temporary file in the same folder that is then
// renamed over path: a crash or a full disk leaves the old file whole.
bool replaceFile(const std::string& path, const std::string& contents, std::string& error);

// True when the path names an existing regular file.
bool fileExists(const std::string& path);

// How long ago (ms, wall clock) the file's status last changed: written,
// or renamed into place. None when it cannot be asked.
std::optional<double> msSinceStatusChange(const std::string& path);

// True when the path names an existing folder.
bool isDirectory(const std::string& path);

// Finds a file in a folder by a case-insensitive match of its name. Returns
// the real path, or an empty string when nothing matches.
std::string findFileNoCase(const std::string& folder, const std::string& name);

// A plain file name: not empty, no '/', no '\\', not "." or "..", and no ".."
// component. Names from scripts and the GUI are joined to folders only when
// this holds, so they can never reach outside them.
bool isPlainFileName(const std::string& name);

} // namespace platform
