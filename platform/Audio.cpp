/*
 * Decodes songs from memory with libsndfile and mixes playing channels into an SDL output device,
 * while telling how far into a song the listener has got. A sound or a ring becomes a channel
 * state shared by its handle and the mixer's list; the audio callback resamples it, adds it to the
 * buffer and records which song frames went into which device frames. To report a position, the
 * clock time is turned into the device frame now heard and looked up in those records. Handles
 * change the state under the device lock, which keeps the callback out, and closing the system
 * invalidates its channels.
 */
#include "platform/Audio.h"

#include "platform/AudioRing.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Monotonic, so a change of the wall clock cannot disturb the time elapsed since the last
// callback.
int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A read-only file over a memory block, for sf_open_virtual.
struct MemoryFile {
    // Borrowed: the block must outlive the SNDFILE handle that reads it. pos stays within 0..size.
    const unsigned char* data;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t memLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

// Seeking exactly to the end is allowed; a target outside the block returns -1 and leaves pos
// where it was.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    const sf_count_t target = base + offset;
    if (target < 0 || target > f->size) return -1;
    f->pos = target;
    return f->pos;
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // Cuts the request to what is left, so a read at the end copies nothing and returns 0, which
    // libsndfile takes as the end of the file.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, f->size - f->pos);
    std::memcpy(out, f->data + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}

sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

} // namespace

// ---------------------------------------------------------------------------
// Decoding

unsigned AudioSound::lengthMs() const {
    if (rate_ <= 0) return 0;
    // Widened to 64 bits before multiplying: at 44100 Hz the product would pass 32 bits after
    // about 97 seconds. 66150 frames at that rate give 1500 ms.
    return static_cast<unsigned>(static_cast<uint64_t>(frames()) * 1000u / static_cast<uint64_t>(rate_));
}

std::shared_ptr<const AudioSound> AudioSound::decode(const void* data, std::size_t size, std::string& error) {
    // The file lives on this stack frame, which is enough because the handle is closed on every
    // path before returning.
    MemoryFile file{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(sf);
        error = "no channels or no sample rate";
        return nullptr;
    }
    // Frame counts of compressed formats are estimates: read until the end
    // rather than trusting them, and never reserve more than ten minutes up front.
    std::vector<float> samples;
    const sf_count_t cap = static_cast<sf_count_t>(info.samplerate) * 600;
    if (info.frames > 0) samples.reserve(static_cast<std::size_t>(std::min(info.frames, cap) * info.channels));
    std::vector<float> chunk(static_cast<std::size_t>(4096 * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(sf, chunk.data(), 4096);
        if (got <= 0) break;
        // got counts frames, not samples: 4096 stereo frames append 8192 floats. The last chunk is
        // usually shorter, hence the explicit end.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    sf_close(sf);
    if (samples.empty()) {
        error = "no audio frames";
        return nullptr;
    }
    return std::make_shared<AudioSound>(info.samplerate, info.channels, std::move(samples));
}

// ---------------------------------------------------------------------------
// Channel state shared with the callback

struct AudioChannel::State {
    // The song: whole in memory, or streamed through a ring.
    std::shared_ptr<const AudioSound> sound;
    std::shared_ptr<AudioRing> ring;
    int rate = 0;
    int channels = 0;
    std::size_t frames = 0; // the stated length
    // A streamed song's frames taken from the ring and not yet mixed past:
    // song frames [stageStart, stageStart + stageFrames). The ring's read
    // position is always stageStart + stageFrames.
    static constexpr std::size_t kStageFrames = 2048;
    // Interleaved samples, sized once when the channel is made, so the callback has no need to
    // allocate.
    std::vector<float> stage;
    std::size_t stageStart = 0;
    std::size_t stageFrames = 0;
    double cursor = 0;    // next source frame the callback reads (fractional)
    // Below 1 when the song's rate is lower than the device's: 44100 Hz on a 48000 Hz device gives
    // 0.91875.
    double step = 1;      // source frames per device frame
    float volume = 1;
    bool paused = false;
    bool valid = true;    // false after stop() or when the system closed
    bool consumedToEnd = false;
    // Counted on the same scale as AudioSystem::Impl::consumed. It lies ahead of what is heard
    // when it is set, so the channel stays alive until the listener reaches it.
    uint64_t endDevice = kNever; // device frame at which the song's end is heard

    // One record per callback: which source frames went into which device frames.
    struct Fill {
        uint64_t deviceStart = 0;
        uint32_t frames = 0;
        double sourceStart = 0;
        double sourceEnd = 0;
    };
    static constexpr std::size_t kFills = 64;
    std::array<Fill, kFills> fills{};
    // Counts on without wrapping; the slot is this modulo kFills, so the newest record is at
    // fillCount - 1.
    uint64_t fillCount = 0;

    double startSource = 0;      // reported before anything of the channel is heard
    bool seekPending = false;    // a new position not yet reaching the listener
    double seekSource = 0;
    uint64_t seekDevice = 0;     // first device frame carrying the new position
    double lastReported = 0;     // keeps the reported position from moving back

    // Source frame idx (and idx + 1 when next, for interpolation) of a
    // streamed song, taking more from the ring when the stage runs out.
    // Missing: the ring has not decoded them yet. Ended: the stream ended
    // before idx.
    enum class Source { Ready, Missing, Ended };
    Source streamed(std::size_t idx, bool next, const float*& a, const float*& b);
};

// Slides the stage forward to idx and tops it up from the ring. With the stage at 1000 holding
// 2048 frames, asking for 3047 and its successor drops 2047 frames, moves frame 3047 to the front
// and reads up to 2047 more behind it. idx must not lie before stageStart, as dropped frames
// cannot be had again without a seek.
AudioChannel::State::Source AudioChannel::State::streamed(std::size_t idx, bool next, const float*& a,
                                                          const float*& b) {
    const auto ch = static_cast<std::size_t>(channels);
    auto have = [&](std::size_t f) { return f >= stageStart && f < stageStart + stageFrames; };
    if (!have(idx) || (next && !have(idx + 1))) {
        // Limited to what the stage holds: when the step jumps past its end, the whole stage goes
        // and stageStart still matches the ring's read position.
        const std::size_t drop = std::min(idx - stageStart, stageFrames);
        if (drop) {
            // The kept part may overlap its destination, so memmove and not memcpy.
            std::memmove(stage.data(), stage.data() + drop * ch, (stageFrames - drop) * ch * sizeof(float));
            stageStart += drop;
            stageFrames -= drop;
        }
        stageFrames += ring->read(stage.data() + stageFrames * ch, kStageFrames - stageFrames);
    }
    if (!have(idx)) return ring->atEnd() ? Source::Ended : Source::Missing;
    a = stage.data() + (idx - stageStart) * ch;
    // Without a following frame, b stays on a and interpolation holds the last value, as at the
    // end of the stream.
    b = a;
    if (have(idx + 1)) b = a + ch;
    else if (next && !ring->atEnd()) return Source::Missing;
    return Source::Ready;
}

struct AudioSystem::Impl {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    bool subsystem = false;
    uint64_t consumed = 0;          // device frames produced by the callback
    uint64_t callbackStart = 0;     // consumed at the start of the last callback
    int64_t callbackTime = -1;      // monotonic ns of the last callback
    std::vector<std::shared_ptr<AudioChannel::State>> channels;

    // SDL holds this same lock while it runs the callback, so between lock and unlock the mixer
    // neither reads nor changes channel state.
    void lock() const { SDL_LockAudioDevice(device); }
    void unlock() const { SDL_UnlockAudioDevice(device); }

    // The device frame a listener hears at time now (fractional). The device
    // holds one buffer beyond the one being filled, so at the callback the
    // frame heard is the first frame of that callback less one buffer; from
    // there it advances in real time, but never past what has been produced.
    double audibleFrame(int64_t now) const {
        // No callback has run yet, so nothing has been heard.
        if (callbackTime < 0) return 0;
        const double held = spec.samples;
        const double base = static_cast<double>(callbackStart) - held;
        const double cap = static_cast<double>(consumed) - held;
        // With a buffer of 1024 at 48000 Hz, a callback that started at frame 3072 gives base 2048
        // and cap 3072; 10 ms later the listener is at 2048 + 480 = 2528. If the next callback is
        // late, the value stops at the cap.
        double a = base + static_cast<double>(now - callbackTime) * 1e-9 * spec.freq;
        a = std::min(a, cap);
        a = std::max(a, base);
        return std::max(a, 0.0);
    }

    // Judged by what is heard, not by what is mixed: a song already mixed to its end still counts
    // as alive while its last buffers play out. kNever keeps this true until an end is known.
    bool alive(const AudioChannel::State& s, double heard) const {
        return s.valid && heard < static_cast<double>(s.endDevice);
    }

    void mix(AudioChannel::State& s, float* out, uint32_t frames);
    static void SDLCALL callback(void* user, Uint8* stream, int len);
};

// Adds one channel to the buffer and records the span of the song it used. Runs on the audio
// thread, with consumed still at the first frame of this buffer, so all channels of one callback
// are stamped with the same device frame.
void AudioSystem::Impl::mix(AudioChannel::State& s, float* out, uint32_t frames) {
    if (!s.valid || s.consumedToEnd) return;
    // Start and end are equal at first, so a paused channel still leaves a record, one in which
    // the position stands still.
    AudioChannel::State::Fill fill{consumed, frames, s.cursor, s.cursor};
    if (!s.paused) {
        double n = static_cast<double>(s.frames);
        const std::size_t whole = s.frames;
        const int sc = s.channels;
        const int dc = spec.channels;
        const float* src = s.sound ? s.sound->samples().data() : nullptr;
        uint32_t i = 0;
        // Each device frame reads the song at the fractional cursor. At cursor 0.91875 the result
        // lies 91.875 % of the way from frame 0 to frame 1.
        for (; i < frames && s.cursor < n; ++i) {
            const std::size_t idx = static_cast<std::size_t>(s.cursor);
            const double frac = s.cursor - static_cast<double>(idx);
            const float* a = nullptr;
            const float* b = nullptr;
            if (src) {
                a = src + idx * sc;
                // The last frame has no successor and is held, which keeps the read inside the
                // samples.
                b = idx + 1 < whole ? a + sc : a;
            } else {
                using Source = AudioChannel::State::Source;
                // The next frame is asked for only when interpolation needs it, so a
                // whole-numbered cursor does not wait on a frame it would not use.
                const Source got = s.streamed(idx, frac != 0.0 && idx + 1 < whole, a, b);
                if (got == Source::Ended) {
                    // Lowering n to the cursor makes the end test after the loop succeed, so a
                    // song shorter than stated ends here.
                    n = s.cursor; // the file held fewer frames than it stated
                    break;
                }
                // Not decoded yet: the rest of this buffer is silent and the
                // position waits (fill.frames below ends where the song stopped).
                if (got == Source::Missing) break;
            }
            auto sample = [&](int c) {
                return frac == 0.0 ? a[c] : static_cast<float>(a[c] + (b[c] - a[c]) * frac);
            };
            float* o = out + static_cast<std::size_t>(i) * dc;
            // Volume 0 skips only the adding; the cursor still moves on, so a muted song keeps its
            // time.
            if (s.volume != 0.0f) {
                // On a mono device the first two channels are averaged, where plain copying would
                // lose the right one.
                if (dc == 1 && sc >= 2) {
                    o[0] += 0.5f * (sample(0) + sample(1)) * s.volume;
                } else {
                    for (int k = 0; k < dc; ++k) {
                        // Mono goes to every device channel. Otherwise channels match by number:
                        // device channels beyond the song's get nothing, and song channels beyond
                        // the device's are dropped.
                        const int from = k < sc ? k : (sc == 1 ? 0 : -1);
                        if (from >= 0) o[k] += sample(from) * s.volume;
                    }
                }
            }
            s.cursor += s.step;
        }
        // Only the frames really mixed. When the ring ran dry this is less than the buffer, and
        // position() then stays at sourceEnd for the silent remainder.
        fill.frames = i;
        if (s.cursor >= n) {
            // The last step can overshoot the end by a fraction; the cursor is brought back so
            // that the reported position does not exceed the length.
            s.cursor = n;
            s.consumedToEnd = true;
            s.endDevice = consumed + i;
        }
        fill.sourceEnd = s.cursor;
    }
    // Overwrites the oldest record once kFills have been written.
    s.fills[s.fillCount % AudioChannel::State::kFills] = fill;
    ++s.fillCount;
}

void SDLCALL AudioSystem::Impl::callback(void* user, Uint8* stream, int len) {
    auto* m = static_cast<Impl*>(user);
    const int dc = m->spec.channels;
    const uint32_t frames = static_cast<uint32_t>(len) / static_cast<uint32_t>(sizeof(float) * dc);
    float* out = reinterpret_cast<float*>(stream);
    // SDL may hand over a buffer with old contents, and mix() adds to what is there, so it has to
    // start from silence.
    std::fill(out, out + static_cast<std::size_t>(frames) * dc, 0.0f);
    m->callbackTime = nowNs();
    m->callbackStart = m->consumed;
    for (auto& s : m->channels) m->mix(*s, out, frames);
    // Advanced only after all channels are mixed, since mix() uses the old value as the start of
    // this buffer.
    m->consumed += frames;
}

// ---------------------------------------------------------------------------
// System

AudioSystem::AudioSystem() : impl_(std::make_unique<Impl>()) {}
AudioSystem::~AudioSystem() { close(); }

uint32_t AudioSystem::version() {
    SDL_version v;
    SDL_GetVersion(&v);
    // One byte each for minor and patch: 1.2.3 becomes 0x010203.
    return (static_cast<uint32_t>(v.major) << 16) | (static_cast<uint32_t>(v.minor) << 8) | v.patch;
}

std::string AudioSystem::deviceName(int index) {
    // Starts the audio subsystem only if it is not running, and shuts down only what it started,
    // so asking for a name does not disturb an open device. The name is copied before that
    // shutdown, as SDL owns the string.
    const bool started = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    if (started && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
    std::string name;
    if (index >= 0 && index < SDL_GetNumAudioDevices(0)) {
        if (const char* n = SDL_GetAudioDeviceName(index, 0)) name = n;
    }
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return name;
}

std::string AudioSystem::driverName() const {
    const char* n = impl_->device ? SDL_GetCurrentAudioDriver() : nullptr;
    return n ? n : "";
}

bool AudioSystem::init(const AudioOutputRequest& request) {
    // Invalidates all channels of the previous device; they have to be created anew after a second
    // init.
    close();
    error_.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    impl_->subsystem = true;
    SDL_AudioSpec want{};
    want.freq = request.rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(request.bufferFrames, 64, 32768));
    want.callback = &Impl::callback;
    want.userdata = impl_.get();
    // With an exact rate SDL converts internally if the hardware differs. Otherwise the device may
    // pick its own rate, and each channel's step makes up for it.
    const int rate = request.exactRate ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = 0;
    if (!request.stereoOnly) dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, rate | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    // Reached both when stereo is demanded and when the open with a free channel count failed. A
    // change of sample format is never allowed, so the callback can rely on floats.
    if (!dev) dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, rate);
    if (!dev) {
        error_ = SDL_GetError();
        if (error_.empty()) error_ = "no audio device";
        close();
        return false;
    }
    impl_->device = dev;
    // What was really obtained, not what was asked for; the mixer and the clock work from it. SDL
    // opens devices paused, so these fields are set before the first callback can run.
    impl_->spec = have;
    impl_->consumed = 0;
    impl_->callbackStart = 0;
    impl_->callbackTime = -1;
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

bool AudioSystem::isOpen() const { return impl_->device != 0; }

void AudioSystem::close() {
    if (impl_->device) {
        SDL_CloseAudioDevice(impl_->device); // joins the audio thread
        impl_->device = 0;
    }
    // The callback has stopped, so no lock is needed. Handles can outlive the system, and this
    // flag is what stops them from using their pointer to it.
    for (auto& s : impl_->channels) s->valid = false;
    impl_->channels.clear();
    if (impl_->subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->subsystem = false;
    }
}

int AudioSystem::deviceRate() const { return impl_->device ? impl_->spec.freq : 0; }
int AudioSystem::deviceChannels() const { return impl_->device ? impl_->spec.channels : 0; }
int AudioSystem::deviceBufferFrames() const { return impl_->device ? impl_->spec.samples : 0; }

namespace {
// Hands a prepared channel to the mixer; the callback sees it from its next buffer.
std::unique_ptr<AudioChannel> startChannel(AudioSystem::Impl* impl, std::shared_ptr<AudioChannel::State> state,
                                           bool paused, float volume) {
    // Set before the state is published, so the first buffer already obeys them and a channel
    // started paused makes no sound.
    state->paused = paused;
    state->volume = volume;
    impl->lock();
    impl->channels.push_back(state);
    impl->unlock();
    return std::make_unique<AudioChannel>(impl, std::move(state));
}
} // namespace

std::unique_ptr<AudioChannel> AudioSystem::play(std::shared_ptr<const AudioSound> sound, bool paused, float volume) {
    if (!impl_->device || !sound || sound->frames() == 0) return nullptr;
    auto state = std::make_shared<AudioChannel::State>();
    // The step is fixed for the channel's life, which holds because a new device means new
    // channels.
    state->step = static_cast<double>(sound->sampleRate()) / static_cast<double>(impl_->spec.freq);
    state->rate = sound->sampleRate();
    state->channels = sound->channels();
    state->frames = sound->frames();
    // Moved last, because the lines above still read from it. The state shares ownership, so the
    // samples stay alive while the channel plays.
    state->sound = std::move(sound);
    return startChannel(impl_.get(), std::move(state), paused, volume);
}

std::unique_ptr<AudioChannel> AudioSystem::play(std::shared_ptr<AudioRing> ring, bool paused, float volume) {
    if (!impl_->device || !ring || ring->frames() == 0) return nullptr;
    auto state = std::make_shared<AudioChannel::State>();
    state->step = static_cast<double>(ring->sampleRate()) / static_cast<double>(impl_->spec.freq);
    state->rate = ring->sampleRate();
    state->channels = ring->channels();
    state->frames = ring->frames();
    state->stage.resize(AudioChannel::State::kStageFrames * static_cast<std::size_t>(ring->channels()));
    // The ring may already stand in the middle of the song. Stage, cursor and reported position
    // all start there, which keeps the rule that the ring's read position equals stageStart +
    // stageFrames.
    state->stageStart = ring->position();
    state->cursor = state->startSource = state->lastReported = static_cast<double>(state->stageStart);
    state->ring = std::move(ring);
    return startChannel(impl_.get(), std::move(state), paused, volume);
}

// ---------------------------------------------------------------------------
// Channel

AudioChannel::AudioChannel(AudioSystem::Impl* system, std::shared_ptr<State> state)
    : system_(system), state_(std::move(state)) {}

AudioChannel::~AudioChannel() { stop(); }

void AudioChannel::stop() {
    State& s = *state_;
    if (!s.valid) return; // the system may already be gone
    system_->lock();
    s.valid = false;
    auto& list = system_->channels;
    // Drops the mixer's reference under the lock, so the callback is not walking the list while it
    // changes.
    list.erase(std::remove(list.begin(), list.end(), state_), list.end());
    system_->unlock();
}

// Takes effect from the next buffer mixed; sound already produced still plays out. Returns false
// once the song's end has been heard, as the other controls do.
bool AudioChannel::setPaused(bool paused) {
    State& s = *state_;
    if (!s.valid) return false;
    system_->lock();
    const bool ok = system_->alive(s, system_->audibleFrame(nowNs()));
    if (ok) s.paused = paused;
    system_->unlock();
    return ok;
}

bool AudioChannel::paused(bool& paused) const {
    const State& s = *state_;
    if (!s.valid) return false;
    system_->lock();
    const bool ok = system_->alive(s, system_->audibleFrame(nowNs()));
    if (ok) paused = s.paused;
    system_->unlock();
    return ok;
}

bool AudioChannel::isPlaying() const {
    bool p = false;
    // Tells whether the channel is still alive: the paused flag is thrown away, so a paused song
    // counts as playing.
    return paused(p);
}

bool AudioChannel::setVolume(float volume) {
    State& s = *state_;
    if (!s.valid) return false;
    system_->lock();
    const bool ok = system_->alive(s, system_->audibleFrame(nowNs()));
    if (ok) s.volume = volume;
    system_->unlock();
    return ok;
}

bool AudioChannel::setPosition(unsigned ms) {
    State& s = *state_;
    if (!s.valid) return false;
    system_->lock();
    // A song mixed to its end but not yet heard to its end can still be moved, and the resets
    // below bring it back to life.
    const bool ok = system_->alive(s, system_->audibleFrame(nowNs()));
    if (ok) {
        const double frames = static_cast<double>(s.frames);
        // 1500 ms at 44100 Hz is frame 66150. A time past the end is cut to the length, and the
        // next unpaused mix then ends the song at once.
        const double target = std::min(frames, static_cast<double>(ms) * s.rate / 1000.0);
        if (s.ring) {
            // The ring restarts its decoding there; the stage starts empty.
            s.stageStart = static_cast<std::size_t>(target);
            s.stageFrames = 0;
            s.ring->seek(s.stageStart);
        }
        s.cursor = target;
        s.consumedToEnd = false;
        s.endDevice = kNever;
        s.seekPending = true;
        s.seekSource = target;
        // Buffers before this frame still carry the old place, so until the listener gets here the
        // target itself is reported.
        s.seekDevice = system_->consumed;
        // Without this a jump backwards would stay hidden behind the old, higher position.
        s.lastReported = target;
    }
    system_->unlock();
    return ok;
}

bool AudioChannel::position(unsigned& ms) const {
    State& s = *state_;
    if (!s.valid) return false;
    system_->lock();
    const double heard = system_->audibleFrame(nowNs());
    const bool ok = system_->alive(s, heard);
    if (ok) {
        double pos = s.startSource;
        if (s.seekPending && heard < static_cast<double>(s.seekDevice)) {
            pos = s.seekSource;
        } else {
            s.seekPending = false;
            // Searches from the newest record back for the one that contains the frame heard. If
            // none starts early enough, startSource stands, or the oldest kept record's start once
            // all slots have been looked at.
            const uint64_t kept = std::min<uint64_t>(s.fillCount, State::kFills);
            for (uint64_t k = 0; k < kept; ++k) {
                const State::Fill& f = s.fills[(s.fillCount - 1 - k) % State::kFills];
                if (heard >= static_cast<double>(f.deviceStart) || k + 1 == State::kFills) {
                    const double into = std::max(0.0, heard - static_cast<double>(f.deviceStart));
                    // A record from device frame 2048, 1024 frames long, covering song frames 1000
                    // to 1940.8, gives u = 0.5 at heard 2560 and so song frame 1470.4, or 33 ms at
                    // 44100 Hz. A record without mixed frames gives its start.
                    const double u = f.frames ? std::min(1.0, into / f.frames) : 0.0;
                    pos = f.sourceStart + u * (f.sourceEnd - f.sourceStart);
                    break;
                }
            }
        }
        // Between seeks the position only stands or rises, even if an estimate comes out lower
        // than the one before.
        pos = std::max(pos, s.lastReported);
        s.lastReported = pos;
        ms = static_cast<unsigned>(pos * 1000.0 / s.rate);
    }
    system_->unlock();
    return ok;
}

} // namespace platform
