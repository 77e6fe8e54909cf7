/*
 * Wraps a libsndfile handle as an AudioDecoder. openFile() checks the file and passes the handle
 * on, and from then on the decoder owns it. A failed seek or read keeps its reason in error_ for
 * error() to return later.
 */
#include "platform/AudioDecoder.h"

#include <sndfile.h>

namespace platform {

namespace {

class SndfileDecoder : public AudioDecoder {
public:
    SndfileDecoder(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
    ~SndfileDecoder() override { sf_close(file_); }
    SndfileDecoder(const SndfileDecoder&) = delete;
    SndfileDecoder& operator=(const SndfileDecoder&) = delete;

    int sampleRate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    std::size_t frames() const override { return static_cast<std::size_t>(info_.frames); }
    bool seek(std::size_t frame) override {
        // sf_seek gives the new position, so a negative value is the failure.
        if (sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) < 0) {
            error_ = sf_strerror(file_);
            return false;
        }
        return true;
    }
    long read(float* out, std::size_t count) override {
        const sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(count));
        // Zero frames alone means the song's end; zero with an error set is a decoding failure and
        // becomes -1.
        if (got < 0 || (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR)) {
            error_ = sf_strerror(file_);
            return -1;
        }
        return static_cast<long>(got);
    }
    std::string error() const override { return error_; }

private:
    SNDFILE* file_;
    SF_INFO info_;
    std::string error_;
};

} // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::openFile(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With no handle yet, the null argument asks for the reason of the failed open.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0) {
        // No decoder owns the handle yet, so it is closed here.
        sf_close(file);
        error = "no audio frames";
        return nullptr;
    }
    return std::make_unique<SndfileDecoder>(file, info);
}

} // namespace platform
