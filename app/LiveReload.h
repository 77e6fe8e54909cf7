#pragma once
// Live authoring in developer mode: the production's data/ folder is watched
// and a file the author saves is reloaded while the production plays on
// (the music does not stop): the script (as F1 does), one shader pair (that
// program alone), a spline file (the spline editor's spline too), a picture
// (decoded and uploaded again under its name), a track file or the poem. A
// saved script is read first in a copy of the process: one with a parse
// error is not applied (the last good script plays on, and the line says
// why). Each reload
// leaves one short line on screen ("script.txt reloaded in 4 ms", or the
// first error with its line number) until the next reload.
#include "base/ProductionType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace democore {
class Demo;
}
namespace platform {
class FileWatch;
}

// What a saved file means to the running production.
struct LiveChange {
    enum class Kind { None, Script, Shader, Picture, Spline, Poem, Track };
    Kind kind = Kind::None;
    std::string name; // shader, picture or spline name; the file for the others
};

// The meaning of a path relative to data/ ("shaders/sky.fs"): the script
// file itself (scriptFile, e.g. "script.txt"), a .vs/.fs of shaders/ (the
// pair's name), a .png/.jpg of graphics/ (its lower-cased name), a .txt of
// splines/ (the spline's name), a .track of tracks/ (its file name, case
// kept), the poem file poem.txt; anything else
// (editor backups, temporary files, other folders) is None.
LiveChange classifyChange(const std::string& relative, const std::string& scriptFile);

// What keeps a saved script from replacing the one that plays: its first
// parse error as "line N: message", "cannot open NAME" when it cannot be
// read, or "" for a clean read. The read runs the production's own reader
// with every block reader, so it fills the active production's registries:
// call it where they do not matter (a production context of its own, a
// fuzzer, the checker).
std::string scriptTextProblem(const std::string& text, const std::string& name, base::ProductionType type);

// Merges a burst of saves (an editor writing a temporary file, renaming it,
// touching a backup; both files of a shader pair) into one reload: paths are
// held until none has been saved for settleMs.
class ChangeSettler {
public:
    explicit ChangeSettler(uint32_t settleMs = 30) : settleMs_(settleMs) {}
    // A path saved at savedMs (it may be noticed later, and out of order).
    void add(const std::string& relative, uint32_t savedMs);
    // Once the latest save is settleMs old: the paths held, each once, in the
    // order first seen; empty before that (and when none are held).
    std::vector<std::string> take(uint32_t nowMs);
    bool pending() const { return !paths_.empty(); }

private:
    uint32_t settleMs_;
    uint32_t last_ = 0;
    std::vector<std::string> paths_;
};

class LiveReload {
public:
    // Watches dataFolder for the production (whose script is scriptFile
    // inside it).
    LiveReload(democore::Demo& production, const std::string& dataFolder, const std::string& scriptFile);
    ~LiveReload();

    // Once per frame, before the production updates: takes the saved files
    // and, when a burst has settled, reloads what they mean.
    void update();
    // Once per frame after the debug text was cleared: the status line.
    void show() const;
    // After the frame was presented: a shader reloaded for this frame whose
    // frame took longer than the watchdog's limit is replaced by its previous
    // program ("shader X: first frame took N s, previous program restored");
    // then logs how long after the first save of
    // the burst (the file's status change: its write or its rename) the
    // first frame with the change was shown.
    void presented();

    // The status line ("" before the first reload).
    const std::string& status() const { return status_; }
    // Reloads what one change means and returns the status line for it.
    std::string apply(const LiveChange& change, const std::string& relative);

private:
    democore::Demo& production_;
    std::string dataFolder_, scriptFile_;
    std::unique_ptr<platform::FileWatch> watch_;
    ChangeSettler settler_;
    std::string status_;
    double reloadAt_ = 0.0; // stage-clock ms when the reload began
    double savedAt_ = 0.0; // stage-clock ms of the burst's first save (its rename or write)
    bool awaitingFrame_ = false;
    std::vector<std::string> trialShaders_; // reloaded this frame, judged when it is presented
    std::string shownFiles_;
};

// The live reload of the running production, when one is installed (the
// interactive entry point in developer mode); the frame calls these.
void installLiveReload(std::unique_ptr<LiveReload> live);
LiveReload* liveReload();
