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
// A track without keys is no track: it drives nothing (the parameter keeps
// the script's value), saving it removes its file, and a file of 0 keys reads
// as no track.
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
    // The whole row a clock at ms shows: the last row whose time (by
    // timeOfRow) is at or before ms, so a seek to a row reads back as it.
    std::int64_t rowOfTime(int ms) const;

    // The track, or nullptr.
    Track* find(const std::string& name);
    const Track* find(const std::string& name) const;
    // The track, made empty when missing (the parameters it drives bind on
    // their next read).
    Track& obtain(const std::string& name);
    // Every track by name.
    const std::map<std::string, std::unique_ptr<Track>>& tracks() const { return tracks_; }

    // Edits that change a value: parameter handles read again (and bind
    // again when a track gains its first key or loses its last).
    void setKey(Track& track, const TrackKey& key);
    bool deleteKey(Track& track, std::uint32_t row);
    void setKeys(Track& track, std::vector<TrackKey> keys);
    // Drops every track (tests, and a folder read that replaces all).
    void clear();
    // True after a key was set or deleted (the GUI, the sync editor) until
    // the tracks are written or read again from their folder: what quitting
    // would lose.
    bool unsaved() const { return unsaved_; }

    // A value played in place of a track's keys at one moment: the parameter
    // view's typed or slid value before K keys it, so that the picture shows
    // what the view shows. It applies at demo time ms only (any other moment
    // plays the keys), is never saved, and lasts until released.
    void hold(const std::string& name, float value, int ms);
    void releaseHolds();

    // Replaces the tracks with the folder's *.track files (names by the file
    // name rule). A file that does not read is one log line naming it and
    // the reason, and is left out; so is a file of 0 keys (no track). Returns
    // the number of tracks read.
    int loadFolder(const std::string& folder);
    // Reads one file of the folder into its track (live reload); false with
    // a log line when it does not read. A file of 0 keys empties the track
    // (its parameter goes back to the script's value), with a log line.
    bool loadFile(const std::string& folder, const std::string& fileName);
    // True when the file holds exactly what saveFolder last wrote to it:
    // reading it back would only undo keys set since (live reload skips it).
    bool wroteItself(const std::string& folder, const std::string& fileName) const;
    // Writes the tracks to the folder (created when missing), each through a
    // temporary file, fsync and a rename: only those whose file holds other
    // bytes, and a track without keys removes its file instead. False with a
    // log line per file that fails. written (when given) counts the files
    // written or removed.
    bool saveFolder(const std::string& folder, int* written = nullptr);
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

    // An edit that may have given a track its first key or taken its last.
    void edited(bool wasEmpty, const Track& track);
    static std::string pathKey(const std::string& folder, const std::string& fileName);

    SyncSettings settings_;
    std::map<std::string, std::unique_ptr<Track>> tracks_;
    std::map<std::string, std::string> written_; // path -> bytes this set last wrote there
    std::vector<Track*> channels_; // channel number -> track (stable until reindex)
    struct Held {
        float value;
        int ms;
    };
    std::map<std::string, Held> holds_; // by track name
    std::uint64_t stamp_ = 1;
    mutable bool unsaved_ = false; // cleared by a successful saveFolder
};

} // namespace democore
