#pragma once
// The check before start-up: the production shows nothing without its data/
// folder and a script with something in it, so a run that lacks them stops
// with a clear message instead of playing a black screen and exiting 0.
#include <cstddef>
#include <string>

// Empty when data/ and its script are there, readable and not empty (at
// least one line that is not blank or a comment); otherwise one sentence
// saying what is wrong, naming the path.
std::string productionDataProblem(const std::string& dataFolder, const std::string& scriptPath);

// One line summing up a read's parse errors, for stderr and the screen ("" when
// there are none): "data/script.txt: 6 parse errors, the first on line 7:
// syntax error; see log.txt". firstError is the reader's "line N: message".
std::string parseErrorSummary(const std::string& scriptPath, int errorCount, const std::string& firstError);

// Empty when what the script gave can be played; otherwise why not: an end
// time of zero or less (a production that would end at its first frame).
std::string nothingToPlayProblem(const std::string& scriptPath, int endTime);
// A warning ("" when none) for a script without a timeline entry: it plays,
// black, for its length (small test productions do so on purpose).
std::string emptyTimelineWarning(const std::string& scriptPath, std::size_t timelineEntries);
