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
// "<track> <row> <value> <interpolation name>", keys in row order.
std::string trackToText(const std::string& name, const std::vector<TrackKey>& keys);

// Reads the text form back: lines "<track> <row> <value> <interpolation>"
// (interpolation by name or number 0-3); blank lines and lines starting
// with '#' are skipped. Keys by track name, or false with error naming the
// first bad line ("line 3: ...").
bool parseTrackText(const std::string& text, std::map<std::string, std::vector<TrackKey>>& tracks,
                    std::string& error);

} // namespace democore
