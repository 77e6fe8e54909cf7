/*
 * Turns the settings and data files behind a capture into a text record, and puts the difference
 * between two such records into words. describe() builds the record from the present state, text()
 * lays it out line by line and parse() reads such lines back. differenceFrom() is called on the
 * earlier record with the present one as its argument. Digests and settings are compared as plain
 * strings, so their formatting here decides what counts as equal.
 */
#include "app/CaptureManifest.h"

#include "platform/CaptureOutput.h"

#include <cstdio>
#include <sstream>

namespace {

constexpr const char* kHeader = "velmora capture manifest 1";

std::string digestText(const std::string& path) {
    uint64_t size = 0;
    uint32_t crc = 0;
    if (!platform::fileDigest(path, size, crc)) return "unreadable";
    char text[48];
    // The CRC is zero-padded to a fixed width. 20 digits, a space, 8 hex digits and the terminator
    // need at most 30 of the 48 characters.
    std::snprintf(text, sizeof text, "%llu %08x", static_cast<unsigned long long>(size), crc);
    return text;
}

// How a setting that differs is named: "captured at 30 fps, not 60".
std::string settingDifference(const std::string& key, const std::string& was, const std::string& now) {
    if (key == "program") return "captured by another build of velmora";
    if (key == "fps") return "captured at " + was + " fps, not " + now;
    if (key == "size") return "captured at " + was + ", not " + now;
    if (key == "range") return "captured for the range " + was + " ms, not " + now + " ms";
    if (key == "motion-blur") return "captured with motion blur " + was + ", not " + now;
    return "captured with " + key + " " + was + ", not " + now;
}

} // namespace

// The order of the settings added here is both the order written and the order compared, so it
// settles which of several differing settings gets reported.
CaptureManifest CaptureManifest::describe(const std::string& programPath, int width, int height, int fps, int fromMs,
                                          int toMs, int motionBlur, int shutterPermille,
                                          const std::string& dataFolder) {
    CaptureManifest m;
    if (!programPath.empty()) m.settings.emplace_back("program", digestText(programPath));
    m.settings.emplace_back("size", std::to_string(width) + "x" + std::to_string(height));
    m.settings.emplace_back("fps", std::to_string(fps));
    m.settings.emplace_back("range", std::to_string(fromMs) + " " + std::to_string(toMs));
    // The shutter only matters with more than one sub-frame.
    m.settings.emplace_back("motion-blur", std::to_string(motionBlur) + " " +
                                               std::to_string(motionBlur > 1 ? shutterPermille : 0));
    for (const auto& path : platform::listFilesUnder(dataFolder)) m.files[path] = digestText(path);
    return m;
}

std::string CaptureManifest::text() const {
    std::string t = std::string(kHeader) + "\n";
    for (const auto& [key, value] : settings) t += key + " " + value + "\n";
    for (const auto& [path, digest] : files) t += "file " + digest + " " + path + "\n";
    return t;
}

std::optional<CaptureManifest> CaptureManifest::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // Any other first line, or an empty text, gives no manifest, so changing kHeader makes earlier
    // manifests unreadable.
    if (!std::getline(in, line) || line != kHeader) return std::nullopt;
    CaptureManifest m;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto space = line.find(' ');
        if (space == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, space);
        const std::string rest = line.substr(space + 1);
        if (key == "file") {
            // "SIZE CRC PATH": the path last, so that it may hold spaces.
            const auto second = rest.find(' ');
            // For "1234 89abcdef data/a b.png" the spaces found are at 4 and 13: the digest is the
            // first 13 characters and the path is "data/a b.png".
            const auto third = second == std::string::npos ? second : rest.find(' ', second + 1);
            if (third == std::string::npos) return std::nullopt;
            m.files[rest.substr(third + 1)] = rest.substr(0, third);
        } else {
            m.settings.emplace_back(key, rest);
        }
    }
    return m;
}

std::string CaptureManifest::differenceFrom(const CaptureManifest& now) const {
    // The first differing setting ends the comparison before any file is looked at. A key absent
    // from the earlier record reads as "none"; one that only the earlier record holds plays no
    // part.
    for (const auto& [key, value] : now.settings) {
        std::string was = "none";
        for (const auto& [k, v] : settings)
            if (k == key) was = v;
        if (was != value) return "it was " + settingDifference(key, was, value);
    }
    std::vector<std::string> differences;
    for (const auto& [path, digest] : files) {
        const auto it = now.files.find(path);
        if (it == now.files.end()) differences.push_back(path + " is gone");
        else if (it->second != digest) differences.push_back(path + " differs");
    }
    for (const auto& [path, digest] : now.files)
        if (!files.count(path)) differences.push_back(path + " is new");
    if (differences.empty()) return {};
    // The first three by name; the count of the rest.
    std::string text = "it was made from other data:";
    // Five differences give three names and "and 2 more"; gone and changed files come before new
    // ones, each group in path order.
    for (size_t i = 0; i < differences.size() && i < 3; ++i) text += (i ? ", " : " ") + differences[i];
    if (differences.size() > 3) text += " and " + std::to_string(differences.size() - 3) + " more";
    return text;
}
