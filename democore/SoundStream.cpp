#include "democore/SoundStream.h"

#include "base/Logger.h"
#include "democore/Sound.h"
#include "platform/Audio.h"
#include "platform/Files.h"

SoundStream::SoundStream() = default;
SoundStream::~SoundStream() = default;

bool SoundStream::load(const std::string& path) {
    length_ = 0;
    std::string data;
    // A folder (the script named no song) is no song either.
    if (!platform::fileExists(path) || !platform::readFile(path, data)) {
        logLine() << "Cannot load sound stream " << path << std::endl;
        return false;
    }
    // Without an output there is nothing to play: the song stays unloaded,
    // its length 0, and the clock runs free (Sound::init() said why).
    if (!Sound::system()) return false;
    std::string error;
    auto sound = platform::AudioSound::decode(data.data(), data.size(), error);
    if (!sound) {
        logLine() << "SoundStream::load() - cannot decode " << path << ": " << error << std::endl;
        return false;
    }
    sound_ = std::move(sound);
    length_ = sound_->lengthMs();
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
