#include "democore/SoundStream.h"

#include "base/Logger.h"
#include "democore/Sound.h"
#include "platform/Audio.h"
#include "platform/AudioDecoder.h"
#include "platform/AudioRing.h"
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

// The longest a start or a seek waits for the song's first buffer there; past
// it the song is silent until the buffer comes and the clock runs free.
constexpr std::chrono::milliseconds kFirstBufferWait{1000};

// Opens the song and starts its ring (the worker decodes from frame 0 at
// once), then waits for the first buffer: what playing needs before it starts.
SoundStream::Decoded openStream(const std::string& path) {
    SoundStream::Decoded out;
    const double t0 = nowMs();
    auto decoder = platform::AudioDecoder::openFile(path, out.error);
    if (decoder) {
        const auto ahead = static_cast<std::size_t>(decoder->sampleRate()) * SoundStream::kAheadSeconds;
        out.ring = std::make_shared<platform::AudioRing>(std::move(decoder), ahead, path);
        out.ring->waitReady(kFirstBufferWait);
    }
    out.ms = nowMs() - t0;
    return out;
}

// The song being prefetched: its path, whether its file exists (0) or not
// (-1), and the opened stream.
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
    auto found = std::make_shared<std::promise<double>>();
    slot.read = found->get_future();
    // The worker hands back only through the two futures.
    slot.decoded = std::async(std::launch::async, [path, found] {
        if (!platform::fileExists(path)) {
            found->set_value(-1.0);
            return Decoded{};
        }
        found->set_value(0.0);
        return openStream(path);
    });
}

bool SoundStream::load(const std::string& path) { return beginLoad(path) && finishLoad(); }

bool SoundStream::beginLoad(const std::string& path) {
    finishLoad(); // a worker still running belongs to the previous song
    length_ = 0;
    loaded_ = false;
    loadMs_ = -1.0;
    path_ = path;
    Prefetch& slot = prefetched();
    if (slot.decoded.valid() && slot.path == path) {
        // Taken over in the same order of checks and log lines as below.
        const bool found = slot.read.get() >= 0.0;
        std::future<Decoded> decoded = std::move(slot.decoded);
        if (!found) {
            logLine() << "Cannot load sound stream " << path << std::endl;
            return false;
        }
        if (!Sound::system()) {
            abandoned_ = std::move(decoded);
            return false;
        }
        pending_ = std::move(decoded);
        return true;
    }
    // A folder (the script named no song) is no song either.
    if (!platform::fileExists(path)) {
        logLine() << "Cannot load sound stream " << path << std::endl;
        return false;
    }
    // Without an output there is nothing to play: the song stays unloaded,
    // its length 0, and the clock runs free (Sound::init() said why).
    if (!Sound::system()) return false;
    pending_ = std::async(std::launch::async, [path] { return openStream(path); });
    return true;
}

bool SoundStream::finishLoad() {
    if (!pending_.valid()) return loaded_;
    Decoded decoded = pending_.get();
    loadMs_ = decoded.ms;
    if (!decoded.ring) {
        logLine() << "SoundStream::load() - cannot decode " << path_ << ": " << decoded.error << std::endl;
        return false;
    }
    ring_ = std::move(decoded.ring);
    length_ = static_cast<unsigned>(static_cast<uint64_t>(ring_->frames()) * 1000u /
                                    static_cast<uint64_t>(ring_->sampleRate()));
    loaded_ = true;
    return true;
}

void SoundStream::play() {
    platform::AudioSystem* system = Sound::system();
    if (!system || !ring_) return;
    channel_.reset();
    if (ring_->position() != 0) ring_->seek(0);
    ring_->waitReady(kFirstBufferWait);
    channel_ = system->play(ring_, true, volume_);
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
    if (channel_ && channel_->setPosition(static_cast<unsigned>(ms < 0 ? 0 : ms))) ring_->waitReady(kFirstBufferWait);
}

void SoundStream::seek(int d) {
    int p = position() + d;
    if (p < 0) p = 0;
    if (p < length()) setPosition(p);
}

int SoundStream::position() const {
    if (ring_) {
        const std::string failure = ring_->takeFailure();
        if (!failure.empty()) logLine() << "SoundStream: " << failure << std::endl;
    }
    unsigned ms = 0;
    if (!channel_ || !channel_->position(ms)) return 0;
    return static_cast<int>(ms);
}

void SoundStream::setVolume(float v) {
    volume_ = Sound::soundSwitch() ? v : 0.0f;
    if (channel_) channel_->setVolume(volume_);
}

void SoundStream::release() {
    if (!ring_) return;
    // The library's own release stops the channels playing the sound.
    channel_.reset();
    ring_.reset();
    length_ = 0;
}
