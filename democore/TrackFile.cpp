#include "democore/TrackFile.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace democore {

namespace {

void putLittleU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
std::uint32_t getLittleU32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}
bool plainChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
constexpr std::size_t kKeyBytes = 9;
constexpr const char* kSuffix = ".track";
constexpr std::size_t kMaxFileName = 255;

} // namespace

std::string encodeTrack(const std::vector<TrackKey>& keys) {
    std::string out;
    out.reserve(4 + kKeyBytes * keys.size());
    putLittleU32(out, static_cast<std::uint32_t>(keys.size()));
    for (const TrackKey& k : keys) {
        putLittleU32(out, k.row);
        putLittleU32(out, std::bit_cast<std::uint32_t>(k.value));
        out.push_back(static_cast<char>(k.interpolation));
    }
    return out;
}

bool decodeTrack(const std::string& bytes, std::vector<TrackKey>& keys, std::string& error) {
    keys.clear();
    if (bytes.size() < 4 || (bytes.size() - 4) % kKeyBytes != 0) {
        error = "length " + std::to_string(bytes.size()) + " is not 4 + 9 bytes per key";
        return false;
    }
    const std::uint32_t count = getLittleU32(bytes, 0);
    if (count != (bytes.size() - 4) / kKeyBytes) {
        error = "key count " + std::to_string(count) + " does not match the " +
                std::to_string((bytes.size() - 4) / kKeyBytes) + " keys the file holds";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 4 + i * kKeyBytes;
        TrackKey k;
        k.row = getLittleU32(bytes, at);
        k.value = std::bit_cast<float>(getLittleU32(bytes, at + 4));
        const auto interpolation = static_cast<unsigned char>(bytes[at + 8]);
        if (interpolation >= kInterpolationCount) {
            error = "key " + std::to_string(i) + " has interpolation " + std::to_string(interpolation) + " (0-3)";
            return false;
        }
        if (!std::isfinite(k.value)) {
            error = "key " + std::to_string(i) + " has a value that is not a number";
            return false;
        }
        k.interpolation = static_cast<Interpolation>(interpolation);
        keys.push_back(k);
    }
    return true;
}

std::string trackFileName(const std::string& trackName) {
    if (trackName.empty()) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : trackName) {
        if (plainChar(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out += kSuffix;
    return out.size() > kMaxFileName ? std::string() : out;
}

std::string trackNameOfFile(const std::string& fileName) {
    const std::size_t suffix = std::strlen(kSuffix);
    if (fileName.size() <= suffix || fileName.compare(fileName.size() - suffix, suffix, kSuffix) != 0) return {};
    const std::string stem = fileName.substr(0, fileName.size() - suffix);
    std::string out;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stem[i]);
        if (plainChar(c)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c != '%' || i + 2 >= stem.size() || hexDigit(stem[i + 1]) < 0 || hexDigit(stem[i + 2]) < 0) return {};
        const char decoded = static_cast<char>(hexDigit(stem[i + 1]) * 16 + hexDigit(stem[i + 2]));
        // Only the rule's own escapes: a plain character written escaped is
        // another spelling of a name, which would give two files one track.
        if (plainChar(static_cast<unsigned char>(decoded))) return {};
        out.push_back(decoded);
        i += 2;
    }
    return out;
}

std::string trackToText(const std::string& name, const std::vector<TrackKey>& keys) {
    std::ostringstream out;
    out.precision(9); // a float32 reads back to the same bits
    for (const TrackKey& k : keys)
        out << name << ' ' << k.row << ' ' << k.value << ' ' << interpolationName(k.interpolation) << '\n';
    return out.str();
}

bool parseTrackText(const std::string& text, std::map<std::string, std::vector<TrackKey>>& tracks,
                    std::string& error) {
    tracks.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream words(line);
        std::string name, row, value, interpolation, extra;
        words >> name;
        if (name.empty() || name[0] == '#') continue;
        words >> row >> value >> interpolation;
        const auto bad = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (interpolation.empty()) return bad("expected <track> <row> <value> <interpolation>");
        if (words >> extra) return bad("unexpected \"" + extra + "\" after the interpolation");
        TrackKey key;
        try {
            std::size_t used = 0;
            const unsigned long r = std::stoul(row, &used);
            if (used != row.size() || r > 0xffffffffUL || row[0] == '-') return bad("row \"" + row + "\" is not a row number");
            key.row = static_cast<std::uint32_t>(r);
            key.value = std::stof(value, &used);
            if (used != value.size() || !std::isfinite(key.value)) return bad("value \"" + value + "\" is not a number");
        } catch (const std::exception&) {
            return bad("\"" + row + " " + value + "\" is not a row and a value");
        }
        int found = -1;
        for (int i = 0; i < kInterpolationCount; ++i)
            if (interpolation == interpolationName(static_cast<Interpolation>(i)) || interpolation == std::to_string(i))
                found = i;
        if (found < 0) return bad("interpolation \"" + interpolation + "\" is not step, linear, smooth, ramp or 0-3");
        key.interpolation = static_cast<Interpolation>(found);
        tracks[name].push_back(key);
    }
    return true;
}

} // namespace democore
