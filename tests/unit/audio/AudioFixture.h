#pragma once
// Helpers of the audio tests: songs written by hand as WAV images (RIFF
// header + 16-bit PCM), SDL's disk driver as the output, and the file it wrote.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace audiotest {

inline std::string wavBytes(int rate, int channels, const std::vector<int16_t>& samples) {
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    u32(36 + dataSize);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(dataSize);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return out;
}

// A stereo song whose every frame is unique and never silent: left 1 + i,
// right -(1 + i). At most 32766 frames.
inline std::vector<int16_t> rampStereo(int frames) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(static_cast<int16_t>(1 + i));
        s.push_back(static_cast<int16_t>(-(1 + i)));
    }
    return s;
}

// How the decoder scales 16-bit samples to floats.
inline float level(int16_t v) { return static_cast<float>(v) / 32768.0f; }

// Sets an environment variable (or removes it: nullptr) for its lifetime and
// puts back what was there, so the tests that run after it in the same
// process see the environment they started with.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old, hadValue_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadValue_) setenv(name_.c_str(), previous_.c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, previous_;
    bool hadValue_ = false;
};

// Routes SDL's audio to a raw file of this process; removes it at the end.
// realTime: the driver writes at the device's rate (a delay of 0 otherwise).
struct DiskOutput {
    std::string path = "/tmp/velmora-audio-" + std::to_string(getpid()) + ".raw";
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", path.c_str()};
    ScopedEnv delay;
    explicit DiskOutput(bool realTime = true) : delay("SDL_DISKAUDIODELAY", realTime ? nullptr : "0") {}
    ~DiskOutput() { std::remove(path.c_str()); }
    // The written samples (float, interleaved as the device was opened).
    std::vector<float> samples() const {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        return out;
    }
};

inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

inline std::string tempFolder() {
    std::string dir = "/tmp/velmora-audio-dir-" + std::to_string(getpid());
    std::string cmd = "mkdir -p " + dir;
    if (std::system(cmd.c_str()) != 0) return "/tmp";
    return dir;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace audiotest
