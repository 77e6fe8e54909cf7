#pragma once
// The log of a fuzz target goes into memory, emptied before every input:
// no file is written, and the log's formatting still runs as in the program.
#include "base/Logger.h"

#include <sstream>
#include <string>

inline void logIntoMemory() {
    static std::ostringstream* log = [] {
        auto* out = new std::ostringstream(); // never destroyed: the logger points at it
        Logger::instance().setStream(out);
        return out;
    }();
    log->str(std::string());
    log->clear();
}
