#pragma once
#ifndef VELMORA_SEES_APP
#error "app/ is not visible here: link velmora_app, and include only layers below"
#endif
// The check before start-up: the production shows nothing without its data/
// folder and a script with something in it, so a run that lacks them stops
// with a clear message instead of playing a black screen and exiting 0.
#include <string>

// Empty when data/ and its script are there, readable and not empty (at
// least one line that is not blank or a comment); otherwise one sentence
// saying what is wrong, naming the path.
std::string productionDataProblem(const std::string& dataFolder, const std::string& scriptPath);
