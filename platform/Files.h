#pragma once
// File-system access for the engine: directory listings and whole-file reads.
#include <cstddef>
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

// Reads a whole regular file; false when it cannot be opened or read. A
// FIFO, a device, a folder or a link to one is refused without blocking, and
// a file larger than the limit is refused before it fills memory.
constexpr std::size_t kReadLimit = std::size_t(512) << 20;
bool readFile(const std::string& path, std::string& contents);
// The same with "cannot read PATH: reason" in error on failure.
bool readFile(const std::string& path, std::string& contents, std::string& error, std::size_t limit = kReadLimit);

// Writes a whole file in place (truncate, then write); false on any
// failure. For scratch files of tests and tools only: every file written for
// the author goes through replaceFile.
bool writeFile(const std::string& path, const std::string& contents);
// The same, with "cannot write PATH: reason" in error on failure.
bool writeFile(const std::string& path, const std::string& contents, std::string& error);

// The one write path for files written for the author (splines, script
// saves, lists and pictures of a capture): the contents go to a hidden
// temporary file in the same folder, are synced to disk and renamed over
// path, so a kill, a crash, a full disk or a size limit leaves either the
// old file whole or the new one whole, never a mix. The new file keeps the
// old one's permissions. Only a regular file (or nothing) at path is
// replaced: a symbolic link, a folder, a device or a FIFO is left as it is
// and the save fails. On failure, error holds "cannot write PATH: reason",
// followed by " (the old file is kept)" when a file was there, which is
// also logged and printed on stderr as "<program>: ..."; the temporary file
// is removed.
bool replaceFile(const std::string& path, const std::string& contents, std::string& error);
bool replaceFile(const std::string& path, const std::string& contents);
// The same path's way to take an author's file away (a track saved without
// keys): only a regular file is removed, never a link, a folder or a device,
// and the removal is synced to disk with its folder. Nothing at path is
// success. On failure error holds "cannot remove PATH: reason", also logged
// and printed on stderr.
bool removeFile(const std::string& path, std::string& error);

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
