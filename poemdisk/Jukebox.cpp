/*
 * Turns a song index into sound: requestSong() clamps the index, stops the old channel and
 * resolves the file name, load() reads and decodes the file into sound_, and the audio system
 * plays that into channel_. init() has to succeed before this can be heard; without an open output
 * load() still reads the file but returns false. Failures end in a log line and an early return,
 * not an exception thrown here.
 */
#include "poemdisk/Jukebox.h"

#include "base/Logger.h"
#include "platform/Audio.h"
#include "platform/Files.h"

#include <iomanip>
#include <sstream>

namespace poemdisk {

Jukebox::Jukebox() : system_(std::make_unique<platform::AudioSystem>()) {}

// The channel goes first, while the system it plays on is still open.
Jukebox::~Jukebox() {
    channel_.reset();
    system_->close();
}

void Jukebox::logError(int code, const std::string& text) {
    logLine() << "Jukebox init error: audio error! (" << code << ") : " << text << std::endl;
}

bool Jukebox::isOpen() const { return system_->isOpen(); }

bool Jukebox::init() {
    const uint32_t version = platform::AudioSystem::version();
    if (version < platform::AudioSystem::kMinimumVersion) {
        std::ostringstream text;
        text << "audio library version " << std::hex << version << " is older than " << std::hex
             << platform::AudioSystem::kMinimumVersion;
        logError(kErrorVersion, text.str());
        return false;
    }
    platform::AudioOutputRequest request;
    request.rate = 48000;
    request.bufferFrames = 1024;
    if (!system_->init(request)) {
        logError(kErrorOutput, system_->error());
        return false;
    }
    // Names the audio system actually in use, so a silent disk can be traced.
    logLine() << "audio init successful: SDL audio, driver " << system_->driverName() << std::endl;
    return true;
}

// The index logged is the size before the append, and the title is read before the move, which
// leaves song null.
void Jukebox::addSong(std::unique_ptr<SongInfo> song) {
    logLine() << "adding song " << song->title << " to index " << songs_.size() << std::endl;
    songs_.push_back(std::move(song));
}

bool Jukebox::load(const std::string& path) {
    // The results of the previous load are cleared first, so a failed load leaves no old sound or
    // length behind.
    sound_.reset();
    lengthMs_ = 0;
    dataSize_ = 0;
    std::string data;
    if (!platform::readFile(path, data)) {
        logLine() << "Cannot load sound stream " << path << std::endl;
        return false;
    }
    // Set before the output check, so the size is known even when nothing can be decoded or
    // played; the length then stays 0.
    dataSize_ = data.size();
    // Without an output there is nothing to play (init said why).
    if (!system_->isOpen()) return false;
    std::string error;
    auto sound = platform::AudioSound::decode(data.data(), data.size(), error);
    if (!sound) {
        logError(kErrorDecode, error);
        return false;
    }
    sound_ = std::move(sound);
    lengthMs_ = sound_->lengthMs();
    return true;
}

void Jukebox::requestSong(int index) {
    const int count = static_cast<int>(songs_.size());
    int chosen = index;
    if (index < 0) {
        logLine() << "trying to request a song with invalid index " << index << std::endl;
        chosen = 0;
    } else if (index >= count) {
        logLine() << "trying to request a song with invalid index " << index << std::endl;
        // With 5 songs, index 7 becomes 4. With none, index 0 gives -1, which the return below
        // keeps from being used as an index.
        chosen = count - 1;
    }
    // An empty list has no song to fall back on.
    if (count == 0) return;
    // Recorded before the file is checked or loaded, so currentIndex() can name a song that failed
    // to start.
    current_ = chosen;
    const SongInfo& song = *songs_[static_cast<std::size_t>(chosen)];
    logLine() << "requesting song " << song.title << " with filename " << song.fileName << std::endl;
    if (playing_) {
        channel_.reset(); // stops it
        playing_ = false;
    }
    // The name comes from the script and is joined to the audio folder: it
    // must stay inside it. Script names are matched case-insensitively.
    const std::string path = std::string(kFolder) + "/" + song.fileName;
    if (!platform::isPlainFileName(song.fileName)) {
        logLine() << "Jukebox::requestSong() - refusing song file " << song.fileName << ": not a plain file name"
                  << std::endl;
        return;
    }
    const std::string found = platform::findFileNoCase(kFolder, song.fileName);
    if (!load(found.empty() ? path : found)) return;
    // Passing volume_ here makes a volume set while nothing was playing count for this song.
    channel_ = system_->play(sound_, false, volume_);
    playing_ = channel_ != nullptr;
}

void Jukebox::setVolume(float volume) {
    volume_ = volume;
    if (channel_) channel_->setVolume(volume_);
}

} // namespace poemdisk
