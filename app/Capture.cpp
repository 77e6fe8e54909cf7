#include "app/Capture.h"

#include "base/Logger.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <GL/glew.h>

#include <charconv>
#include <cstdio>
#include <iostream>

namespace {

bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    return x != std::string::npos && parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h) && w > 0 &&
           h > 0 && w <= 16384 && h <= 16384;
}

} // namespace

std::optional<CaptureOptions> CaptureOptions::parse(const std::vector<std::string>& args, std::string& error) {
    if (args.empty()) return std::nullopt;
    CaptureOptions o;
    auto need = [&](size_t i, const char* what) {
        if (i < args.size()) return true;
        error = std::string("missing value after ") + what;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--capture") {
            if (!need(i + 1, "--capture")) return std::nullopt;
            o.mode = Mode::Capture;
            o.outDir = args[++i];
        } else if (a == "--frame") {
            if (!need(i + 2, "--frame")) return std::nullopt;
            o.mode = Mode::SingleFrame;
            if (!parseInt(args[++i], o.frameMs) || o.frameMs < 0) {
                error = "--frame needs a time in ms: " + args[i];
                return std::nullopt;
            }
            o.framePath = args[++i];
        } else if (a == "--render-only") {
            o.renderOnly = true;
        } else if (a == "--fps") {
            if (!need(i + 1, "--fps")) return std::nullopt;
            if (!parseInt(args[++i], o.fps) || o.fps <= 0 || o.fps > 1000) {
                error = "--fps needs a rate from 1 to 1000: " + args[i];
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!need(i + 1, "--size")) return std::nullopt;
            if (!parseSize(args[++i], o.width, o.height)) {
                error = "--size needs WIDTHxHEIGHT: " + args[i];
                return std::nullopt;
            }
        } else if (a == "--from" || a == "--to") {
            if (!need(i + 1, a.c_str())) return std::nullopt;
            int v = 0;
            if (!parseInt(args[++i], v) || v < 0) {
                error = a + " needs a time in ms: " + args[i];
                return std::nullopt;
            }
            if (a == "--from") o.fromMs = v;
            else o.toMs = v;
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    if (o.outDir.empty() && o.framePath.empty()) {
        error = "give --capture OUTDIR or --frame MS FILE.png";
        return std::nullopt;
    }
    return o;
}

Capture::Capture(CaptureOptions options) : options_(std::move(options)) {}

int Capture::frameTime(int fromMs, int fps, int64_t k) { return fromMs + static_cast<int>(k * 1000 / fps); }

bool Capture::begin(int endTime, const std::string& songPath) {
    startTick_ = platform::millis();
    if (options_.mode == CaptureOptions::Mode::SingleFrame) {
        // Frames 0 .. k where frame k is the last one at or before the moment.
        options_.fromMs = 0;
        frameCount_ = static_cast<int64_t>(options_.frameMs) * options_.fps / 1000 + 1;
        firstFrameToWrite_ = static_cast<int>(frameCount_ - 1);
        writer_ = std::make_unique<FrameWriter>(nullptr);
        return true;
    }
    toMs_ = options_.toMs.value_or(endTime);
    if (toMs_ <= options_.fromMs) {
        std::cerr << "velmora: nothing to capture between " << options_.fromMs << " and " << toMs_ << " ms\n";
        return false;
    }
    // Frames whose time lies in [from, to).
    frameCount_ = (static_cast<int64_t>(toMs_ - options_.fromMs) * options_.fps + 999) / 1000;
    if (options_.renderOnly) return true;
    if (!platform::makeDirectories(options_.outDir + "/frames")) {
        std::cerr << "velmora: cannot create " << options_.outDir << "/frames\n";
        return false;
    }
    wavPath_ = options_.outDir + "/audio.wav";
    std::string error;
    if (!songPath.empty() && !platform::writeSongRange(songPath, options_.fromMs, toMs_, wavPath_, error)) {
        std::cerr << "velmora: " << error << "\n";
        wavPath_.clear();
    }
    if (!wavPath_.empty() && platform::ffmpegAvailable()) {
        video_open_ = video_.open(options_.outDir + "/velmora.mp4", wavPath_, options_.width, options_.height,
                                  options_.fps, error);
        if (!video_open_) std::cerr << "velmora: no video: " << error << "\n";
    }
    writer_ = std::make_unique<FrameWriter>(video_open_ ? &video_ : nullptr);
    return true;
}

int Capture::nextFrameTime() const { return frameTime(options_.fromMs, options_.fps, frame_); }

bool Capture::done() const { return failed_ || frame_ >= frameCount_; }

bool Capture::grab(int width, int height) {
    if (done()) return !failed_;
    const int t = nextFrameTime();
    const bool write = frame_ >= firstFrameToWrite_ && !options_.renderOnly;
    if (write) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Captured pictures are opaque whatever the frame left in alpha.
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        std::string path = options_.framePath;
        if (options_.mode == CaptureOptions::Mode::Capture) {
            char name[32];
            std::snprintf(name, sizeof name, "/frames/%06lld.png", static_cast<long long>(frame_));
            path = options_.outDir + name;
        }
        // Encoding runs on the writer's thread while the next frames render.
        if (!writer_->push(std::move(path), width, height, std::move(pixels))) {
            std::string error;
            writer_->drain(error);
            std::cerr << "\nvelmora: " << error << "\n";
            failed_ = true;
            return false;
        }
        frameList_ += std::to_string(frame_) + " " + std::to_string(t) + "\n";
        logLine() << "captured frame " << frame_ << " at " << t << " ms" << std::endl;
    }
    ++frame_;
    progress();
    return true;
}

void Capture::progress() {
    const double seconds = (platform::millis() - startTick_) / 1000.0;
    const double rate = seconds > 0 ? frame_ / seconds : 0.0;
    const double left = rate > 0 ? (frameCount_ - frame_) / rate : 0.0;
    std::fprintf(stderr, "\rframe %lld/%lld  time %d ms  %.1f frames/s  %.0f s left   ",
                 static_cast<long long>(frame_), static_cast<long long>(frameCount_),
                 frameTime(options_.fromMs, options_.fps, frame_ - 1), rate, left);
    if (frame_ == frameCount_) std::fputc('\n', stderr);
}

bool Capture::finish() {
    std::string error;
    if (writer_ && !writer_->drain(error)) {
        std::cerr << "velmora: " << error << "\n";
        failed_ = true;
    }
    if (failed_ || frame_ < frameCount_) {
        std::cerr << "velmora: capture incomplete (" << frame_ << " of " << frameCount_ << " frames)\n";
        return false;
    }
    if (options_.mode == CaptureOptions::Mode::SingleFrame) return true;
    if (options_.renderOnly) {
        std::cerr << "velmora: " << frame_ << " frames rendered\n";
        return true;
    }
    if (!platform::writeFile(options_.outDir + "/frames.txt", frameList_)) {
        std::cerr << "velmora: cannot write " << options_.outDir << "/frames.txt\n";
        return false;
    }
    if (video_open_ && !video_.finish(error)) {
        std::cerr << "velmora: " << error << "\n";
        return false;
    }
    std::cerr << "velmora: " << frame_ << " frames written to " << options_.outDir << "\n";
    return true;
}
