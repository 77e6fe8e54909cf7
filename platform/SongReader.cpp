/*
 * Checks that the path is a regular file before handing it to the decoder, then averages the
 * interleaved frames it delivers into mono, using a scratch buffer that grows to the largest
 * request and is reused.
 */
#include "platform/SongReader.h"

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
    std::string reason;
    auto decoder = AudioDecoder::openFile(path, reason);
    if (!decoder) {
        error = "not audio (" + reason + ")";
        return nullptr;
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<SongReader>(new SongReader(std::move(decoder)));
}

std::size_t SongReader::read(float* out, std::size_t count) {
    const auto channels = static_cast<std::size_t>(decoder_->channels());
    const std::size_t need = count * channels;
    if (capacity_ < need) {
        frames_ = std::make_unique<float[]>(need);
        capacity_ = need;
    }
    const long got = decoder_->read(frames_.get(), count);
    if (got <= 0) return 0;
    const float scale = 1.0f / static_cast<float>(channels);
    for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
        float sum = 0.0f;
        // Frame i starts at i * channels: in stereo, frame 3 is at indices 6 and 7, and samples
        // 0.5 and 0.25 give 0.375.
        for (std::size_t c = 0; c < channels; ++c) sum += frames_[i * channels + c];
        out[i] = sum * scale;
    }
    return static_cast<std::size_t>(got);
}

} // namespace platform
