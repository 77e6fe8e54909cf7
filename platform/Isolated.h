#pragma once
// Runs a piece of work in a copy of the process (fork), so that whatever it
// changes in the program's state is thrown away with the copy; only the text
// it returns comes back. Used to try a read of a file before the running
// program takes it over (the live reload of a script that may have errors).
//
// The work must not touch the window system or OpenGL (the copy shares
// their connections with the program) and must not wait for other threads.
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The text job returned in the copy; none when the copy could not be made,
// crashed or did not finish within timeoutMs (it is then killed).
std::optional<std::string> runIsolated(const std::function<std::string()>& job, int timeoutMs);

} // namespace platform
