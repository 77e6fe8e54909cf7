#pragma once
// Audio output for the engine: an output system, songs decoded whole from
// memory or streamed through a decode-ahead ring (AudioRing), and channels
// that play them.
//
// The output is an SDL audio device whose callback mixes every live channel,
// converting each song's rate and channel layout to the device's. All calls
// are made on the main thread; the callback runs on SDL's audio thread and
// every shared field is touched only with the device locked.
//
// Positions are what a listener hears, not what the callback has consumed:
// the callback runs a whole device buffer ahead of the speaker, so a position
// is mapped back from the device frame being heard now (frames consumed minus
// the buffer the device still holds, interpolated between callbacks with the
// monotonic clock). While a channel plays its position never moves backwards.
//
// A streamed channel takes its frames from its ring inside the callback. Where
// the ring has not decoded them yet (just after a start or a seek) the channel
// is silent and its position stays where it is, so a clock following it waits
// for the first buffer instead of running ahead of the sound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A song decoded whole into memory as interleaved float samples.
class AudioSound {
public:
    // Decodes a complete file image (Ogg Vorbis, FLAC, WAV, MP3 and the other
    // formats libsndfile reads). The bytes are not kept. On failure returns
    // nullptr and the decoder's reason in error.
    static std::shared_ptr<const AudioSound> decode(const void* data, std::size_t size, std::string& error);

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return channels_ ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    // Length in milliseconds, rounded down.
    unsigned lengthMs() const;
    const std::vector<float>& samples() const { return samples_; }

    AudioSound(int rate, int channels, std::vector<float> samples)
        : rate_(rate), channels_(channels), samples_(std::move(samples)) {}

private:
    int rate_ = 0;
    int channels_ = 0;
    std::vector<float> samples_;
};

class AudioChannel;
class AudioRing;

// What init() asks of the output device.
struct AudioOutputRequest {
    int rate = 44100;          // frames per second asked for
    bool exactRate = false;    // false: take the device's own rate and convert
    int bufferFrames = 1024;   // device buffer per callback
    bool stereoOnly = false;   // true: exactly two channels, no other layout
};

// The output device and its mixer. One per process is enough; nothing here
// forbids more.
class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem(); // close()
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Version of the linked SDL library, packed as 0xMMmmpp.
    static uint32_t version();
    // The oldest SDL release the layer accepts (2.0.6).
    static constexpr uint32_t kMinimumVersion = 0x020006;
    // Name of output device index as the driver reports it; empty when the
    // driver lists no devices (the dummy and disk drivers) or audio cannot start.
    static std::string deviceName(int index);
    // Name of the SDL audio driver in use once init() succeeded.
    std::string driverName() const;

    // Opens the default output device with float samples. When the request
    // allows any layout and that open fails, tries once more with exactly two
    // channels. Returns false with the reason in error().
    bool init(const AudioOutputRequest& request = {});
    bool isOpen() const;
    // Stops output; every channel becomes invalid. Safe when closed.
    void close();
    const std::string& error() const { return error_; }

    // Format of the open device.
    int deviceRate() const;
    int deviceChannels() const;
    int deviceBufferFrames() const;

    // Starts sound on a new channel from its beginning. nullptr when the
    // system is not open or sound is null.
    std::unique_ptr<AudioChannel> play(std::shared_ptr<const AudioSound> sound, bool paused, float volume);
    // The same for a song streamed through ring, played from the ring's
    // position; the channel seeks the ring when its position is set.
    std::unique_ptr<AudioChannel> play(std::shared_ptr<AudioRing> ring, bool paused, float volume);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

// One sound playing on the output. Every call returns false once the channel
// is invalid: stopped, its system closed, or its song heard to the end.
class AudioChannel {
public:
    ~AudioChannel(); // stop()
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    bool setPaused(bool paused);
    bool paused(bool& paused) const;
    // The audible position in milliseconds.
    bool position(unsigned& ms) const;
    // Moves playback to ms (clamped to the song's end). Until the new audio
    // reaches the listener the position reads ms.
    bool setPosition(unsigned ms);
    // 0 silences the channel exactly; 1 is the song's own level.
    bool setVolume(float volume);
    bool isPlaying() const;
    void stop();

    struct State;
    AudioChannel(AudioSystem::Impl* system, std::shared_ptr<State> state);

private:
    AudioSystem::Impl* system_;
    std::shared_ptr<State> state_;
};

} // namespace platform
