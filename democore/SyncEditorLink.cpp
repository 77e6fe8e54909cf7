// The player build has no sync-editor link and no socket.
#if VELMORA_DEVTOOLS
#include "democore/SyncEditorLink.h"

#include "base/Logger.h"
#include "democore/TrackSet.h"
#include "platform/TcpConnection.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace democore {

namespace {

constexpr char kClientGreeting[] = "hello, synctracker!"; // 19 bytes
constexpr char kServerGreeting[] = "hello, demo!";        // 12 bytes
// The minus one drops the terminating zero of the literal, which must not go over the wire: the
// array holds 20 bytes and 19 are sent.
constexpr std::size_t kClientGreetingSize = sizeof kClientGreeting - 1;
constexpr std::size_t kServerGreetingSize = sizeof kServerGreeting - 1;

// The values are the command bytes on the wire, so they cannot be renumbered. GetTrack is only
// sent; arriving from the editor it has no size in messageSize and counts as an unknown command.
enum Command : unsigned char { SetKey = 0, DeleteKey = 1, GetTrack = 2, SetRow = 3, Pause = 4, SaveTracks = 5 };

// Most significant byte first: 258 is appended as 00 00 01 02.
void putBigU32(std::string& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Reads four bytes from at without a bounds check; handleMessages calls it only once the whole
// message is in the buffer. The cast to unsigned char keeps a byte such as 0xff from being
// sign-extended over the bytes already shifted in.
std::uint32_t getBigU32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}

// Bytes of a message by its command (the command byte included); 0 unknown.
std::size_t messageSize(unsigned char command) {
    // SET_KEY is command, track index, row, value bits and interpolation: 1 + 4 + 4 + 4 + 1 = 14
    // bytes.
    switch (command) {
    case SetKey: return 1 + 4 + 4 + 4 + 1;
    case DeleteKey: return 1 + 4 + 4;
    case SetRow: return 1 + 4;
    case Pause: return 1 + 1;
    case SaveTracks: return 1;
    default: return 0;
    }
}

} // namespace

// Opens no connection; the first update() does, without waiting for the retry delay.
SyncEditorLink::SyncEditorLink(std::string host, int port, std::vector<std::string> trackNames, Control control)
    : host_(std::move(host)), port_(port), trackNames_(std::move(trackNames)), control_(std::move(control)),
      socket_(std::make_unique<platform::TcpConnection>()) {}

// Defined here because the header only declares TcpConnection, and unique_ptr needs the complete
// type to destroy it.
SyncEditorLink::~SyncEditorLink() = default;

// The one way back to Waiting. A failure during the greeting or a live link is logged each time; a
// failure to connect is logged only if nothing was logged since the link was last live. Callers
// must return afterwards, since the socket is closed and the input dropped.
void SyncEditorLink::fail(const std::string& message, std::uint32_t nowMs) {
    if (stage_ == Stage::Live || stage_ == Stage::Greeting)
        logLine() << "sync editor " << host_ << ":" << port_ << ": " << message << "; the tracks stay as they are"
                  << ", retrying every " << kRetryMs / 1000 << " s" << std::endl;
    else if (!refusedLogged_)
        logLine() << "sync editor " << host_ << ":" << port_ << ": " << message << "; retrying every "
                  << kRetryMs / 1000 << " s" << std::endl;
    // One line for a run of failed attempts; the next success ends the run.
    refusedLogged_ = true;
    socket_->close();
    in_.clear();
    stage_ = Stage::Waiting;
    nextAttempt_ = nowMs + kRetryMs;
}

void SyncEditorLink::sendRow(std::uint32_t row, std::uint32_t nowMs) {
    std::string msg(1, static_cast<char>(SetRow));
    putBigU32(msg, row);
    std::string error;
    if (!socket_->send(msg, error)) fail("cannot send: " + error, nowMs);
}

// A state machine whose cases fall through, so one call can go from Waiting to Live if the socket
// is ready; otherwise it returns and the next frame resumes at the same stage.
void SyncEditorLink::update(std::uint32_t nowMs) {
    std::string error;
    switch (stage_) {
    case Stage::Waiting:
        // The signed difference keeps the comparison right when the millisecond counter wraps:
        // with nextAttempt_ at 5 and nowMs at 4294967290 it is -11, so the link still waits.
        if (!firstAttempt_ && static_cast<std::int32_t>(nowMs - nextAttempt_) < 0) return;
        firstAttempt_ = false;
        if (!socket_->connect(host_, port_, error)) return fail(error, nowMs);
        stage_ = Stage::Connecting;
        stageStart_ = nowMs;
        [[fallthrough]];
    case Stage::Connecting: {
        const auto state = socket_->poll(error);
        if (state == platform::TcpConnection::State::Closed) return fail("cannot connect: " + error, nowMs);
        if (state == platform::TcpConnection::State::Connecting) {
            if (nowMs - stageStart_ > kGreetingTimeoutMs) fail("no answer to the connection", nowMs);
            return;
        }
        if (!socket_->send(std::string(kClientGreeting, kClientGreetingSize), error))
            return fail("cannot send the greeting: " + error, nowMs);
        stage_ = Stage::Greeting;
        stageStart_ = nowMs;
        [[fallthrough]];
    }
    case Stage::Greeting: {
        if (!socket_->receive(in_, error)) return fail("closed during the greeting: " + error, nowMs);
        if (in_.size() < kServerGreetingSize) {
            // Compares only the bytes received so far, so a wrong greeting fails at once instead
            // of at the timeout: "hel" waits for more, "hex" is refused, and an empty buffer
            // matches.
            if (in_.compare(0, in_.size(), kServerGreeting, in_.size()) != 0)
                return fail("malformed greeting (expected \"hello, demo!\")", nowMs);
            if (nowMs - stageStart_ > kGreetingTimeoutMs) fail("no greeting within 5 s", nowMs);
            return;
        }
        if (in_.compare(0, kServerGreetingSize, kServerGreeting) != 0)
            return fail("malformed greeting (expected \"hello, demo!\")", nowMs);
        // Removes the greeting alone; messages that arrived behind it stay in in_ for the Live
        // stage.
        in_.erase(0, kServerGreetingSize);
        std::string ask;
        // The position in trackNames_ becomes the index the editor uses in its key messages, so
        // the order must not change while connected. A five-letter name takes 1 + 4 + 5 = 10
        // bytes.
        for (const std::string& name : trackNames_) {
            ask.push_back(static_cast<char>(GetTrack));
            putBigU32(ask, static_cast<std::uint32_t>(name.size()));
            ask += name;
        }
        if (!socket_->send(ask, error)) return fail("cannot ask for the tracks: " + error, nowMs);
        stage_ = Stage::Live;
        refusedLogged_ = false;
        // Forgets the row of an earlier connection, so the row under the clock is sent even if it
        // has not changed since.
        lastRow_ = -1;
        liveSince_ = nowMs;
        connectRowPending_ = true;
        shownChecked_ = false;
        unshown_.clear();
        // Taken before any of the editor's messages are handled, so it holds just the keys that
        // were here first; handleMessages strikes out the rows the editor names.
        for (const auto& [name, track] : TrackSet::instance().tracks())
            for (const TrackKey& key : track->keys()) unshown_[name].insert(key.row);
        logLine() << "sync editor " << host_ << ":" << port_ << ": connected, asked for " << trackNames_.size()
                  << " tracks" << std::endl;
        [[fallthrough]];
    }
    case Stage::Live: {
        if (!socket_->receive(in_, error)) return fail("connection lost: " + error, nowMs);
        // Checked before the messages just read are handled: a SET_ROW handled 1001 ms or more
        // after going live is obeyed as a move by the author.
        if (nowMs - liveSince_ > kConnectRowMs) connectRowPending_ = false;
        // False means fail() has already closed the socket, so nothing may be sent below.
        if (!handleMessages(nowMs)) return;
        if (!shownChecked_ && nowMs - liveSince_ >= kShownCheckMs) {
            shownChecked_ = true;
            reportUnshown();
        }
        // The editor's cursor follows the clock: the row under it whenever it
        // changes, playing or paused (the row where a pause stopped, a scrub
        // in Velmora), but never a row the editor itself just set.
        const int t = control_.time();
        const std::int64_t row = TrackSet::instance().rowOfTime(t < 0 ? 0 : t);
        if (row != lastRow_) {
            // Stored before sending, because a failed send leaves the Live stage and the next
            // connection resets it anyway.
            lastRow_ = row;
            sendRow(static_cast<std::uint32_t>(row), nowMs);
        }
        return;
    }
    }
}

// Tracks whose rows were all struck out are skipped. With rows {0, 8} left on A, none on B and
// {16} on C, the line says 3 keys on 2 tracks (A, ...).
void SyncEditorLink::reportUnshown() {
    std::size_t keys = 0, tracks = 0;
    std::string first;
    for (const auto& [name, rows] : unshown_) {
        if (rows.empty()) continue;
        keys += rows.size();
        ++tracks;
        if (first.empty()) first = name;
    }
    unshown_.clear();
    if (keys == 0) return;
    logLine() << "sync editor " << host_ << ":" << port_ << ": " << keys << " key" << (keys == 1 ? "" : "s") << " on "
              << tracks << " track" << (tracks == 1 ? "" : "s") << " (" << first << (tracks > 1 ? ", ..." : "")
              << ") play here but the editor does not show them; they are kept and saved. To see them there, open in "
                 "the editor the document written by: velmora-script --tracks "
              << control_.tracksFolder << " --editor-xml tracks.rocket" << std::endl;
}

// Walks in_ message by message, with at on the next command byte. A bad index, row or value costs
// only that message; a malformed one ends the link, after the save already asked for is made.
bool SyncEditorLink::handleMessages(std::uint32_t nowMs) {
    TrackSet& tracks = TrackSet::instance();
    const auto lastRow = static_cast<std::uint32_t>(control_.lastRow() < 0 ? 0 : control_.lastRow());
    const auto prefix = [&] { return "sync editor " + host_ + ":" + std::to_string(port_) + ": "; };
    // Saves asked in this read are one save, made after its keys: a burst of
    // SAVE_TRACKS costs one save, and a key that came behind a save in the
    // same read is in it (and is not undone by reading the files back).
    bool saveWanted = false;
    const auto save = [&] {
        if (saveWanted && control_.saveTracks()) logLine() << prefix() << "tracks saved" << std::endl;
        saveWanted = false;
    };
    std::size_t at = 0;
    while (at < in_.size()) {
        const auto command = static_cast<unsigned char>(in_[at]);
        const std::size_t size = messageSize(command);
        // Without a known size the start of the next message cannot be found, so the rest of the
        // buffer is useless.
        if (size == 0) {
            in_.clear();
            save();
            fail("malformed message: unknown command " + std::to_string(command), nowMs);
            return false;
        }
        // With 6 of the 9 bytes of a DELETE_KEY here, at stays on its command byte and the erase
        // below keeps those 6 for the next read.
        if (in_.size() - at < size) break; // the rest comes with a later read
        const std::size_t p = at + 1;
        // Moved on before the switch, so a refused message is skipped by a plain break; p still
        // points at its first payload byte.
        at += size;
        // Once keys or a save request arrive, a later SET_ROW is no longer taken for the one sent
        // on connecting.
        if (command != Pause && command != SetRow) connectRowPending_ = false;
        switch (command) {
        case SetKey:
        case DeleteKey: {
            const std::uint32_t index = getBigU32(in_, p);
            const std::uint32_t row = getBigU32(in_, p + 4);
            if (index >= trackNames_.size()) {
                logLine() << prefix() << "refused a key for track " << index << " (only " << trackNames_.size()
                          << " tracks were asked for)" << std::endl;
                break;
            }
            if (row > lastRow) {
                logLine() << prefix() << "refused a key on row " << row << " (the production ends at row " << lastRow
                          << ")" << std::endl;
                break;
            }
            // The editor holds a key on this row: it shows what plays there.
            if (auto shown = unshown_.find(trackNames_[index]); shown != unshown_.end()) shown->second.erase(row);
            if (command == DeleteKey) {
                // Uses find, not obtain: a track that does not exist has no key to delete.
                if (Track* track = tracks.find(trackNames_[index])) tracks.deleteKey(*track, row);
                break;
            }
            // The value travels as the bits of a 32-bit float: 0x3f800000 becomes 1.0.
            const float value = std::bit_cast<float>(getBigU32(in_, p + 8));
            const auto interpolation = static_cast<unsigned char>(in_[p + 12]);
            // Must come before the cast to Interpolation below, which does not check its range.
            if (interpolation >= kInterpolationCount) {
                in_.clear();
                save();
                fail("malformed message: SET_KEY with interpolation " + std::to_string(interpolation) + " (0-3)", nowMs);
                return false;
            }
            if (!std::isfinite(value)) {
                logLine() << prefix() << "refused a key that is not a number on track " << trackNames_[index]
                          << std::endl;
                break;
            }
            tracks.setKey(tracks.obtain(trackNames_[index]), {row, value, static_cast<Interpolation>(interpolation)});
            break;
        }
        case SetRow: {
            const std::uint32_t row = getBigU32(in_, p);
            if (row > lastRow) {
                logLine() << prefix() << "refused row " << row << " (the production ends at row " << lastRow << ")"
                          << std::endl;
                break;
            }
            if (connectRowPending_) {
                // The editor's cursor on connecting, not a move the author
                // made: Velmora keeps its time and sends its own row instead.
                connectRowPending_ = false;
                // Makes update() see a changed row right after this returns, so Velmora's own row
                // goes out in the same frame.
                lastRow_ = -1;
                break;
            }
            lastRow_ = row; // no echo
            control_.seekTo(tracks.timeOfRow(row));
            break;
        }
        case Pause: {
            const auto flag = static_cast<unsigned char>(in_[p]);
            if (flag > 1) {
                in_.clear();
                save();
                fail("malformed message: PAUSE with " + std::to_string(flag) + " (0 or 1)", nowMs);
                return false;
            }
            control_.pause(flag == 1);
            break;
        }
        case SaveTracks: saveWanted = true; break;
        default: break;
        }
    }
    // Drops the handled messages and keeps an incomplete one at the front.
    in_.erase(0, at);
    save();
    return true;
}

} // namespace democore

#endif // VELMORA_DEVTOOLS
