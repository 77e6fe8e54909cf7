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
    // reading by other programs while open.
    void openFile(const std::string& path);
    // Points the log at a stream owned by the caller (tests). nullptr: discard.
    void setStream(std::ostream* stream);

    // Writes the time-stamp prefix and returns the stream for the rest of the line.
    std::ostream& beginLine();
    // The stream itself, for lines written without the prefix.
    std::ostream& stream();

    // The prefix for a given UTC time (exposed for tests).
    static std::string prefix(int year, int month, int day, int hour, int minute, int second);

private:
    Logger();
    std::unique_ptr<std::ofstream> file_;
    std::unique_ptr<std::ostream> null_;
    std::ostream* out_;
};

// Shorthand for Logger::instance().beginLine().
inline std::ostream& logLine() { return Logger::instance().beginLine(); }
