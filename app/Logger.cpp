/*
 * Writes time-stamped lines to one current stream: a file the logger owns, a stream the caller
 * owns, or a null stream that discards the text.
 */
#include "app/Logger.h"

#include "platform/Clock.h"

#include <cstdio>

Logger& Logger::instance() {
    static Logger* logger = new Logger(); // never destroyed: logging works during exit
    return *logger;
}

Logger::Logger() : null_(std::make_unique<std::ostream>(nullptr)), out_(null_.get()) {}

void Logger::openFile(const std::string& path) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    // A file that cannot be opened leaves a failed stream: writes are ignored.
    file_ = std::move(file);
    // The move destroyed any earlier file stream, so out_ must be repointed before the next write.
    out_ = file_.get();
}

void Logger::setStream(std::ostream* stream) {
    // Closes an open log file; a stream passed in stays the caller's and must outlive its use
    // here.
    file_.reset();
    out_ = stream ? stream : null_.get();
}

std::string Logger::prefix(int year, int month, int day, int hour, int minute, int second) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d     ", year, month, day, hour, minute, second);
    return buf;
}

std::ostream& Logger::beginLine() {
    const platform::UtcTime t = platform::utcNow();
    *out_ << prefix(t.year, t.month, t.day, t.hour, t.minute, t.second);
    out_->flush();
    return *out_;
}

std::ostream& Logger::stream() { return *out_; }
