#include "app/LiveReload.h"
#include "app/ProductionContext.h"

#include "app/FrameWatchdog.h"
#include "democore/TrackSet.h"

#include "base/DebugPrinter.h"
#include "base/DeveloperSwitches.h"
#include "base/Logger.h"
#include "base/StageClock.h"
#include "democore/Demo.h"
#include "script/SplineManager.h"
#include "platform/Clock.h"
#include "platform/FileWatch.h"
#include "platform/Files.h"
#include "platform/Isolated.h"
#include "democore/ScriptBlocks.h"
#include "poemdisk/PoetryBlocks.h"
#include "script/ScriptLoader.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#if VELMORA_DEVTOOLS
#include "demogui/GUIManager.h"
#include "demogui/SplineEditorWindow.h"
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <utility>

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string milliseconds(double ms) {
    std::ostringstream out;
    out << static_cast<long>(std::lround(ms)) << " ms";
    return out.str();
}

std::unique_ptr<LiveReload>& installed() { return ProductionContext::current().liveReload(); }

// How long the trial read of a saved script may take.
constexpr int kCheckTimeoutMs = 5000;

// Keeps nothing: the trial read only counts its errors.
class DiscardTarget : public ScriptTarget {
public:
    explicit DiscardTarget(base::ProductionType type) : type_(type) {}
    base::ProductionType productionType() const override { return type_; }
    void addTimelineEntry(const std::string&, int, int, int) override {}
    void setEndTime(int) override {}
    void setSoundEnabled(bool) override {}
    void setDeveloperMode(bool) override {}
    void setSongName(const std::string&) override {}
    void setJumpTime(int) override {}

private:
    base::ProductionType type_;
};

} // namespace

std::string scriptTextProblem(const std::string& text, const std::string& name, base::ProductionType type) {
    Logger::instance().setStream(nullptr);
    DiscardTarget target(type);
    ScriptLoader loader;
    democore::addTimelineBlockReaders(loader);
    poemdisk::declarePoetryBlocks(loader);
    loader.loadText(text, name, target);
    return loader.firstError();
}

LiveChange classifyChange(const std::string& relative, const std::string& scriptFile) {
    const std::string path = lower(relative);
    const auto slash = path.find('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (file.empty() || file.find('/') != std::string::npos) return {};
    using Kind = LiveChange::Kind;
    if (folder.empty()) {
        if (file == lower(scriptFile)) return {Kind::Script, file};
        if (file == "poem.txt") return {Kind::Poem, file};
        return {};
    }
    if (folder == "shaders" && (endsWith(file, ".vs") || endsWith(file, ".fs")))
        return {Kind::Shader, file.substr(0, file.size() - 3)};
    if (folder == "graphics" && (endsWith(file, ".png") || endsWith(file, ".jpg"))) return {Kind::Picture, file};
    if (folder == "splines" && endsWith(file, ".txt")) return {Kind::Spline, relative.substr(slash + 1, file.size() - 4)};
    if (folder == "tracks" && endsWith(file, ".track")) return {Kind::Track, relative.substr(slash + 1)};
    return {};
}

void ChangeSettler::add(const std::string& relative, uint32_t savedMs) {
    if (paths_.empty() || static_cast<int32_t>(savedMs - last_) > 0) last_ = savedMs;
    if (std::find(paths_.begin(), paths_.end(), relative) == paths_.end()) paths_.push_back(relative);
}

std::vector<std::string> ChangeSettler::take(uint32_t nowMs) {
    if (paths_.empty() || static_cast<uint32_t>(nowMs - last_) < settleMs_) return {};
    return std::exchange(paths_, {});
}

LiveReload::LiveReload(democore::Demo& production, const std::string& dataFolder, const std::string& scriptFile)
    : production_(production), dataFolder_(dataFolder), scriptFile_(scriptFile),
      watch_(std::make_unique<platform::FileWatch>(dataFolder)) {
    // Saves are acted on only in developer mode: only then does the log say it watches.
    if (!watch_->ok()) logLine() << "live reload off: " << watch_->error() << std::endl;
    else if (base::developerSwitches().developerMode)
        logLine() << "watching " << dataFolder << "/ for saved files" << std::endl;
}

LiveReload::~LiveReload() = default;

void LiveReload::update() {
    const uint32_t now = platform::millis();
    const auto saved = watch_->poll();
    // Outside developer mode saves are noticed (the queue must not fill) but not acted on.
    if (!base::developerSwitches().developerMode) return;
    for (const std::string& path : saved) {
        const LiveChange saw = classifyChange(path, scriptFile_);
        if (saw.kind == LiveChange::Kind::None) continue;
        // A track file that holds what Velmora itself just saved: reading it
        // back would undo the keys set since the save.
        if (saw.kind == LiveChange::Kind::Track &&
            democore::TrackSet::instance().wroteItself(dataFolder_ + "/tracks", saw.name))
            continue;
        // The save happened before this frame saw it (up to a frame ago):
        // date it by the file's change time, so a slow frame does not add
        // a second frame of waiting for the burst to settle.
        const auto ago = platform::msSinceStatusChange(dataFolder_ + "/" + path);
        const double age = ago && *ago >= 0.0 && *ago < 60000.0 ? *ago : 0.0;
        if (!settler_.pending()) savedAt_ = stageclock::nowMs() - age;
        settler_.add(path, now - static_cast<uint32_t>(age));
    }
    const auto paths = settler_.take(now);
    if (paths.empty()) return;

    // The script's reload compiles every shader as well; a shader pair whose
    // two files were both saved is compiled once.
    std::vector<std::pair<LiveChange, std::string>> changes;
    bool script = false;
    for (const std::string& path : paths) {
        const LiveChange change = classifyChange(path, scriptFile_);
        script = script || change.kind == LiveChange::Kind::Script;
        const bool seen = std::any_of(changes.begin(), changes.end(), [&](const auto& c) {
            return c.first.kind == change.kind && c.first.name == change.name;
        });
        if (!seen) changes.emplace_back(change, path);
    }
    if (script)
        changes.erase(std::remove_if(changes.begin(), changes.end(),
                                     [](const auto& c) { return c.first.kind == LiveChange::Kind::Shader; }),
                      changes.end());
    std::stable_partition(changes.begin(), changes.end(),
                          [](const auto& c) { return c.first.kind == LiveChange::Kind::Script; });
    // One line on screen: the first error of the burst, else the last reload.
    std::string line, error;
    shownFiles_.clear();
    reloadAt_ = stageclock::nowMs();
    for (const auto& [change, path] : changes) {
        const std::string result = apply(change, path);
        logLine() << "live reload: " << result << std::endl;
        if (result.find(" reloaded in ") == std::string::npos && error.empty()) error = result;
        line = result;
        shownFiles_ += (shownFiles_.empty() ? "" : ", ") + path;
    }
    status_ = error.empty() ? line : error;
    awaitingFrame_ = true;
}

std::string LiveReload::apply(const LiveChange& change, const std::string& relative) {
    using Kind = LiveChange::Kind;
    const double start = stageclock::nowMs();
    const auto took = [&] { return " reloaded in " + milliseconds(stageclock::nowMs() - start); };
    switch (change.kind) {
    case Kind::Script: {
        // A save with a typo must not take the session down (an end time
        // read as its fallback ends the production): the new script is
        // read first in a copy of the process, and only a clean read
        // replaces the one that plays.
        constexpr const char* kKept = " (not applied: the last good script plays on)";
        std::string text, why;
        if (!platform::readFile(production_.scriptPath(), text, why)) return relative + ": " + why + kKept;
        const base::ProductionType type = production_.type();
        const auto problem = platform::runIsolated(
            [&] { return scriptTextProblem(text, production_.scriptPath(), type); }, kCheckTimeoutMs);
        if (!problem) return relative + ": the new script could not be checked" + kKept;
        if (!problem->empty()) return relative + ": " + *problem + kKept;
        const std::string error = production_.reload();
        return error.empty() ? relative + took() : relative + ": " + error;
    }
    case Kind::Shader: {
        const std::string error = ShaderManager::instance().reloadShader(change.name, dataFolder_ + "/shaders/");
        if (!error.empty()) return "shader " + change.name + ": " + error;
        // Judged by its first frame (presented()): one that takes longer than
        // the watchdog's limit gives the previous program back.
        trialShaders_.push_back(change.name);
        return "shader " + change.name + took();
    }
    case Kind::Picture: {
        const std::string error = TextureManager::instance().reloadImage(change.name, dataFolder_ + "/graphics/");
        return error.empty() ? relative + took() : relative + ": " + error;
    }
    case Kind::Spline: {
#if VELMORA_DEVTOOLS
        // The editor's spline shows the file in its widgets too.
        for (demogui::GUIWindow* window : demogui::GUIManager::instance().view(2)) {
            auto* editor = dynamic_cast<demogui::SplineEditorWindow*>(window);
            if (!editor || editor->spline().name() != change.name) continue;
            std::string text;
            // Its own "save spline" writes the file it shows: nothing to do then.
            if (platform::readFile(dataFolder_ + "/" + relative, text) && text == SplineManager::formatSpline(editor->spline()))
                return relative + " unchanged";
            return editor->reloadFrom(change.name) ? relative + took() : relative + ": cannot be read";
        }
#endif
        Spline* spline = SplineManager::instance().findSpline(change.name);
        if (!spline) return relative + ": no spline " + change.name + " is in use";
        Spline loaded;
        if (!SplineManager::instance().loadSpline(change.name, loaded)) return relative + ": cannot be read";
        const std::string name = spline->name();
        *spline = loaded; // the library's entry stays valid
        spline->setName(name);
        return relative + took();
    }
    case Kind::Track:
        // The keys change in place; the parameters it drives read them this frame.
        return democore::TrackSet::instance().loadFile(dataFolder_ + "/tracks", change.name)
                   ? relative + took()
                   : relative + ": cannot be read (see log.txt)";
    case Kind::Poem:
        // Scenes read their words at init.
        production_.reinitScenes();
        return relative + took();
    case Kind::None: break;
    }
    return relative + " ignored";
}

void LiveReload::show() const {
    if (!status_.empty() && base::developerSwitches().developerMode) DebugPrinter::instance().addLine(status_);
}

void LiveReload::presented() {
    if (!trialShaders_.empty()) {
        // The frame ran from the reload (in update) to its presentation.
        const double took = stageclock::nowMs() - reloadAt_;
        for (const std::string& name : trialShaders_) {
            if (took <= frameWatchdog().limitMs()) {
                ShaderManager::instance().keepReloaded(name);
                continue;
            }
            const bool restored = ShaderManager::instance().restorePrevious(name);
            status_ = "shader " + name + ": first frame took " + FrameWatchdog::seconds(took) +
                      (restored ? ", previous program restored" : ", and there is no working program to restore");
            logLine() << "live reload: " << status_ << std::endl;
        }
        trialShaders_.clear();
    }
    if (!awaitingFrame_) return;
    awaitingFrame_ = false;
    logLine() << "live reload: " << shownFiles_ << " shown " << milliseconds(stageclock::nowMs() - savedAt_)
              << " after it was saved (the reload and its frame: " << milliseconds(stageclock::nowMs() - reloadAt_)
              << ")" << std::endl;
}

void installLiveReload(std::unique_ptr<LiveReload> live) { installed() = std::move(live); }
LiveReload* liveReload() { return installed().get(); }
