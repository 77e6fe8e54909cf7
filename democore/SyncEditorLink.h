#pragma once
// The link to a sync editor (developer mode, when the script's sync block
// names one): Velmora is the client. It greets ("hello, synctracker!" out,
// "hello, demo!" back), asks for every track it can drive with GET_TRACK
// (the editor numbers them in the order asked), then obeys SET_KEY,
// DELETE_KEY, SET_ROW, PAUSE and SAVE_TRACKS and, while the row under the
// clock changes, tells the editor with SET_ROW. All numbers big-endian.
//
// Never blocks a frame: everything goes through a non-blocking socket and is
// handled in update(). A refused or lost connection is one log line and a
// new attempt every few seconds; a malformed message closes the link with a
// log line naming it; a track number or row out of range is refused with a
// log line and the link stays. Keys set from the editor take effect in the
// frame that reads them, and stay when the editor goes away.
//
// Connecting keeps Velmora's keys and its time: the editor's keys are laid
// over the keys Velmora holds (the editor's wins on a row both hold), the
// PAUSE the editor sends on connecting is obeyed, but the SET_ROW it sends
// with it (its cursor, row 0 in a new editor) is answered with Velmora's own
// row, so the editor's cursor moves to where the author was. Keys Velmora
// holds that the editor has not shown a few seconds after connecting are
// named in one log line with the command that writes them as the editor's
// document. Saves (SAVE_TRACKS) asked in one read are one save, made after
// the read's keys, so a frame waits on the disk for one save at most.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class TcpConnection;
}

namespace democore {

class SyncEditorLink {
public:
    // What the editor may do to the production.
    struct Control {
        std::function<int()> time;             // demo clock, ms
        std::function<bool()> playing;         // not paused
        std::function<void(int ms)> seekTo;    // move the clock and the music
        std::function<void(bool paused)> pause;
        std::function<int()> lastRow;          // highest row the editor may address
        std::function<bool()> saveTracks;      // write every track to data/tracks/
        std::string tracksFolder = "data/tracks"; // named in the log line for keys the editor cannot show
    };

    // trackNames: the tracks to ask for, in order (the tracks that exist
    // and every parameter component a track could drive).
    SyncEditorLink(std::string host, int port, std::vector<std::string> trackNames, Control control);
    ~SyncEditorLink();

    // Once per frame, before the production updates.
    void update(std::uint32_t nowMs);

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    bool connected() const { return stage_ == Stage::Live; }

    static constexpr std::uint32_t kRetryMs = 3000;
    static constexpr std::uint32_t kGreetingTimeoutMs = 5000;
    // The editor answers every GET_TRACK with the keys it holds at once;
    // what it has not sent by then it does not hold.
    static constexpr std::uint32_t kShownCheckMs = 2000;
    // The editor's own SET_ROW on connecting comes with its greeting.
    static constexpr std::uint32_t kConnectRowMs = 1000;

private:
    enum class Stage { Waiting, Connecting, Greeting, Live };
    void fail(const std::string& message, std::uint32_t nowMs);
    // Handles complete messages in in_; false (after closing) on a malformed one.
    bool handleMessages(std::uint32_t nowMs);
    void sendRow(std::uint32_t row, std::uint32_t nowMs);
    // The log line for keys Velmora holds that the editor did not show.
    void reportUnshown();

    std::string host_;
    int port_;
    std::vector<std::string> trackNames_;
    Control control_;
    std::unique_ptr<platform::TcpConnection> socket_;
    Stage stage_ = Stage::Waiting;
    std::uint32_t nextAttempt_ = 0;
    bool firstAttempt_ = true;
    std::uint32_t stageStart_ = 0;
    std::string in_;
    std::int64_t lastRow_ = -1; // last row sent or received
    bool refusedLogged_ = false;
    std::uint32_t liveSince_ = 0;
    bool connectRowPending_ = false; // the editor's SET_ROW of connecting is still to come
    bool shownChecked_ = false;
    // Rows of the keys Velmora held on connecting that the editor has not sent, by track.
    std::map<std::string, std::set<std::uint32_t>> unshown_;
};

} // namespace democore
