#pragma once
// Reads a song file block by block as one channel (the mean of its
// channels), through the decoder the production streams songs with
// (AudioDecoder). For analysis, which needs neither the whole song in memory
// nor its channels apart.
#include "platform/AudioDecoder.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class SongReader {
public:
    // nullptr with a one-line reason in error: "no such file", "not a
    // file", or the decoder's reason for a file it cannot read.
    static std::unique_ptr<SongReader> open(const std::string& path, std::string& error);
    SongReader(const SongReader&) = delete;
    SongReader& operator=(const SongReader&) = delete;

    int sampleRate() const { return decoder_->sampleRate(); }
    int channels() const { return decoder_->channels(); }
    // Up to count mono samples into out; the number read, 0 at the end.
    std::size_t read(float* out, std::size_t count);

private:
    explicit SongReader(std::unique_ptr<AudioDecoder> decoder) : decoder_(std::move(decoder)) {}
    std::unique_ptr<AudioDecoder> decoder_;
    std::unique_ptr<float[]> frames_;
    std::size_t capacity_ = 0;
};

} // namespace platform
