#include "platform/SongReader.h"

#include <sndfile.h>

#include <filesystem>

namespace platform {

std::unique_ptr<SongReader> SongReader::open(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "no such file";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a file";
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = std::string("not audio (") + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        error = "not audio (no channels or no sample rate)";
        return nullptr;
    }
    std::unique_ptr<SongReader> reader(new SongReader());
    reader->file_ = file;
    reader->rate_ = info.samplerate;
    reader->channels_ = info.channels;
    return reader;
}

SongReader::~SongReader() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

std::size_t SongReader::read(float* out, std::size_t count) {
    const std::size_t need = count * static_cast<std::size_t>(channels_);
    if (capacity_ < need) {
        frames_ = std::make_unique<float[]>(need);
        capacity_ = need;
    }
    const sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(file_), frames_.get(), static_cast<sf_count_t>(count));
    if (got <= 0) return 0;
    const float scale = 1.0f / static_cast<float>(channels_);
    for (sf_count_t i = 0; i < got; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < channels_; ++c) sum += frames_[static_cast<std::size_t>(i * channels_ + c)];
        out[i] = sum * scale;
    }
    return static_cast<std::size_t>(got);
}

} // namespace platform
