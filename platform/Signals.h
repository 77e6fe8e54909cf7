#pragma once
// Interrupts from outside (SIGINT, SIGTERM, SIGHUP) and the loss of the
// display connection.
//
// The first interrupt only raises a flag: the program finishes the frame it
// is in and ends in order (a capture keeps a true list of what it wrote). A
// second interrupt ends the process at once with 128 + the signal number.
#include <string>

namespace platform {

// Installs the interrupt handlers (and ignores SIGPIPE, so that a write to a
// dead pipe fails with a reason). Call before the window system starts, so
// that it keeps these handlers instead of installing its own.
void installInterruptHandlers();
// True once an interrupt has arrived.
bool interruptRequested();
// The first interrupt's signal number (0 when none arrived).
int interruptSignal();
// Name of a signal for messages ("SIGTERM").
std::string signalName(int signal);
// Raises the flag as an interrupt would (tests).
void requestInterrupt(int signal);

// Called once when the connection to the display is lost, with the display's
// name; it cannot return into the window system, so the process ends with
// exit code 1 right after it. Runs on the thread that noticed the loss.
using DisplayLostHandler = void (*)(const std::string& display);
void setDisplayLostHandler(DisplayLostHandler handler);
// Makes the display connections opened so far report their loss to the
// handler above instead of ending the process silently. Called after the
// dialog toolkit or the window has opened its connection (each installs its
// own reaction, which this replaces).
void watchDisplayConnection();

} // namespace platform
