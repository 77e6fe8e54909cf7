#pragma once
// A song opened for decoding piece by piece: the frames from any position,
// without the whole song in memory. AudioRing reads it on its worker thread.
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // The song's length in frames as the file states it.
    virtual std::size_t frames() const = 0;
    // Moves the next read to frame (at most frames()). False on failure.
    virtual bool seek(std::size_t frame) = 0;
    // Decodes up to count frames of interleaved floats into out. Returns the
    // frames decoded, 0 at the end of the song, -1 when the data cannot be
    // decoded (error() says why).
    virtual long read(float* out, std::size_t count) = 0;
    virtual std::string error() const = 0;

    // A file libsndfile reads (Ogg Vorbis, FLAC, WAV and its other formats),
    // which seeks in it. nullptr with the reason in error when it cannot be
    // opened or has no frames.
    static std::unique_ptr<AudioDecoder> openFile(const std::string& path, std::string& error);
};

} // namespace platform
