#include "app/Capture.h"

#include "base/NumberParse.h"
#include "base/Logger.h"
#include "base/StageClock.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Signals.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

bool parseInt(const std::string& text, int& out) { return base::parseNumber(text, out); }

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
            if (!parseInt(args[++i], o.frameMs) || o.frameMs < 0 || o.frameMs > Capture::kMaxTimeMs) {
                error = "--frame needs a time in ms from 0 to " + std::to_string(Capture::kMaxTimeMs) + ": " + args[i];
                return std::nullopt;
            }
            o.framePath = args[++i];
        } else if (a == "--render-only") {
            o.renderOnly = true;
        } else if (a == "--no-audio") {
            o.noAudio = true;
        } else if (a == "--no-video") {
            o.noVideo = true;
        } else if (a == "--video-only") {
            o.videoOnly = true;
            if (o.videoOption.empty()) o.videoOption = a;
        } else if (a == "--resume") {
            o.resume = true;
        } else if (a == "--allow-errors") {
            o.allowErrors = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--codec") {
            if (!need(i + 1, "--codec")) return std::nullopt;
            const auto codec = CapturePolicy::parseCodec(args[++i]);
            if (!codec) {
                error = "--codec needs h264 or ffv1: " + args[i];
                return std::nullopt;
            }
            o.policy.codec = *codec;
            if (o.videoOption.empty()) o.videoOption = a;
        } else if (a == "--crf") {
            if (!need(i + 1, "--crf")) return std::nullopt;
            if (!parseInt(args[++i], o.policy.crf) || o.policy.crf < 0 || o.policy.crf > CapturePolicy::kMaxCrf) {
                error = "--crf needs a quality from 0 (lossless) to 51: " + args[i];
                return std::nullopt;
            }
            if (o.videoOption.empty()) o.videoOption = a;
        } else if (a == "--preset") {
            if (!need(i + 1, "--preset")) return std::nullopt;
            if (!CapturePolicy::isPreset(args[++i])) {
                error = "--preset needs an x264 preset (ultrafast ... medium ... veryslow): " + args[i];
                return std::nullopt;
            }
            o.policy.preset = args[i];
            if (o.videoOption.empty()) o.videoOption = a;
        } else if (a == "--motion-blur") {
            if (!need(i + 1, "--motion-blur")) return std::nullopt;
            if (!parseInt(args[++i], o.motionBlur) || o.motionBlur < 1 || o.motionBlur > 64) {
                error = "--motion-blur needs a number of sub-frames from 1 to 64: " + args[i];
                return std::nullopt;
            }
        } else if (a == "--shutter") {
            if (!need(i + 1, "--shutter")) return std::nullopt;
            const std::string& v = args[++i];
            double shutter = 0;
            if (!base::parseNumber(v, shutter) || !(shutter > 0.0 && shutter <= 1.0)) {
                error = "--shutter needs the part of a frame the shutter is open, above 0 up to 1: " + v;
                return std::nullopt;
            }
            o.shutterPermille = std::max(1, static_cast<int>(std::lround(shutter * 1000.0)));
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
            if (!parseInt(args[++i], v) || v < 0 || v > Capture::kMaxTimeMs) {
                error = a + " needs a time in ms from 0 to " + std::to_string(Capture::kMaxTimeMs) + ": " + args[i];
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
    if (o.videoOnly && (o.noVideo || o.noAudio)) {
        error = "--video-only writes only the video: it cannot go with --no-video or --no-audio";
        return std::nullopt;
    }
    // A video setting asked for by name is never dropped in silence.
    if (!o.videoOption.empty() && o.mode == Mode::Capture && (o.noVideo || o.noAudio)) {
        error = o.videoOption + " sets up the video, which " + (o.noVideo ? "--no-video" : "--no-audio") +
                " leaves out";
        return std::nullopt;
    }
    if (o.check && (o.mode != Mode::Capture || o.resume || o.renderOnly || o.videoOnly)) {
        error = "--check tests a --capture folder: it cannot go with --frame, --resume, --render-only or --video-only";
        return std::nullopt;
    }
    if (o.resume && o.videoOnly) {
        error = "--resume continues from the PNG frames: a --video-only capture cannot be resumed";
        return std::nullopt;
    }
    if (o.resume && o.mode != Mode::Capture) {
        error = "--resume continues a --capture";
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
    if (options_.check) return true; // reads the folder only
    if (options_.mode == CaptureOptions::Mode::SingleFrame) {
        ok = platform::checkWritable(options_.framePath, error);
    } else if (!options_.renderOnly) {
        const std::string& out = options_.outDir;
        // The frames' folder is made with its parents (the output folder
        // alone for a video-only capture).
        ok = platform::makeDirectories(options_.videoOnly ? out : out + "/frames", error) &&
             platform::isReplaceable(out + "/frames.txt", error) &&
             platform::isReplaceable(out + "/audio.wav", error) &&
             platform::isReplaceable(out + "/" + options_.policy.videoFileName(), error);
        if (ok && !platform::isDirectory(out + "/frames") && !platform::isReplaceable(out + "/frames", error))
            ok = false; // a link or a file where the frames' folder goes
        if (ok && !options_.videoOnly)
            ok = platform::makeDirectories(out + "/frames", error) &&
                 platform::checkWritable(out + "/frames/000000.png", error);
        ok = ok && platform::checkWritable(out + "/frames.txt", error) &&
             platform::checkWritable(out + "/manifest.txt", error) &&
             (options_.noAudio || platform::checkWritable(out + "/audio.wav", error));
        // A video asked for by name needs its encoder: said before anything
        // is loaded, not after hours of frames.
        const bool video = !options_.noVideo && !options_.noAudio;
        if (ok && video && !options_.videoOption.empty() && !platform::ffmpegAvailable()) {
            error = options_.videoOption + " needs ffmpeg to encode the video, and there is no ffmpeg program on the "
                                           "PATH (install ffmpeg, or capture without " +
                    options_.videoOption + ")";
            ok = false;
        }
        // What an earlier capture left stays until this one has started
        // (begin()): a capture that cannot open its window or load the
        // production leaves it as it was.
    }
    if (!ok) report(error);
    return ok;
}

std::string Capture::framePath(int64_t index) const {
    if (options_.mode != CaptureOptions::Mode::Capture) return options_.framePath;
    if (options_.videoOnly) return {};
    char name[32];
    std::snprintf(name, sizeof name, "/frames/%06lld.png", static_cast<long long>(index));
    return options_.outDir + name;
}

const CaptureManifest& Capture::manifest() {
    if (!manifest_)
        manifest_ = CaptureManifest::describe(platform::ownExecutable(), options_.width, options_.height, options_.fps,
                                              options_.fromMs, toMs_, options_.motionBlur, options_.shutterPermille,
                                              "data");
    return *manifest_;
}

std::string Capture::foreignReason() {
    std::string text;
    if (!platform::readFile(options_.outDir + "/manifest.txt", text))
        return "it has no manifest.txt that says what it was captured from";
    const auto before = CaptureManifest::parse(text);
    if (!before) return "its manifest.txt is damaged";
    return before->differenceFrom(manifest());
}

bool Capture::readListedLines(std::vector<std::string>& lines, std::string& why) {
    std::string text;
    if (!platform::readFile(options_.outDir + "/frames.txt", text)) {
        why = "it has no frames.txt";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && static_cast<int64_t>(lines.size()) < frameCount_) {
        const int64_t n = static_cast<int64_t>(lines.size());
        long long index = -1, t = -1;
        char rest = 0;
        const bool parsed = std::sscanf(line.c_str(), "%lld %lld %c", &index, &t, &rest) == 2;
        const int expected = frameTime(options_.fps, firstFrameToWrite_ + n);
        if (!parsed || index != n || t != expected) {
            // The list is written whole or not at all: a line that differs
            // comes from a capture with other settings.
            why = "line " + std::to_string(n + 1) + " of its frames.txt reads \"" + line + "\", not frame " +
                  std::to_string(n) + " at " + std::to_string(expected) + " ms";
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

int64_t Capture::firstUnsoundFrame(int64_t count, std::string& why) {
    // Decoding is most of the cost: the frames are shared out among threads,
    // lowest first, and nothing after a frame known to be unsound is looked at.
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> firstBad{count};
    std::mutex mutex;
    std::map<int64_t, std::string> reasons;
    auto work = [&] {
        for (;;) {
            const int64_t i = next++;
            if (i >= count || i > firstBad.load()) return;
            std::string error;
            if (platform::checkPng(framePath(i), options_.width, options_.height, error)) continue;
            std::lock_guard lock(mutex);
            reasons[i] = error;
            if (i < firstBad.load()) firstBad = i;
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < count; ++t) helpers.emplace_back(work);
    work();
    for (auto& t : helpers) t.join();
    const int64_t bad = firstBad.load();
    if (bad < count) why = "frame " + std::to_string(bad) + " (" + framePath(bad) + "): " + reasons[bad];
    return bad;
}

bool Capture::readResumeList() {
    if (!platform::fileExists(options_.outDir + "/frames.txt")) return true; // nothing yet: start afresh
    const std::string refused = "cannot resume " + options_.outDir + ": ";
    if (const std::string why = foreignReason(); !why.empty()) {
        report(refused + why);
        return false;
    }
    std::vector<std::string> lines;
    std::string why;
    if (!readListedLines(lines, why)) {
        report(refused + why);
        return false;
    }
    // Every listed frame is looked at before it is trusted: one that is
    // missing, cut short or of another size is drawn again, with the
    // frames after it.
    const double start = stageclock::nowMs();
    kept_ = firstUnsoundFrame(static_cast<int64_t>(lines.size()), why);
    logLine() << "capture: " << lines.size() << " listed frames verified in "
              << (stageclock::nowMs() - start) / 1000.0 << " s" << std::endl;
    if (kept_ < static_cast<int64_t>(lines.size()))
        report("resume: " + why + "; it is drawn again, with the frames after it");
    for (int64_t i = 0; i < kept_; ++i) keptList_ += lines[static_cast<size_t>(i)] + "\n";
    return true;
}

int Capture::check(int endTime) {
    if (!setRange(endTime)) return 1;
    std::string why;
    std::vector<std::string> lines;
    bool foreign = false;
    if (!platform::fileExists(options_.outDir + "/frames.txt")) why = "it has no frames.txt";
    else if (why = foreignReason(); !why.empty()) {
        foreign = true;
    } else if (!readListedLines(lines, why)) {
    } else if (static_cast<int64_t>(lines.size()) < frameCount_) {
        why = "its frames.txt lists " + std::to_string(lines.size()) + " of its " + std::to_string(frameCount_) +
              " frames";
    } else if (!options_.noAudio && !platform::fileExists(options_.outDir + "/audio.wav")) {
        why = "it has no audio.wav";
    } else {
        const double start = stageclock::nowMs();
        firstUnsoundFrame(frameCount_, why);
        logLine() << "capture: " << frameCount_ << " listed frames verified in "
                  << (stageclock::nowMs() - start) / 1000.0 << " s" << std::endl;
    }
    if (why.empty()) return 0;
    report(options_.outDir + " is not a complete capture: " + why);
    return foreign ? 3 : 1;
}

bool Capture::feedKeptFrames() {
    for (int64_t i = 0; i < kept_; ++i) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        std::string error;
        if (!platform::readPngForGL(framePath(i), w, h, pixels, error) ||
            (w != options_.width || h != options_.height ? (error = "cannot resume: " + framePath(i) +
                                                                    " has another size",
                                                            false)
                                                         : !video_.writeFrame(pixels, error))) {
            report(error);
            return false;
        }
    }
    return true;
}

bool Capture::setRange(int endTime) {
    toMs_ = options_.toMs.value_or(std::min(endTime, Capture::kMaxTimeMs));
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
    return true;
}

bool Capture::begin(int endTime, const std::string& songName, const std::string& songPath) {
    startTick_ = platform::millis();
    startTimes_ = platform::threadTimes();
    lastProgress_ = lastList_ = startTick_;
    terminal_ = platform::stderrIsTerminal();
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
    if (!setRange(endTime)) return false;
    if (toMs_ > endTime)
        report("warning: the range ends at " + std::to_string(toMs_) + " ms, after the production's end time " +
               std::to_string(endTime) + " ms: the frames after it show no scene");
    if (options_.renderOnly) return true;
    // The window is open and the production loaded: only now does what an
    // earlier capture left make way, frames.txt and manifest.txt first (no
    // list may outlive the frames it names).
    std::string error;
    if (options_.resume) {
        // The frames listed stay; everything after them is drawn and
        // written again. The kept frames are drawn again too (not read
        // back), so that the trail the new frames show is the one an
        // uninterrupted capture had: the pictures come out identical.
        if (!readResumeList()) return false;
        if (!platform::clearCaptureFolder(options_.outDir, kept_, error)) {
            report(error);
            return false;
        }
        if (kept_ > 0) report("resuming " + options_.outDir + " after frame " + std::to_string(kept_ - 1));
    } else if (!platform::clearCaptureFolder(options_.outDir, -1, error)) {
        report(error);
        return false;
    }
    // What the frames are made from, before the first of them.
    if (!platform::replaceCaptureFile(options_.outDir + "/manifest.txt", manifest().text(), error)) {
        report(error);
        return false;
    }
    if (!options_.noAudio) {
        // A capture without its music is not the production: only on request.
        if (songPath.empty()) {
            report(songName.empty() ? std::string("the script names no song (--no-audio captures without sound)")
                                    : "song data/audio/" + songName +
                                          " not found (--no-audio captures without sound)");
            return false;
        }
        wavPath_ = options_.outDir + "/audio.wav";
        songPath_ = songPath;
        int64_t songMs = 0;
        if (!platform::writeSongRange(songPath, options_.fromMs, toMs_, wavPath_, error, &songMs)) {
            report(error);
            return false;
        }
        if (songMs < toMs_)
            report("warning: the song " + songName + " ends at " + std::to_string(songMs) +
                   " ms, before the captured range ends at " + std::to_string(toMs_) +
                   " ms: audio.wav is shorter than the pictures");
    }
    const bool wantVideo = !wavPath_.empty() && !options_.noVideo;
    const std::string videoName = options_.outDir + "/" + options_.policy.videoFileName();
    if (wantVideo && !platform::ffmpegAvailable()) {
        // prepareOutput() refused a video asked for by name.
        report("warning: there is no ffmpeg program on the PATH, so no " + videoName +
               " is written (the frames and audio.wav are)");
    } else if (wantVideo) {
        video_open_ = video_.open(videoName,
                                  options_.policy.ffmpegArguments(options_.width, options_.height, options_.fps,
                                                                  wavPath_, toMs_ - options_.fromMs),
                                  static_cast<size_t>(options_.width) * options_.height * 4, error);
        if (!video_open_) {
            if (!options_.videoOption.empty()) {
                report("cannot encode the video: " + error);
                return false;
            }
            report("warning: no video: " + error);
        }
        if (video_open_ && !feedKeptFrames()) return false;
    }
    writer_ = std::make_unique<FrameWriter>(video_open_ ? &video_ : nullptr, 0, 0, !options_.videoOnly);
    if (kept_ > 0) writer_->startList(keptList_, static_cast<int>(kept_));
    return true;
}

int64_t Capture::preRollFrames() const { return firstFrameAtOrAfter(kPreRollMs, options_.fps); }

int Capture::nextFrameTime() const {
    if (options_.motionBlur <= 1) return frameTime(options_.fps, frame_);
    return MotionBlur::subFrameTime(frame_, options_.fps, sub_, options_.motionBlur, options_.shutterPermille);
}

// An interrupt waits for the frame in progress, all its sub-frames.
bool Capture::done() const { return failed_ || (interruptSignal_ != 0 && sub_ == 0) || frame_ >= endFrame_; }

void Capture::interrupt(int signal) {
    interruptSignal_ = signal;
    // Nothing more is drawn after the frame in progress: what is left is
    // the encoder's, which then need not yield any more.
    if (video_open_) video_.hurry();
}

int Capture::framesWritten() const { return writer_ ? writer_->writtenCount() : 0; }

bool Capture::grab() {
    if (done()) return !failed_;
    const int t = frameTime(options_.fps, frame_);
    const bool write = frame_ >= firstFrameToWrite_ + kept_ && !options_.renderOnly;
    const bool blurred = options_.motionBlur > 1;
    // Drawing alone (the measure a capture's cost is compared with) moves
    // through the screens as a capture that reads them does.
    if (options_.renderOnly && !blurred && frame_ >= firstFrameToWrite_) screen_.skipRead();
    if (blurred) {
        // Every frame, the pre-roll's too, is drawn as its sub-frames, so a
        // chunk's trail is the one a whole capture has there.
        if (write) {
            std::vector<uint8_t> pixels;
            screen_.read(pixels);
            blur_.add(pixels);
        }
        if (++sub_ < options_.motionBlur) return true;
        sub_ = 0;
    }
    if (write) {
        // Files and frames.txt number the written frames from 0.
        const int64_t index = frame_ - firstFrameToWrite_;
        std::string path = framePath(index);
        std::string entry = std::to_string(index) + " " + std::to_string(t) + "\n";
        if (blurred) {
            if (!writer_->push(std::move(path), options_.width, options_.height, blur_.take(), std::move(entry))) {
                failed_ = true; // the writer's error is reported once, by finish()
                return false;
            }
        } else {
            // The frame travels to memory while the next ones are drawn; once
            // every read-back buffer is busy, the oldest frame, long arrived, is
            // handed to the writer. Encoding runs on the writer's threads; the
            // frame enters frames.txt once its file is complete.
            if (screen_.readsInFlight() == render::OffscreenScreen::kReadsInFlight && !queueOldestRead())
                return false;
            const double start = stageclock::nowMs();
            screen_.requestRead();
            requestMs_.push_back(stageclock::nowMs() - start);
            reading_.push_back(PendingFrame{std::move(path), std::move(entry)});
        }
        logLine() << "captured frame " << index << " at " << t << " ms" << std::endl;
    }
    ++frame_;
    afterFrame();
    return true;
}

std::string Capture::productionErrors() {
    std::string problems;
    auto add = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
    for (const auto& [name, shader] : ShaderManager::instance().shaders())
        if (shader->used() && !shader->error().empty()) add("shader " + name + " failed: " + shader->error());
    for (const auto& name : ShaderManager::instance().missingAsked()) add("shader " + name + " is missing");
    for (const auto& name : TextureManager::instance().missingBound())
        add("picture " + name + " is missing or could not be decoded");
    return problems;
}

void Capture::afterFrame() {
    // The production's own faults stop the capture at the first frame that
    // shows them: hours of frames drawn without a shader are worth nothing.
    if (!options_.allowErrors && !failed_) {
        if (std::string problems = productionErrors(); !problems.empty()) {
            // Reported by finish(), in its count line.
            failed_ = true;
            errorReported_ = true;
            problems_ = std::move(problems);
            return;
        }
    }
    const uint32_t now = platform::millis();
    if (options_.mode == CaptureOptions::Mode::Capture && !options_.renderOnly && now - lastList_ >= 1000) {
        lastList_ = now;
        if (!writeFrameList()) {
            failed_ = true;
            errorReported_ = true;
        }
    }
    if (frame_ > firstFrameToWrite_ && (now - lastProgress_ >= 1000 || frame_ == endFrame_)) {
        lastProgress_ = now;
        progress();
    }
}

void Capture::progress() {
    const double seconds = (platform::millis() - startTick_) / 1000.0;
    const int64_t taken = framesTaken();
    const double rate = seconds > 0 ? taken / seconds : 0.0;
    const double left = rate > 0 ? (frameCount_ - taken) / rate : 0.0;
    char line[160];
    std::snprintf(line, sizeof line, "frame %lld/%lld  time %d ms  %.1f frames/s  %.0f s left",
                  static_cast<long long>(taken), static_cast<long long>(frameCount_),
                  frameTime(options_.fps, frame_ - 1), rate, left);
    // On a terminal the line is redrawn in place; in a file or a pipe every
    // update is a line of its own.
    if (terminal_) {
        std::fprintf(stderr, "\r%s   ", line);
        progressOpen_ = true;
        if (taken == frameCount_) {
            std::fputc('\n', stderr);
            progressOpen_ = false;
        }
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
    std::fflush(stderr);
}

bool Capture::queueOldestRead() {
    PendingFrame frame = std::move(reading_.front());
    reading_.pop_front();
    std::vector<uint8_t> pixels;
    const double start = stageclock::nowMs();
    const bool taken = screen_.takeRead(pixels);
    const double took = stageclock::nowMs();
    takeMs_.push_back(took - start);
    if (!taken) {
        failed_ = true;
        if (!errorReported_) report("cannot read " + frame.path + " back from the graphics driver");
        errorReported_ = true;
        return false;
    }
    // Alpha is whatever the frame left there: the PNG is written as RGB and
    // the video encoder drops it too.
    const bool pushed = writer_->push(std::move(frame.path), screen_.width(), screen_.height(), std::move(pixels),
                                      std::move(frame.entry));
    pushMs_.push_back(stageclock::nowMs() - took);
    if (!pushed) {
        failed_ = true; // the writer's error is reported once, by finish()
        return false;
    }
    return true;
}

namespace {
// "median M ms, 95th percentile P ms" of a list of milliseconds.
std::string spread(std::vector<double> ms) {
    if (ms.empty()) return "none";
    std::sort(ms.begin(), ms.end());
    char text[80];
    std::snprintf(text, sizeof text, "median %.2f ms, 95th percentile %.2f ms", ms[ms.size() / 2],
                  ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]);
    return text;
}
} // namespace

void Capture::logCost() const {
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(2);
    const uint32_t now = platform::millis();
    line << "capture cost: " << (now - startTick_) / 1000.0 << " s, of which "
         << (now - std::max(finishTick_, startTick_)) / 1000.0 << " s after the last frame was drawn; thread seconds since the first frame (running + waiting for a core):";
    for (auto t : platform::threadTimes()) {
        for (const auto& before : startTimes_)
            if (before.name == t.name) {
                t.running -= before.running;
                t.waiting -= before.waiting;
            }
        if (t.running + t.waiting >= 0.005) line << " " << t.name << " " << t.running << " + " << t.waiting;
    }
    if (video_open_) line << "; ffmpeg " << video_.processorSeconds();
    if (!requestMs_.empty())
        line << "; per frame: read-back started in " << spread(requestMs_) << ", pixels taken in " << spread(takeMs_)
             << ", handed to the writer in " << spread(pushMs_);
    logLine() << line.str() << std::endl;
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
    // Through a temporary file and a rename: a kill leaves the old list or
    // the new one, and either names complete frames only.
    if (platform::replaceCaptureFile(path, writer_->writtenList(), error)) return true;
    if (!errorReported_) report(error);
    return false;
}

void Capture::trimAudioToFrames() {
    if (wavPath_.empty() || songPath_.empty() || !writer_) return;
    const int64_t frames = framesWritten();
    if (frames >= frameCount_) return;
    // The sound up to the moment the next frame would have shown: what a
    // capture of the range of the written frames holds.
    const int endMs = static_cast<int>(
        std::max<int64_t>(options_.fromMs, std::min<int64_t>(toMs_, frameTime(options_.fps, firstFrameToWrite_ + frames))));
    std::string error;
    if (!platform::writeSongRange(songPath_, options_.fromMs, endMs, wavPath_, error)) report(error);
}

int Capture::finish() {
    finishTick_ = platform::millis();
    if (video_open_) video_.hurry(); // the drawing is over
    const bool written = drainWriter();
    const bool listed = writeFrameList();
    const int count = framesWritten();
    const std::string drewWithErrors =
        problems_.empty() ? std::string() : "the production drew with errors: " + problems_;
    if (options_.mode == CaptureOptions::Mode::SingleFrame) {
        if (!problems_.empty()) {
            report(options_.framePath + " not written: " + drewWithErrors + " (--allow-errors writes it anyway)");
            return 1;
        }
        if (interruptSignal_ && frame_ < endFrame_) {
            report("interrupted before the frame at " + std::to_string(options_.frameMs) + " ms");
            return 128 + interruptSignal_;
        }
        return written ? 0 : 1;
    }
    if (options_.renderOnly) {
        logCost();
        report(std::to_string(framesTaken()) + " frames rendered" +
               (interruptSignal_ ? " (interrupted by " + platform::signalName(interruptSignal_) + ")" : ""));
        return interruptSignal_ ? 128 + interruptSignal_ : 0;
    }
    if (video_open_) {
        // An interrupted or failed capture still closes the encoder; its
        // video holds the frames it was given, and their sound.
        std::string error;
        if (!video_.finish(error) && written && !interruptSignal_) {
            report(error);
            return 1;
        }
    }
    trimAudioToFrames();
    logCost();
    if (interruptSignal_ && written) {
        report("capture interrupted after " + std::to_string(count) + " frames");
        return 128 + interruptSignal_;
    }
    if (!written || !listed || frame_ < endFrame_) {
        report("capture incomplete: " + std::to_string(count) + " of " + std::to_string(frameCount_) +
               " frames written to " + options_.outDir +
               (problems_.empty() ? "" : ": " + drewWithErrors + " (--allow-errors captures anyway)"));
        return 1;
    }
    // Allowed errors are still named: the author should know.
    const std::string allowed = productionErrors();
    report(std::to_string(count) + " frames written to " + options_.outDir +
           (allowed.empty() ? "" : " (drawn with errors: " + allowed + ")"));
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
    trimAudioToFrames();
    if (options_.mode == CaptureOptions::Mode::Capture && !options_.renderOnly)
        report(reason + "; capture stopped after " + std::to_string(framesWritten()) + " frames");
    else
        report(reason);
}
