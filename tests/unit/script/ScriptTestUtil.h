#pragma once
// Shared helpers of the script tests: read a script held in a string into a
// recording production and collect the log lines without their time stamps.
#include "base/Logger.h"
#include "democore/ScriptBlocks.h"
#include "poemdisk/Poem.h"
#include "poemdisk/PoetryBlocks.h"
#include "poemdisk/SongInfo.h"
#include "script/ScriptLoader.h"

#include <sstream>
#include <string>
#include <vector>

namespace scripttest {

struct Entry {
    std::string scene;
    int start, end, priority;
    bool operator==(const Entry&) const = default;
};

// Records what a read hands the production; poems and songs are read (and
// logged) but not kept.
class RecordingTarget : public ScriptTarget, public poemdisk::PoetryBlockTarget {
public:
    explicit RecordingTarget(base::ProductionType type = base::ProductionType::Timeline) : type_(type) {}
    base::ProductionType productionType() const override { return type_; }
    void addTimelineEntry(const std::string& scene, int start, int end, int priority) override {
        entries.push_back({scene, start, end, priority});
    }
    void setEndTime(int ms) override { endTime = ms; }
    void setSoundEnabled(bool on) override { sound = on; }
    void setDeveloperMode(bool on) override { developerMode = on; }
    void setSongName(const std::string& name) override { song = name; }
    void setJumpTime(int ms) override { jumpTime = ms; }
    void setQuality(base::Quality q) override { quality = q; }
    void setWindowMultisample(bool on) override { windowMultisample = on; }
    void addPoem(std::unique_ptr<poemdisk::Poem>) override {}
    void addSongInfo(std::unique_ptr<poemdisk::SongInfo>) override {}

    std::vector<Entry> entries;
    int endTime = 0;
    // The configuration as the script set it (unset: the production's defaults).
    int jumpTime = 0;
    base::Quality quality = base::Quality::Full;
    bool windowMultisample = true;
    std::string song;
    bool developerMode = true;
    bool sound = true;

private:
    base::ProductionType type_;
};

// Log lines written since the capture began, each without its 24-character prefix.
class LogCapture {
public:
    LogCapture() { Logger::instance().setStream(&out_); }
    ~LogCapture() { Logger::instance().setStream(nullptr); }
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out_.str());
        for (std::string line; std::getline(in, line);) result.push_back(line.size() >= 24 ? line.substr(24) : line);
        return result;
    }
    // Only the lines between "loading script ..." and "Parsing done!".
    std::vector<std::string> messages() const {
        std::vector<std::string> all = lines();
        std::vector<std::string> result;
        for (const auto& l : all)
            if (l.rfind("loading script ", 0) != 0 && l != "Parsing done!") result.push_back(l);
        return result;
    }
    void clear() { out_.str(""); }

private:
    std::ostringstream out_;
};

// Reads text as a whole script into target with every block reader of both
// productions; returns the parse messages.
inline std::vector<std::string> read(const std::string& text, RecordingTarget& target) {
    LogCapture log;
    ScriptLoader loader;
    democore::addTimelineBlockReaders(loader);
    poemdisk::addPoetryBlockReaders(loader, target);
    loader.loadText(text, "test", target);
    return log.messages();
}

inline std::vector<std::string> read(const std::string& text) {
    RecordingTarget target;
    return read(text, target);
}

inline std::string err(int line, const std::string& message) {
    return "!! parse error on line(" + std::to_string(line) + ") : " + message;
}

using Lines = std::vector<std::string>;

} // namespace scripttest
