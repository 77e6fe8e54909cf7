#pragma once
// Track files (data/tracks/<name>.track) in the layout the sync editors'
// players read: little-endian uint32 key count, then per key uint32 row,
// float32 value, uint8 interpolation (9 bytes a key), nothing else.
//
// File names: a track name is written with every byte outside
// [A-Za-z0-9_-] and every '.' replaced by '%' and two lower-case hex digits
// ("still:horizoncolor.r" -> "still%3ahorizoncolor%2er.track"), so any name
// becomes one plain file name inside the folder: no '/', no hidden file, no
// "..". Reading reverses it; a file name that is not such an escape is refused.
#include "democore/Track.h"

#include <map>
#include <string>
#include <vector>

namespace democore {

std::string encodeTrack(const std::vector<TrackKey>& keys);
// Keys of the bytes, or false with error naming what is wrong (length not
// 4 + 9 n, a key count that does not match, an interpolation above 3, a
// value that is not a finite number).
bool decodeTrack(const std::string& bytes, std::vector<TrackKey>& keys, std::string& error);

// "<escaped name>.track"; empty when the name cannot be a track (empty, or
// longer than a file name can hold once escaped).
std::string trackFileName(const std::string& trackName);
// The track name of a file name ("still%3acamheight.track" ->
// "still:camheight"); empty when it is not a track file or not escaped by
// the rule above (upper-case hex, a bare '.', a '%' without two digits).
std::string trackNameOfFile(const std::string& fileName);

// Text form (velmora-script --tracks): one line per key,
// "<track> <row> <value> <interpolation name>", keys in row order. A name
// is written as it is unless it would not read back as one word: a space,
// a tab, a line feed or another control byte, a '%', a leading '#' (a
// comment) or a leading byte-order mark is written as '%' and two hex
// digits ("my track" -> "my%20track", "#1" -> "%231").
std::string trackToText(const std::string& name, const std::vector<TrackKey>& keys);
// The name as the text form writes it, and back (false on a '%' without two
// hex digits).
std::string textTrackName(const std::string& name);
bool parseTextTrackName(const std::string& word, std::string& name);

// Reads the text form back: lines "<track> <row> <value> <interpolation>"
// (interpolation by name or number 0-3); blank lines and lines starting
// with '#' are skipped, and so is a UTF-8 byte-order mark at the start (an
// editor's "UTF-8 with BOM"). Keys by track name, or false with error naming
// the first bad line ("line 3: ...").
bool parseTrackText(const std::string& text, std::map<std::string, std::vector<TrackKey>>& tracks,
                    std::string& error);

// The sync editor's own document (what it saves and opens as *.rocket):
//   <sync rows="N">
//   	<tracks>
//   		<track name="still:pulsepower">
//   			<key row="1248" value="0.0599999987" interpolation="1"/>
//   		</track>
//   	</tracks>
//   	<bookmarks/>
//   </sync>
// Values with 9 significant digits (the same float again), names with the
// XML escapes (a line feed as &#10;). False with error when a name cannot
// be held by an XML document (a control byte other than tab, line feed and
// carriage return, or bytes that are not UTF-8).
struct EditorTrack {
    std::string name;
    std::vector<TrackKey> keys;
    bool operator==(const EditorTrack&) const = default;
};
bool editorDocument(int rows, const std::vector<EditorTrack>& tracks, std::string& document, std::string& error);
// Reads such a document: the root <sync> with its rows (0 when it has none)
// and every <track> with its <key> children, in document order (bookmarks
// and anything else are skipped). Of two keys on one row the later wins.
// False with error naming the line ("line 7: key without a row") on
// anything the editor would not have written: not XML, another root, a key
// whose row, value or interpolation is missing or out of range.
bool parseEditorDocument(const std::string& document, int& rows, std::vector<EditorTrack>& tracks, std::string& error);

} // namespace democore
