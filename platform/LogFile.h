#pragma once
// The program's log file, "log.txt" in the working folder, held under an
// exclusive lock for the whole run.
//
// Two programs started in the same folder must not write one log together
// (their lines would interleave, and each start would empty the other's
// log). The first takes the lock and starts log.txt afresh; a later one
// finds it taken, says so on stderr and logs to "log-2.txt" (then
// "log-3.txt" ... "log-9.txt") instead. A write that fails after the file
// was opened (a full disk, a file-size limit) is reported on stderr once:
// the program plays on, and the lines after it are lost.
#include <memory>
#include <ostream>
#include <string>

namespace platform {

// An output stream appending to a file descriptor it owns (and the lock
// taken on it). Lines reach the file at every flush; a failed write sets no
// stream state (the program keeps logging into nothing) but is reported on
// stderr once as "<program>: cannot write NAME: reason (later log lines are lost)".
class LogFileStream : public std::ostream {
public:
    LogFileStream(int fd, std::string name);
    ~LogFileStream() override;
    const std::string& name() const;
    // True once a write failed.
    bool failedWrite() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
};

// Opens (creating it) and locks the log for this program in folder,
// trying "log.txt" and then "log-2.txt" ... "log-9.txt" while each is held
// by another program. Returns nullptr, with the reason in error, when none
// can be opened; in usedName the file it took.
std::unique_ptr<LogFileStream> openLockedLog(const std::string& folder, std::string& usedName, std::string& error);

// Points the process-wide logger at the locked log of the working folder;
// says on stderr when the log went to another name because log.txt is in
// use, or when no log can be written (the program then runs without one).
void openProgramLog();
// The file openProgramLog took ("log.txt", or "log-2.txt" ... when that is
// in use); empty when the program runs without a log.
const std::string& programLogName();

} // namespace platform
