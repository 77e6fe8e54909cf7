#pragma once
// Shared helpers of the script tests: read a script held in a string into a
// recording production and collect the log lines without their time stamps.
#include "app/Logger.h"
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

class RecordingTarget : public ScriptTarget {
public:
    explicit RecordingTarget(int type = 1) : type_(type) {}
    int productionType() const override { return type_; }
    void addTimelineEntry(const std::string& scene, int start, int end, int priority) override {
        entries.push_back({scene, start, end, priority});
    }
    void setEndTime(int ms) override { endTime = ms; }

    std::vector<Entry> entries;
    int endTime = 0;

private:
    int type_;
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

// Reads text as a whole script into target; returns the parse messages.
inline std::vector<std::string> read(const std::string& text, ScriptTarget& target) {
    LogCapture log;
    ScriptLoader loader;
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
