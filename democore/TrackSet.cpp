#include "democore/TrackSet.h"
#include "democore/CoreContext.h"

#include "base/Logger.h"
#include "democore/SyncManager.h"
#include "democore/TrackFile.h"
#include "platform/CaptureOutput.h"
#include "platform/Files.h"
#include "script/ParamRegistry.h"

#include <cmath>

namespace democore {

namespace {
constexpr double kRowsPerBeat = 8.0;
constexpr double kDefaultBpm = 120.0;
} // namespace

TrackSet& TrackSet::instance() { return CoreContext::current().tracks(); }

TrackSet::TrackSet(ParamRegistry& params) : params_(params) { params_.setDriver(this); }

TrackSet::~TrackSet() { params_.setDriver(nullptr); }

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

Track* TrackSet::find(const std::string& name) {
    auto it = tracks_.find(name);
    return it == tracks_.end() ? nullptr : it->second.get();
}

const Track* TrackSet::find(const std::string& name) const {
    auto it = tracks_.find(name);
    return it == tracks_.end() ? nullptr : it->second.get();
}

Track& TrackSet::obtain(const std::string& name) {
    if (Track* t = find(name)) return *t;
    auto& slot = tracks_[name];
    slot = std::make_unique<Track>(name);
    channels_.push_back(slot.get()); // earlier channel numbers stay valid
    changed();
    ParamRegistry::instance().driverChanged();
    return *slot;
}

void TrackSet::setKey(Track& track, const TrackKey& key) {
    track.setKey(key);
    unsaved_ = true;
    changed();
}

bool TrackSet::deleteKey(Track& track, std::uint32_t row) {
    const bool deleted = track.deleteKey(row);
    if (deleted) unsaved_ = true;
    changed();
    return deleted;
}

void TrackSet::setKeys(Track& track, std::vector<TrackKey> keys) {
    track.setKeys(std::move(keys));
    changed();
}

void TrackSet::clear() {
    tracks_.clear();
    reindex();
}

void TrackSet::reindex() {
    channels_.clear();
    for (auto& [name, track] : tracks_) channels_.push_back(track.get());
    changed();
    ParamRegistry::instance().driverChanged();
}

int TrackSet::findChannel(const std::string& name) const {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i]->name() == name) return static_cast<int>(i);
    return -1;
}

float TrackSet::channelValue(int channel, int ms) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= channels_.size()) return 0.0f;
    return channels_[channel]->value(rowAt(ms));
}

int TrackSet::loadFolder(const std::string& folder) {
    tracks_.clear();
    unsaved_ = false;
    int count = 0;
    for (const platform::DirEntry& entry : platform::listDirectory(folder)) {
        const std::string file = entry.path.substr(entry.path.find_last_of('/') + 1);
        if (file.size() < 6 || file.compare(file.size() - 6, 6, ".track") != 0) continue;
        if (loadFile(folder, file)) ++count;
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
    setKeys(obtain(name), std::move(keys));
    return true;
}

std::string TrackSet::fileBytes(const Track& track) { return encodeTrack(track.keys()); }

bool TrackSet::saveFolder(const std::string& folder) const {
    std::string error;
    if (!platform::isDirectory(folder) && !platform::makeDirectories(folder, error)) {
        logLine() << "TrackSet::saveFolder() - " << error << std::endl;
        return false;
    }
    bool ok = true;
    for (const auto& [name, track] : tracks_) {
        const std::string file = trackFileName(name);
        if (file.empty()) {
            logLine() << "TrackSet::saveFolder() - track \"" << name << "\" has no file name (empty or too long)"
                      << std::endl;
            ok = false;
            continue;
        }
        if (!platform::replaceFile(folder + "/" + file, fileBytes(*track), error)) {
            logLine() << "TrackSet::saveFolder() - " << error << std::endl;
            ok = false;
        }
    }
    if (ok) unsaved_ = false;
    return ok;
}

} // namespace democore
