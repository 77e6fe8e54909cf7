#include "app/Capture.h"

#include "base/Logger.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Signals.h"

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
        } else if (a == "--no-audio") {
            o.noAudio = true;
        } else if (a == "--no-video") {
            o.noVideo = true;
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

int Capture::frameTime(int fps, int64_t k) { return static_cast<int>(k * 1000 / fps); }

int64_t Capture::firstFrameAtOrAfter(int ms, int fps) { return (static_cast<int64_t>(ms) * fps + 999) / 1000; }

void Capture::report(const std::string& message) {
    if (progressOpen_) std::fputc('\n', stderr);
    progressOpen_ = false;
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    std::fflush(stderr);
    logLine() << "capture: " << message << std::endl;
}

bool Capture::prepareOutput() {
    std::string error;
    bool ok = true;
    if (options_.mode == CaptureOptions::Mode::SingleFrame) {
        ok = platform::checkWritable(options_.framePath, error);
    } else if (!options_.renderOnly) {
        ok = platform::makeDirectories(options_.outDir + "/frames", error) &&
             platform::checkWritable(options_.outDir + "/frames/000000.png", error) &&
             platform::checkWritable(options_.outDir + "/frames.txt", error) &&
             (options_.noAudio || platform::checkWritable(options_.outDir + "/audio.wav", error));
    }
    if (!ok) report(error);
    return ok;
}

bool Capture::begin(int endTime, const std::string& songName, const std::string& songPath) {
    startTick_ = platform::millis();
    if (std::string error; !screen_.create(options_.width, options_.height, error)) {
        report("cannot capture at " + std::to_string(options_.width) + "x" + std::to_string(options_.height) + ": " +
               error);
        return false;
    }
    if (options_.mode == CaptureOptions::Mode::SingleFrame) {
        // The frame of the grid at or before the moment, after its pre-roll.
        endFrame_ = static_cast<int64_t>(options_.frameMs) * options_.fps / 1000 + 1;
        firstFrameToWrite_ = endFrame_ - 1;
        frameCount_ = 1;
        frame_ = std::max<int64_t>(0, firstFrameToWrite_ - preRollFrames());
        writer_ = std::make_unique<FrameWriter>(nullptr);
        return true;
    }
    toMs_ = options_.toMs.value_or(endTime);
    if (toMs_ <= options_.fromMs) {
        report("nothing to capture between " + std::to_string(options_.fromMs) + " and " + std::to_string(toMs_) +
               " ms");
        return false;
    }
    // Frames of the grid whose time lies in [from, to).
    firstFrameToWrite_ = firstFrameAtOrAfter(options_.fromMs, options_.fps);
    endFrame_ = firstFrameAtOrAfter(toMs_, options_.fps);
    frameCount_ = endFrame_ - firstFrameToWrite_;
    frame_ = std::max<int64_t>(0, firstFrameToWrite_ - preRollFrames());
    if (frameCount_ <= 0) {
        report("no frame at " + std::to_string(options_.fps) + " fps between " + std::to_string(options_.fromMs) +
               " and " + std::to_string(toMs_) + " ms");
        return false;
    }
    if (options_.renderOnly) return true;
    if (!options_.noAudio) {
        // A capture without its music is not the production: only on request.
        if (songPath.empty()) {
            report(songName.empty() ? std::string("the script names no song (--no-audio captures without sound)")
                                    : "song data/audio/" + songName +
                                          " not found (--no-audio captures without sound)");
            return false;
        }
        wavPath_ = options_.outDir + "/audio.wav";
        std::string error;
        if (!platform::writeSongRange(songPath, options_.fromMs, toMs_, wavPath_, error)) {
            report(error);
            return false;
        }
    }
    std::string error;
    if (!wavPath_.empty() && !options_.noVideo && platform::ffmpegAvailable()) {
        video_open_ = video_.open(options_.outDir + "/velmora.mp4", wavPath_, options_.width, options_.height,
                                  options_.fps, error);
        if (!video_open_) report("no video: " + error);
    }
    writer_ = std::make_unique<FrameWriter>(video_open_ ? &video_ : nullptr);
    return true;
}

int64_t Capture::preRollFrames() const { return firstFrameAtOrAfter(kPreRollMs, options_.fps); }

int Capture::nextFrameTime() const { return frameTime(options_.fps, frame_); }

bool Capture::done() const { return failed_ || interruptSignal_ != 0 || frame_ >= endFrame_; }

void Capture::interrupt(int signal) { interruptSignal_ = signal; }

int Capture::framesWritten() const { return writer_ ? writer_->writtenCount() : 0; }

bool Capture::grab() {
    if (done()) return !failed_;
    const int t = nextFrameTime();
    const bool write = frame_ >= firstFrameToWrite_ && !options_.renderOnly;
    if (write) {
        // Files and frames.txt number the written frames from 0.
        const int64_t index = frame_ - firstFrameToWrite_;
        std::string path = options_.framePath;
        if (options_.mode == CaptureOptions::Mode::Capture) {
            char name[32];
            std::snprintf(name, sizeof name, "/frames/%06lld.png", static_cast<long long>(index));
            path = options_.outDir + name;
        }
        // The frame travels to memory while the next ones are drawn; once
        // every read-back buffer is busy, the oldest frame, long arrived, is
        // handed to the writer. Encoding runs on the writer's threads; the
        // frame enters frames.txt once its file is complete.
        if (screen_.readsInFlight() == render::OffscreenScreen::kReadsInFlight && !queueOldestRead()) return false;
        screen_.requestRead();
        reading_.push_back(PendingFrame{std::move(path), std::to_string(index) + " " + std::to_string(t) + "\n"});
        logLine() << "captured frame " << index << " at " << t << " ms" << std::endl;
    }
    ++frame_;
    if (frame_ > firstFrameToWrite_) progress();
    return true;
}

void Capture::progress() {
    const double seconds = (platform::millis() - startTick_) / 1000.0;
    const int64_t taken = framesTaken();
    const double rate = seconds > 0 ? taken / seconds : 0.0;
    const double left = rate > 0 ? (frameCount_ - taken) / rate : 0.0;
    std::fprintf(stderr, "\rframe %lld/%lld  time %d ms  %.1f frames/s  %.0f s left   ",
                 static_cast<long long>(taken), static_cast<long long>(frameCount_),
                 frameTime(options_.fps, frame_ - 1), rate, left);
    progressOpen_ = true;
    if (taken == frameCount_) {
        std::fputc('\n', stderr);
        progressOpen_ = false;
    }
}

bool Capture::queueOldestRead() {
    PendingFrame frame = std::move(reading_.front());
    reading_.pop_front();
    std::vector<uint8_t> pixels;
    if (!screen_.takeRead(pixels)) {
        failed_ = true;
        if (!errorReported_) report("cannot read " + frame.path + " back from the graphics driver");
        errorReported_ = true;
        return false;
    }
    // Alpha is whatever the frame left there: the PNG is written as RGB and
    // the video encoder drops it too.
    if (!writer_->push(std::move(frame.path), screen_.width(), screen_.height(), std::move(pixels),
                       std::move(frame.entry))) {
        failed_ = true; // the writer's error is reported once, by finish()
        return false;
    }
    return true;
}

bool Capture::drainWriter() {
    // The frames still being read back first: the context is still there.
    // A frame that cannot be read back fails the capture like one that
    // cannot be written, also when it is the last.
    while (!reading_.empty() && !failed_) queueOldestRead();
    reading_.clear();
    std::string error;
    if (writer_ && !writer_->drain(error)) {
        failed_ = true;
        if (!errorReported_) report(error);
        errorReported_ = true;
    }
    return !failed_;
}

bool Capture::writeFrameList() {
    if (options_.mode != CaptureOptions::Mode::Capture || options_.renderOnly || !writer_) return true;
    const std::string path = options_.outDir + "/frames.txt";
    std::string error;
    if (platform::writeFile(path, writer_->writtenList(), error)) return true;
    report(error);
    return false;
}

int Capture::finish() {
    const bool written = drainWriter();
    const bool listed = writeFrameList();
    const int count = framesWritten();
    if (options_.mode == CaptureOptions::Mode::SingleFrame) {
        if (interruptSignal_ && frame_ < endFrame_) {
            report("interrupted before the frame at " + std::to_string(options_.frameMs) + " ms");
            return 128 + interruptSignal_;
        }
        return written ? 0 : 1;
    }
    if (options_.renderOnly) {
        report(std::to_string(framesTaken()) + " frames rendered" +
               (interruptSignal_ ? " (interrupted by " + platform::signalName(interruptSignal_) + ")" : ""));
        return interruptSignal_ ? 128 + interruptSignal_ : 0;
    }
    if (video_open_) {
        // An interrupted or failed capture still closes the encoder; its
        // video holds the frames it was given.
        std::string error;
        if (!video_.finish(error) && written && !interruptSignal_) {
            report(error);
            return 1;
        }
    }
    if (interruptSignal_ && written) {
        report("capture interrupted after " + std::to_string(count) + " frames");
        return 128 + interruptSignal_;
    }
    if (!written || !listed || frame_ < endFrame_) {
        report("capture incomplete: " + std::to_string(count) + " of " + std::to_string(frameCount_) +
               " frames written to " + options_.outDir);
        return 1;
    }
    report(std::to_string(count) + " frames written to " + options_.outDir);
    return 0;
}

void Capture::finishWithoutDisplay(const std::string& reason) {
    // Frames still in the driver's buffers are lost with the display.
    reading_.clear();
    drainWriter();
    writeFrameList();
    if (video_open_) {
        std::string ignored;
        video_.finish(ignored);
    }
    if (options_.mode == CaptureOptions::Mode::Capture && !options_.renderOnly)
        report(reason + "; capture stopped after " + std::to_string(framesWritten()) + " frames");
    else
        report(reason);
}
