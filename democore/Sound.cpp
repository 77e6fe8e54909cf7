/*
 * Opens and closes the audio output and lets one Sound exist at a time. The state lives at file
 * scope, so the static system() and the switch work without an instance at hand. create() sets the
 * mark, init() fills the slot, and release() empties both.
 */
#include "democore/Sound.h"

#include "base/Logger.h"
#include "platform/Audio.h"

#include <new>
#include <stdexcept>

namespace {
// Process-wide audio state: the instance mark, the system and the switch.
bool instanceExists = false;
std::unique_ptr<platform::AudioSystem>& systemSlot() {
    // Left allocated on purpose, so code running during process exit still finds the slot.
    static auto* slot = new std::unique_ptr<platform::AudioSystem>(); // never destroyed
    return *slot;
}
bool soundSwitchOn = true;
} // namespace

Sound::Sound() = default;

std::unique_ptr<Sound> Sound::create() {
    if (instanceExists) throw std::runtime_error("One instance of class Sound allready running");
    std::unique_ptr<Sound> sound;
    try {
        sound.reset(new Sound());
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Sound::create(): Memory allocation error");
    }
    // Set only after the allocation succeeded, so a failed create() can be tried again.
    instanceExists = true;
    return sound;
}

Sound::~Sound() { release(); }

bool Sound::init() {
    // Kept local until it has opened; a failed init() leaves the slot as it was.
    auto system = std::make_unique<platform::AudioSystem>();
    const uint32_t version = platform::AudioSystem::version();
    if (version < platform::AudioSystem::kMinimumVersion) {
        logLine() << "Sound::init() - sound is off: audio library version " << std::hex << version << std::dec
                  << " is older than " << std::hex << platform::AudioSystem::kMinimumVersion << std::dec << std::endl;
        return false;
    }
    platform::AudioOutputRequest request;
    request.rate = 48000;
    request.bufferFrames = 1024;
    // A SigmaTel device (case-sensitive match) gets exactly 48 kHz, unconverted.
    if (platform::AudioSystem::deviceName(0).find("SigmaTel") != std::string::npos) request.exactRate = true;
    if (!system->init(request)) {
        logLine() << "Sound::init() - sound is off, no audio output: " << system->error() << std::endl;
        return false;
    }
    systemSlot() = std::move(system);
    return true;
}

void Sound::release() {
    // Without this check, destroying an instance released earlier would close the system of its
    // successor and clear that one's mark.
    if (released_) return;
    released_ = true;
    if (auto& system = systemSlot()) {
        system->close();
        system.reset();
    }
    instanceExists = false;
}

platform::AudioSystem* Sound::system() {
    auto& system = systemSlot();
    return system && system->isOpen() ? system.get() : nullptr;
}

bool Sound::soundSwitch() { return soundSwitchOn; }
// Changes only the flag: a playing song keeps its volume until its next SoundStream::setVolume().
void Sound::setSoundSwitch(bool on) { soundSwitchOn = on; }
