#pragma once
// What a capture was made from, written beside its frames.txt as
// manifest.txt: the build of the program that drew it, the settings that
// decide its pictures (size, rate, range, motion blur) and every file of the
// production's data/ folder (script, tracks, shaders, pictures, meshes,
// fonts, splines, the song) with its size and CRC-32. A resumed capture
// (and the farm's check of a chunk) compares it with what it would be made
// from now and refuses a folder made from something else, naming the
// difference: frames of two productions, two builds or two settings never
// end up in one film.
//
//   velmora capture manifest 1
//   program 23456789 1a2b3c4d
//   size 1920x1080
//   fps 60
//   range 0 224500
//   motion-blur 1 500
//   file 1234 89abcdef data/script.txt
//   ...
#include <map>
#include <optional>
#include <string>
#include <vector>

struct CaptureManifest {
    // Settings by name, in the order written.
    std::vector<std::pair<std::string, std::string>> settings;
    // data/ files: path -> "SIZE CRC".
    std::map<std::string, std::string> files;

    // The manifest of a capture with these settings, of the files under
    // dataFolder, drawn by the program file programPath (empty: no program
    // line). The encoder settings are not part of it: a resume encodes the
    // whole video again anyway.
    static CaptureManifest describe(const std::string& programPath, int width, int height, int fps, int fromMs,
                                    int toMs, int motionBlur, int shutterPermille, const std::string& dataFolder);
    std::string text() const;
    // Nothing when the text is not a manifest.
    static std::optional<CaptureManifest> parse(const std::string& text);
    // Empty when `now` describes the same capture; otherwise what differs,
    // in words, starting "it was ..." ("it was captured at 30 fps, not 60";
    // "it was made from other data: data/script.txt differs, data/x.png is
    // new").
    std::string differenceFrom(const CaptureManifest& now) const;
};
