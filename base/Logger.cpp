/*
 * Writes log lines through out_, which points at an owned stream in file_, a caller's stream, or
 * null_, which has no buffer and discards writes. Setting a target falls back to null_ when given
 * nullptr, so writers need no check. Replacing an owned stream destroys it, so a reference from
 * beginLine() or stream() must not be kept across a change of target.
 */
#include "base/Logger.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

Logger& Logger::instance() {
    static Logger* logger = new Logger(); // never destroyed: logging works during exit
    return *logger;
}

// null_ is declared before out_ and so is initialised first; out_ can take its address here.
Logger::Logger() : null_(std::make_unique<std::ostream>(nullptr)), out_(null_.get()) {}

bool Logger::openFile(const std::string& path, std::string* error) {
    // Cleared so an older error is not reported as the reason; if a failed open leaves it 0,
    // EACCES is reported.
    errno = 0;
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    const bool ok = file->is_open();
    if (!ok && error) *error = std::strerror(errno ? errno : EACCES);
    // A file that cannot be opened leaves a failed stream: writes are ignored.
    file_ = std::move(file);
    out_ = file_.get();
    return ok;
}

namespace {
std::string& nameOfProgram() {
    static std::string* name = new std::string("velmora"); // never destroyed: used during exit
    return *name;
}
} // namespace

void setProgramName(const std::string& name) { nameOfProgram() = name; }
const std::string& programName() { return nameOfProgram(); }

// Returns after reporting; ending the program is left to the caller.
void logFatal(const std::string& message) {
    logLine() << message << std::endl;
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), message.c_str());
    std::fflush(stderr);
}

void Logger::setStream(std::ostream* stream) {
    file_.reset();
    out_ = stream ? stream : null_.get();
}

void Logger::adoptStream(std::unique_ptr<std::ostream> stream) {
    file_ = std::move(stream);
    out_ = file_ ? file_.get() : null_.get();
}

std::string Logger::prefix(int year, int month, int day, int hour, int minute, int second) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d     ", year, month, day, hour, minute, second);
    return buf;
}

std::ostream& Logger::beginLine() {
    // Calendar arithmetic of the standard library: UTC needs no time-zone data.
    using namespace std::chrono;
    // Flooring splits the time: 90061 s after the epoch is day 1 (1970-01-02) plus 3661 s,
    // 01:01:01.
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(now - day);
    *out_ << prefix(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                    static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
                    static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    // Puts the time stamp in the log even if the program dies while producing the rest of the
    // line.
    out_->flush();
    return *out_;
}

std::ostream& Logger::stream() { return *out_; }
