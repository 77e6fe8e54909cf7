#include "platform/Signals.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

volatile std::sig_atomic_t g_signal = 0;
std::atomic<DisplayLostHandler> g_displayLost{nullptr};

void onInterrupt(int signal) {
    if (g_signal != 0) {
        // Only async-signal-safe calls here: write and _exit.
        static const char kMessage[] = "\nsecond interrupt: stopping at once\n";
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        ::_exit(128 + signal);
    }
    g_signal = signal;
}

// Xlib calls this when a connection breaks; returning would let Xlib end the
// process with no word, so the handler reports and ends it itself.
int onDisplayLost(Display* display) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        const char* name = display ? DisplayString(display) : nullptr;
        if (DisplayLostHandler handler = g_displayLost.load()) handler(name ? name : "");
    }
    std::_Exit(1);
}

} // namespace

void installInterruptHandlers() {
    // The window system would otherwise turn SIGINT and SIGTERM into a quit
    // event of its own (and leave SIGHUP fatal).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // file writes in progress are not cut short
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
    // A pipe whose reader died (the video encoder) must fail the write with
    // a message, not end the program silently.
    std::signal(SIGPIPE, SIG_IGN);
}

bool interruptRequested() { return g_signal != 0; }
int interruptSignal() { return g_signal; }
void requestInterrupt(int signal) { g_signal = signal; }

std::string signalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
    }
}

void setDisplayLostHandler(DisplayLostHandler handler) { g_displayLost = handler; }

void watchDisplayConnection() { XSetIOErrorHandler(onDisplayLost); }

} // namespace platform
