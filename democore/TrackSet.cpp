/*
 * Keeps keyframed tracks, maps demo time to their rows and serves their values to the parameter
 * registry. A name becomes a channel number through findChannel, and channelValue then turns a
 * time into a fractional row and evaluates that track. Edits and holds raise stamp_, while
 * driverChanged is called when the set of playable channels may have changed. tracks_ owns the
 * tracks and channels_ points into it, so dropping tracks must be followed by reindex. Saving
 * records in written_ the bytes it put on disk, which wroteItself compares later.
 */
#include "democore/TrackSet.h"
#include "democore/CoreContext.h"

#include "base/Logger.h"
#include "democore/SyncManager.h"
#include "democore/TrackFile.h"
#include "platform/CaptureOutput.h"
#include "platform/Files.h"
#include "script/ParamRegistry.h"

#include <cmath>
#include <filesystem>

namespace democore {

namespace {
constexpr double kRowsPerBeat = 8.0;
constexpr double kDefaultBpm = 120.0;
} // namespace

TrackSet& TrackSet::instance() { return CoreContext::current().tracks(); }

TrackSet::TrackSet(ParamRegistry& params) : params_(params) { params_.setDriver(this); }

// Detaches from the registry, which must therefore outlive this set; otherwise it would keep a
// pointer to a destroyed driver.
TrackSet::~TrackSet() { params_.setDriver(nullptr); }

// An explicit positive rate wins over the clocks. A clock name that is not found does not fall
// back to the first clock but to 120 bpm. A clock at 150 bpm gives 8 * 150 / 60 = 20 rows per
// second.
double TrackSet::rowRate() const {
    if (settings_.rowsPerSecond && *settings_.rowsPerSecond > 0.0f) return *settings_.rowsPerSecond;
    const auto& clocks = SyncManager::instance().beatClocks();
    const BeatClock* clock = nullptr;
    if (!settings_.clock.empty()) {
        auto it = clocks.find(settings_.clock);
        if (it != clocks.end()) clock = it->second.get();
    } else if (!clocks.empty()) {
        clock = clocks.begin()->second.get();
    }
    const double bpm = clock && clock->bpm > 0.0f ? clock->bpm : kDefaultBpm;
    return kRowsPerBeat * bpm / 60.0;
}

int TrackSet::timeOfRow(double row) const { return static_cast<int>(std::lround(row * 1000.0 / rowRate())); }

// Starts from the floor and corrects it against timeOfRow. At 15 rows per second row 2 lies at
// 133.33 ms, rounded to 133; rowAt(133) is 1.995, so the floor says 1 and the first loop moves it
// to 2.
std::int64_t TrackSet::rowOfTime(int ms) const {
    // timeOfRow rounds to the millisecond, so the exact row of a row's time
    // may lie a hair below it.
    auto row = static_cast<std::int64_t>(std::floor(rowAt(ms)));
    while (timeOfRow(static_cast<double>(row + 1)) <= ms) ++row;
    while (row > 0 && timeOfRow(static_cast<double>(row)) > ms) --row;
    return row;
}

Track* TrackSet::find(const std::string& name) {
    auto it = tracks_.find(name);
    return it == tracks_.end() ? nullptr : it->second.get();
}

const Track* TrackSet::find(const std::string& name) const {
    auto it = tracks_.find(name);
    return it == tracks_.end() ? nullptr : it->second.get();
}

// The reference stays valid while the map grows, because the map holds pointers; clear and
// loadFolder end its life.
Track& TrackSet::obtain(const std::string& name) {
    if (Track* t = find(name)) return *t;
    auto& slot = tracks_[name];
    slot = std::make_unique<Track>(name);
    channels_.push_back(slot.get()); // earlier channel numbers stay valid
    changed();
    return *slot; // without keys it drives nothing yet: no handle binds again
}

// findChannel answers -1 for a track without keys, so only a change between empty and not empty
// alters which parameters are driven. Other edits need just the new stamp.
void TrackSet::edited(bool wasEmpty, const Track& track) {
    changed();
    if (wasEmpty != track.keys().empty()) params_.driverChanged();
}

void TrackSet::setKey(Track& track, const TrackKey& key) {
    const bool wasEmpty = track.keys().empty();
    track.setKey(key);
    unsaved_ = true;
    edited(wasEmpty, track);
}

// Deleting at a row without a key leaves unsaved_ as it was.
bool TrackSet::deleteKey(Track& track, std::uint32_t row) {
    const bool wasEmpty = track.keys().empty();
    const bool deleted = track.deleteKey(row);
    if (deleted) unsaved_ = true;
    edited(wasEmpty, track);
    return deleted;
}

// Leaves unsaved_ alone, unlike setKey and deleteKey: loadFile passes keys through here that
// already match the disk.
void TrackSet::setKeys(Track& track, std::vector<TrackKey> keys) {
    const bool wasEmpty = track.keys().empty();
    track.setKeys(std::move(keys));
    edited(wasEmpty, track);
}

void TrackSet::clear() {
    tracks_.clear();
    reindex();
}

// Renumbers the channels in name order. Numbers handed out before may now mean another track,
// hence the unconditional driverChanged.
void TrackSet::reindex() {
    channels_.clear();
    for (auto& [name, track] : tracks_) channels_.push_back(track.get());
    changed();
    params_.driverChanged();
}

int TrackSet::findChannel(const std::string& name) const {
    // A track without keys is no track: the parameter reads its constant.
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i]->name() == name) return channels_[i]->keys().empty() ? -1 : static_cast<int>(i);
    return -1;
}

// One hold per track name: a second call replaces the value and the moment of the first.
void TrackSet::hold(const std::string& name, float value, int ms) {
    holds_[name] = {value, ms};
    changed();
}

// Returns early without holds, so calling it repeatedly does not raise the stamp and force
// needless reads.
void TrackSet::releaseHolds() {
    if (holds_.empty()) return;
    holds_.clear();
    changed();
}

float TrackSet::channelValue(int channel, int ms) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= channels_.size()) return 0.0f;
    if (!holds_.empty()) {
        const auto held = holds_.find(channels_[channel]->name());
        // The time must match exactly; a hold at 500 ms has no effect at 501.
        if (held != holds_.end() && held->second.ms == ms) return held->second.value;
    }
    // Emptied since the handle bound: the registry's generation has moved, so
    // the handle binds again (to the constant) on its next read.
    return channels_[channel]->value(rowAt(ms));
}

// Between the clear and the reindex at the end, channels_ still holds pointers to the destroyed
// tracks, so nothing may read a channel until reindex has run.
int TrackSet::loadFolder(const std::string& folder) {
    tracks_.clear();
    unsaved_ = false;
    int count = 0;
    for (const platform::DirEntry& entry : platform::listDirectory(folder)) {
        const std::string file = entry.path.substr(entry.path.find_last_of('/') + 1);
        // The size test comes first because size() - 6 would wrap around for a shorter name.
        if (file.size() < 6 || file.compare(file.size() - 6, 6, ".track") != 0) continue;
        // loadFile also returns true for a file of 0 keys, which creates no track here; the find
        // keeps it out of the count.
        if (loadFile(folder, file) && find(trackNameOfFile(file))) ++count;
    }
    reindex();
    return count;
}

bool TrackSet::loadFile(const std::string& folder, const std::string& fileName) {
    const std::string path = folder + "/" + fileName;
    const std::string name = trackNameOfFile(fileName);
    if (name.empty()) {
        logLine() << "TrackSet::loadFile() - " << path << ": not a track file name (escape other characters as %xx)"
                  << std::endl;
        return false;
    }
    std::string bytes, error;
    std::vector<TrackKey> keys;
    if (!platform::readFile(path, bytes)) {
        logLine() << "TrackSet::loadFile() - cannot read " << path << std::endl;
        return false;
    }
    if (!decodeTrack(bytes, keys, error)) {
        logLine() << "TrackSet::loadFile() - " << path << ": " << error << std::endl;
        return false;
    }
    if (keys.empty()) {
        // What an older save wrote for a track whose keys were all deleted:
        // playing it would force the parameter to 0.
        logLine() << "TrackSet::loadFile() - " << path
                  << ": no keys, read as no track (the parameter keeps the script's value)" << std::endl;
        // The track object stays, only emptied, so pointers and channel numbers held elsewhere
        // remain valid.
        if (Track* track = find(name)) setKeys(*track, {});
        return true;
    }
    setKeys(obtain(name), std::move(keys));
    return true;
}

// Normalised so that different spellings of a folder, such as "data/tracks" and "./data/tracks",
// give the same key in written_. The path is handled as text only, without a look at the disk.
std::string TrackSet::pathKey(const std::string& folder, const std::string& fileName) {
    return (std::filesystem::path(folder) / fileName).lexically_normal().string();
}

bool TrackSet::wroteItself(const std::string& folder, const std::string& fileName) const {
    const auto it = written_.find(pathKey(folder, fileName));
    std::string bytes;
    return it != written_.end() && platform::readFile(folder + "/" + fileName, bytes) && bytes == it->second;
}

std::string TrackSet::fileBytes(const Track& track) { return encodeTrack(track.keys()); }

bool TrackSet::saveFolder(const std::string& folder, int* written) {
    if (written) *written = 0;
    std::string error;
    if (!platform::isDirectory(folder) && !platform::makeDirectories(folder, error)) {
        logLine() << "TrackSet::saveFolder() - " << error << std::endl;
        return false;
    }
    bool ok = true;
    // A track that fails does not stop the others; it only turns the result false. Files whose
    // names match no track in the set are left untouched.
    for (const auto& [name, track] : tracks_) {
        const std::string file = trackFileName(name);
        if (file.empty()) {
            logLine() << "TrackSet::saveFolder() - track \"" << name << "\" has no file name (empty or too long)"
                      << std::endl;
            ok = false;
            continue;
        }
        const std::string path = folder + "/" + file;
        const std::string key = pathKey(folder, file);
        if (track->keys().empty()) {
            // No keys, no track: no file (a 4-byte file would play 0).
            if (!platform::fileExists(path)) continue;
            if (!platform::removeFile(path, error)) {
                ok = false;
                continue;
            }
            // Forgets the old bytes, so a file that later reappears with them is not taken for
            // this set's own write.
            written_.erase(key);
            if (written) ++*written;
            continue;
        }
        // Only what changed is written: a save of 160 tracks where one
        // changed syncs one file, not 160.
        const std::string bytes = fileBytes(*track);
        std::string old;
        if (platform::readFile(path, old) && old == bytes) continue;
        if (!platform::replaceFile(path, bytes, error)) {
            logLine() << "TrackSet::saveFolder() - " << error << std::endl;
            ok = false;
            continue;
        }
        written_[key] = bytes;
        if (written) ++*written;
    }
    // After a partial failure the flag stays set, so the unsaved edits are still reported.
    if (ok) unsaved_ = false;
    return ok;
}

} // namespace democore
