#include "democore/SoundStream.h"

#include "base/Logger.h"
#include "democore/Sound.h"
#include "platform/Audio.h"
#include "platform/Files.h"

#include <chrono>

SoundStream::SoundStream() = default;
SoundStream::~SoundStream() {
    // A decoding still running is waited for (the future's own destructor
    // would too); its result is dropped with the stream.
    if (pending_.valid()) pending_.wait();
    if (abandoned_.valid()) abandoned_.wait();
}

namespace {
double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The song being prefetched: its path, when its file has been read (the
// milliseconds that took, or -1 when it could not be read), and its decoding.
struct Prefetch {
    std::string path;
    std::future<double> read;
    std::future<SoundStream::Decoded> decoded;
};

Prefetch& prefetched() {
    static Prefetch slot; // main thread only; its worker is joined at exit
    return slot;
}
} // namespace

void SoundStream::prefetch(const std::string& path) {
    Prefetch& slot = prefetched();
    if (slot.decoded.valid()) slot.decoded.wait();
    slot.path = path;
    auto readDone = std::make_shared<std::promise<double>>();
    slot.read = readDone->get_future();
    // The worker owns its bytes; it hands back only through the two futures.
    slot.decoded = std::async(std::launch::async, [path, readDone] {
        Decoded out;
        const double start = nowMs();
        std::string data;
        if (!platform::fileExists(path) || !platform::readFile(path, data)) {
            readDone->set_value(-1.0);
            return out;
        }
        readDone->set_value(nowMs() - start);
        const double t0 = nowMs();
        out.sound = platform::AudioSound::decode(data.data(), data.size(), out.error);
        out.ms = nowMs() - t0;
        return out;
    });
}

bool SoundStream::load(const std::string& path) { return beginLoad(path) && finishLoad(); }

bool SoundStream::beginLoad(const std::string& path) {
    finishLoad(); // a decoding still running belongs to the previous song
    length_ = 0;
    loaded_ = false;
    loadMs_ = -1.0;
    path_ = path;
    Prefetch& slot = prefetched();
    if (slot.decoded.valid() && slot.path == path) {
        // Taken over in the same order of checks and log lines as below.
        const double readMs = slot.read.get();
        std::future<Decoded> decoded = std::move(slot.decoded);
        if (readMs < 0.0) {
            logLine() << "Cannot load sound stream " << path << std::endl;
            return false;
        }
        if (!Sound::system()) {
            abandoned_ = std::move(decoded);
            return false;
        }
        readMs_ = readMs;
        pending_ = std::move(decoded);
        return true;
    }
    const double start = nowMs();
    auto data = std::make_shared<std::string>();
    // A folder (the script named no song) is no song either.
    if (!platform::fileExists(path) || !platform::readFile(path, *data)) {
        logLine() << "Cannot load sound stream " << path << std::endl;
        return false;
    }
    // Without an output there is nothing to play: the song stays unloaded,
    // its length 0, and the clock runs free (Sound::init() said why).
    if (!Sound::system()) return false;
    readMs_ = nowMs() - start;
    // The decoder works on its own copy of the bytes and reports back only
    // through the future: nothing else is shared with the worker.
    pending_ = std::async(std::launch::async, [data] {
        Decoded out;
        const double t0 = nowMs();
        out.sound = platform::AudioSound::decode(data->data(), data->size(), out.error);
        out.ms = nowMs() - t0;
        return out;
    });
    return true;
}

bool SoundStream::finishLoad() {
    if (!pending_.valid()) return loaded_;
    Decoded decoded = pending_.get();
    loadMs_ = readMs_ + decoded.ms;
    if (!decoded.sound) {
        logLine() << "SoundStream::load() - cannot decode " << path_ << ": " << decoded.error << std::endl;
        return false;
    }
    sound_ = std::move(decoded.sound);
    length_ = sound_->lengthMs();
    loaded_ = true;
    return true;
}

void SoundStream::play() {
    platform::AudioSystem* system = Sound::system();
    if (!system || !sound_) return;
    channel_.reset();
    channel_ = system->play(sound_, true, volume_);
    if (channel_) {
        channel_->setVolume(volume_);
        channel_->setPaused(false);
        playing_ = true;
    }
}

void SoundStream::pause(bool paused) {
    if (channel_) channel_->setPaused(paused);
}

void SoundStream::setPosition(int ms) {
    if (channel_) channel_->setPosition(static_cast<unsigned>(ms < 0 ? 0 : ms));
}

void SoundStream::seek(int d) {
    int p = position() + d;
    if (p < 0) p = 0;
    if (p < length()) setPosition(p);
}

int SoundStream::position() const {
    unsigned ms = 0;
    if (!channel_ || !channel_->position(ms)) return 0;
    return static_cast<int>(ms);
}

void SoundStream::setVolume(float v) {
    volume_ = Sound::soundSwitch() ? v : 0.0f;
    if (channel_) channel_->setVolume(volume_);
}

void SoundStream::release() {
    if (!sound_) return;
    // The library's own release stops the channels playing the sound.
    channel_.reset();
    sound_.reset();
    length_ = 0;
}
