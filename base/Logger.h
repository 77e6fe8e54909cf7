#pragma once
// The time-stamped log, "log.txt" in the working directory.
//
// Usage: Logger::instance().beginLine() << "piece " << value << std::endl;
// Every line is the UTC prefix "YYYY-MM-DD hh:mm:ss" plus five spaces, the
// pieces, and a line break followed by a flush, so the log is complete even
// when the program dies. A log that cannot be opened silently swallows writes.
#include <fstream>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <string>

class Logger {
public:
    // The process-wide logger; writes go nowhere until a target is set.
    static Logger& instance();

    // Replaces the target with the file at path (truncated); shared for
    // reading by other programs while open. False, with the system's reason
    // in error when given, when the file cannot be written: writes are then
    // ignored and the program runs on without a log.
    bool openFile(const std::string& path, std::string* error = nullptr);
    // Points the log at a stream owned by the caller (tests). nullptr: discard.
    void setStream(std::ostream* stream);
    // Points the log at a stream it keeps until the next target is set (the
    // program's locked log file).
    void adoptStream(std::unique_ptr<std::ostream> stream);

    // Writes the time-stamp prefix and returns the stream for the rest of the line.
    std::ostream& beginLine();
    // The stream itself, for lines written without the prefix.
    std::ostream& stream();

    // The prefix for a given UTC time (exposed for tests).
    static std::string prefix(int year, int month, int day, int hour, int minute, int second);

private:
    Logger();
    std::unique_ptr<std::ostream> file_;
    std::unique_ptr<std::ostream> null_;
    std::ostream* out_;
};

// Shorthand for Logger::instance().beginLine().
inline std::ostream& logLine() { return Logger::instance().beginLine(); }

// Name that prefixes messages on stderr ("velmora: ..."); set by each program.
void setProgramName(const std::string& name);
const std::string& programName();

// A failure that ends the program: one line in the log and the same text on
// stderr as "<program>: message", where a user started from a terminal sees it.
void logFatal(const std::string& message);

// The program's own log file is opened by platform::openProgramLog(),
// which locks it against a second program in the same folder.
