// libFuzzer target for the track files: every input is read at once as a
// track file's bytes, as the text form (velmora-script --tracks), as the sync
// editor's document (--from-editor-xml) and as a file name of data/tracks/,
// and whatever reads is played back.
//   track_fuzz -max_total_time=600 corpus/ data/tracks
// Checked on every input: a file that decodes encodes to the same bytes; the
// text form read, written and read again gives the same keys, and so does
// the editor's document (unless a name holds what XML cannot); a file name
// and a track name map onto each other both ways; a track of finite keys
// plays a finite value that lies between its neighbouring keys, and its own
// value on every key's row.
#include "FuzzLog.h"
#include "democore/Track.h"
#include "democore/TrackFile.h"
#include "democore/TrackSet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace democore;

namespace {

// The value of the track at rows around each of its keys (and far outside).
void play(const Track& track) {
    const auto& keys = track.keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i - 1].row >= keys[i].row) __builtin_trap(); // sorted, one key a row
        if (track.value(keys[i].row) != keys[i].value) __builtin_trap();
        if (i + 1 == keys.size()) continue;
        const float lo = std::min(keys[i].value, keys[i + 1].value);
        const float hi = std::max(keys[i].value, keys[i + 1].value);
        const double span = static_cast<double>(keys[i + 1].row) - keys[i].row;
        for (double part : {0.25, 0.5, 0.999}) {
            const float v = track.value(keys[i].row + span * part);
            if (!std::isfinite(v) || v < lo || v > hi) __builtin_trap();
        }
    }
    for (double row : {-1.0, 0.0, 4294967295.0, 1e300}) {
        const float v = track.value(row);
        if (!std::isfinite(v)) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logIntoMemory();
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The binary file.
    std::vector<TrackKey> keys;
    std::string error;
    if (decodeTrack(input, keys, error)) {
        if (encodeTrack(keys) != input) __builtin_trap();
        Track track("fuzz");
        track.setKeys(keys);
        play(track);
        // The same keys through the process's track set, as a parameter reads them.
        TrackSet& set = TrackSet::instance();
        set.clear();
        set.setKeys(set.obtain("fuzz:value"), keys);
        const int channel = set.findChannel("fuzz:value");
        for (int ms : {0, 1000, INT32_MAX}) {
            if (!std::isfinite(set.channelValue(channel, ms))) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap(); // a refusal always says why
    }

    // The text form.
    std::map<std::string, std::vector<TrackKey>> tracks;
    if (parseTrackText(input, tracks, error)) {
        std::string text;
        for (const auto& [name, keys] : tracks) text += trackToText(name, keys);
        std::map<std::string, std::vector<TrackKey>> again;
        if (!parseTrackText(text, again, error) || again != tracks) __builtin_trap();
        for (const auto& [name, keys] : tracks) {
            Track track(name);
            track.setKeys(keys);
            play(track);
        }
    } else if (error.compare(0, 5, "line ") != 0) {
        __builtin_trap();
    }

    // The editor's document.
    int rows = 0;
    std::vector<EditorTrack> document;
    if (parseEditorDocument(input, rows, document, error)) {
        std::string written;
        if (editorDocument(rows, document, written, error)) {
            int rowsAgain = -1;
            std::vector<EditorTrack> again;
            if (!parseEditorDocument(written, rowsAgain, again, error) || rowsAgain != rows || again != document)
                __builtin_trap();
        } else if (error.empty()) {
            __builtin_trap();
        }
        for (const EditorTrack& t : document) {
            Track track(t.name);
            track.setKeys(t.keys);
            play(track);
        }
    } else if (error.compare(0, 5, "line ") != 0) {
        __builtin_trap();
    }

    // File names: the escape rule reversed gives the same name, and a name
    // read from a file name is written back to it. (A file name cannot be
    // longer than 255 bytes, which the writer refuses.)
    const std::string name = trackNameOfFile(input);
    if (!name.empty() && input.size() <= 255 && trackFileName(name) != input) __builtin_trap();
    const std::string file = trackFileName(input);
    if (!file.empty()) {
        if (trackNameOfFile(file) != input) __builtin_trap();
        if (file.find('/') != std::string::npos || file[0] == '.') __builtin_trap(); // one plain file in the folder
    }
    return 0;
}
