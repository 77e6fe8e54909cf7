#pragma once
// The end of an interactive run of the timeline production.
//
// Playing into the script's end time ends the run. In developer mode two
// things keep it open: a move of the clock (the arrows, Page Up/Down, J, a
// click in the timeline, a sync editor's row) never passes the end: the
// clock stops on the last frame, paused; and playing into the end while
// track keys or parameters are not saved pauses on the last frame and says
// so, instead of losing them. Quitting with unsaved changes says so once,
// naming the key that saves them, and every run ends with one line on
// stdout: how long it played and where the log is.
#include <string>

namespace democore {
class Demo;
}

// What quitting now would lose, with what saves it; empty when nothing.
std::string unsavedChanges();

// "3:44" for 224000 ms (whole seconds, rounded down).
std::string playTimeText(int ms);

// Keeps a move of the clock made this frame before the end: a clock at or
// past the end time goes to the last frame (end - 1 ms), paused. True when
// it moved it.
bool stopMoveAtEnd(democore::Demo& demo);

// Whether a move changed the clock in this frame (developer mode). A move
// that lands just before the end and is followed by one frame of play
// reaches the end by that frame's play: it counts as the move's.
void noteClockMove(bool moved);

// The production played into its end: true when it holds there instead, in
// developer mode, paused on the last frame: when the frame before moved the
// clock (the end of a move), or with unsaved changes (said once in the log
// and on stderr, and shown on screen while it holds).
bool holdAtEnd(democore::Demo& demo, bool developerMode);

// The on-screen line while the production holds at its end; empty otherwise
// (a move away or playing on releases the hold).
std::string heldAtEndLine(const democore::Demo& demo);

// The line a run ends with: "the production ended after 3:44; log.txt has
// the details" when it played to its end, "the production stopped at 1:02
// of 3:44; ..." when it was quit before; the log's name as the run uses it.
std::string endOfRunLine(int clockMs, int endMs, const std::string& logName);
