#pragma once
// The production's keyframed tracks and the row grid they sit on. Tracks
// are read from data/tracks/ at start-up (and again when a file there is
// saved), edited by the developer GUI and the sync-editor link, and take the
// place of scene parameters' constants through the parameter registry's
// driver: a track "still:camheight" drives the float still.camheight.
//
// Rows: a `sync` script block sets the rows per second (`rows = 16`) or the
// beat clock whose beats hold 8 rows (`clock = beat`); by default 8 rows per
// beat of the first beat clock (byte order of names), 16 rows per second
// (120 bpm) when the script has none. A track's value at demo time t is its
// value at the fractional row t * rate / 1000: a pure function of t.
//
// Owned by the production's CoreContext; it is the driver of its
// production's parameter store while it lives.
#include "democore/Track.h"
#include "script/ParamDriver.h"
#include "script/ParamRegistry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace democore {

// What the script's sync block says; every read starts from these defaults.
struct SyncSettings {
    std::optional<float> rowsPerSecond; // `rows`
    std::string clock;                  // `clock`: a beat clock's name
    // `editor`: host and port of the sync editor to connect to (developer
    // mode only); none: no link.
    std::optional<std::string> editorHost;
    int editorPort = 1338;
};

class TrackSet : public ParamDriver {
public:
    static TrackSet& instance();
    explicit TrackSet(ParamRegistry& params);
    ~TrackSet() override;
    TrackSet(const TrackSet&) = delete;
    TrackSet& operator=(const TrackSet&) = delete;

    SyncSettings& settings() { return settings_; }
    const SyncSettings& settings() const { return settings_; }

    // Rows per second of the grid now (beat clocks are read from the sync registry).
    double rowRate() const;
    // Fractional row at demo time ms, and the time (ms, rounded) of a row.
    double rowAt(int ms) const { return ms * rowRate() / 1000.0; }
    int timeOfRow(double row) const;

    // The track, or nullptr.
    Track* find(const std::string& name);
    const Track* find(const std::string& name) const;
    // The track, made empty when missing (the parameters it drives bind on
    // their next read).
    Track& obtain(const std::string& name);
    // Every track by name.
    const std::map<std::string, std::unique_ptr<Track>>& tracks() const { return tracks_; }

    // Edits that change a value: parameter handles read again.
    void setKey(Track& track, const TrackKey& key);
    bool deleteKey(Track& track, std::uint32_t row);
    void setKeys(Track& track, std::vector<TrackKey> keys);
    // Drops every track (tests, and a folder read that replaces all).
    void clear();

    // Replaces the tracks with the folder's *.track files (names by the file
    // name rule). A file that does not read is one log line naming it and
    // the reason, and is left out. Returns the number of tracks read.
    int loadFolder(const std::string& folder);
    // Reads one file of the folder into its track (live reload); false with
    // a log line when it does not read.
    bool loadFile(const std::string& folder, const std::string& fileName);
    // Writes every track to the folder (created when missing), each through a
    // temporary file and a rename; false with a log line per file that fails.
    bool saveFolder(const std::string& folder) const;
    // The bytes each track's file would hold, by file name.
    static std::string fileBytes(const Track& track);

    // ParamDriver: channels are tracks by name.
    int findChannel(const std::string& name) const override;
    float channelValue(int channel, int ms) const override;
    std::uint64_t valueStamp() const override { return stamp_; }

private:
    ParamRegistry& params_; // the store this set drives
    void changed() { ++stamp_; }
    void reindex();

    SyncSettings settings_;
    std::map<std::string, std::unique_ptr<Track>> tracks_;
    std::vector<Track*> channels_; // channel number -> track (stable until reindex)
    std::uint64_t stamp_ = 1;
};

} // namespace democore
