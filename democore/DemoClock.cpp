#include "democore/DemoClock.h"
#include "democore/CoreContext.h"

#include "base/DemoTime.h"
#include "base/Logger.h"
#include "base/StageClock.h"
#include "democore/Sound.h"
#include "democore/SoundStream.h"
#include "platform/Files.h"

#include <cstdlib>

namespace democore {

DemoClock& DemoClock::instance() { return CoreContext::current().clock(); }

DemoClock::DemoClock() : timer_(std::make_unique<Timer>()) {
    // "Now" is always the active production's clock, so no source points at
    // a clock that has gone.
    base::setDemoTimeSource([] { return CoreContext::current().clock().now(); });
}

DemoClock::~DemoClock() = default;

void DemoClock::reset() {
    timer_ = std::make_unique<Timer>();
    soundOn_ = true;
    frameCount_ = 0;
    lastFpsTime_ = 0;
    fpsAccumulator_ = 0;
    fps_ = 0.0f;
    demoEnd_ = 1000;
}

void DemoClock::updateFps(int t) {
    const int d = std::abs(t - lastFpsTime_);
    lastFpsTime_ = t;
    ++frameCount_;
    fpsAccumulator_ += d;
    if (fpsAccumulator_ > 1000) {
        fps_ = static_cast<float>(frameCount_) / static_cast<float>(fpsAccumulator_) * 1000.0f;
        frameCount_ = 0;
        fpsAccumulator_ = 0;
    }
}

void DemoClock::update() {
    if (clockOverride_) timer_->set(*clockOverride_);
    else timer_->update(musicPosition(), musicLength());
}

bool DemoClock::loadMusic(const std::string& path) {
    beginLoadMusic(path);
    finishLoadMusic();
    return true;
}

namespace {
// The file a song path names: its name must be a plain file name staying
// inside its folder (it comes from the script), matched case-insensitively
// because the script lower-cases it. Empty with refused set for a name that
// is not allowed; the path itself when no such file is found (loading it
// then reports it missing).
std::string resolveSong(const std::string& path, bool& refused) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const bool climbs = ("/" + folder + "/").find("/../") != std::string::npos;
    refused = !name.empty() && (climbs || !platform::isPlainFileName(name));
    if (refused) return {};
    const std::string found = name.empty() ? std::string() : platform::findFileNoCase(folder, name);
    return found.empty() ? path : found;
}
} // namespace

void DemoClock::prefetchMusic(const std::string& path) {
    bool refused = false;
    const std::string file = resolveSong(path, refused);
    if (!refused) SoundStream::prefetch(file);
}

void DemoClock::beginLoadMusic(const std::string& path) {
    soundOn_ = true;
    if (!audio_) {
        audio_ = Sound::create();
        audio_->init();
    }
    music_ = std::make_unique<SoundStream>();
    bool refused = false;
    const std::string file = resolveSong(path, refused);
    if (refused) logLine() << "DemoSystem::loadMusic() - refusing song " << path << ": not a plain file name" << std::endl;
    else music_->beginLoad(file);
    Sound::setSoundSwitch(isSoundEnabled());
    music_->setVolume(1.0f);
}

void DemoClock::finishLoadMusic() {
    if (!music_ || !music_->loading()) return;
    const double waitStart = stageclock::nowMs();
    music_->finishLoad();
    stageclock::noteSongLoad(music_->loadMs(), stageclock::nowMs() - waitStart);
}
int DemoClock::musicPosition() const { return music_ ? music_->position() : 0; }
int DemoClock::musicLength() const { return music_ ? music_->length() : 0; }

void DemoClock::startMusic() {
    finishLoadMusic();
    if (music_) music_->play();
    timer_->reset();
}

void DemoClock::pause(bool paused) {
    if (music_) music_->pause(paused);
    timer_->setPaused(paused);
}

void DemoClock::stopMusic() {
    if (music_) music_->pause(true);
    timer_->stop();
}

void DemoClock::seek(int delta) {
    if (music_) music_->seek(delta);
    timer_->add(delta);
}

void DemoClock::jump() {
    if (music_) music_->setPosition(jumpTime_);
    timer_->set(jumpTime_);
}

void DemoClock::toggleSound() {
    soundOn_ = !soundOn_;
    if (music_) music_->setVolume(soundOn_ ? 1.0f : 0.0f);
}

void DemoClock::setSoundEnabled(bool enabled) {
    soundEnabled_ = enabled && soundAllowed_;
    // The mute of the S key stays: the production's own S handling runs in
    // the same frame as the mute and must not turn the volume up again.
    if (audio_ && music_) music_->setVolume(soundOn_ ? 1.0f : 0.0f);
}

void DemoClock::releaseMusic() {
    finishLoadMusic();
    if (music_) {
        music_->pause(true);
        music_->release();
        music_.reset();
    }
    if (audio_) {
        audio_->release();
        audio_.reset();
    }
}

} // namespace democore
