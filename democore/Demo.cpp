#include "democore/Demo.h"

#include "base/DeveloperSwitches.h"
#include "base/Input.h"
#include "base/Logger.h"
#include "base/VirtualKeys.h"
#include "democore/DemoClock.h"
#include "democore/ScriptBlocks.h"
#include "democore/SyncManager.h"
#include "democore/TrackSet.h"
#include "platform/Files.h"
#include "render/ShaderManager.h"
#include "script/ScriptLoader.h"

#include <algorithm>
#include <sstream>

namespace democore {

namespace {

// The script reader fills this production through its timeline, its end
// time and the demo configuration, which goes to the clock and the
// developer switches this production owns.
class DemoScriptTarget : public ScriptTarget {
public:
    explicit DemoScriptTarget(Demo& demo) : demo_(demo) {}
    base::ProductionType productionType() const override { return demo_.type(); }
    void addTimelineEntry(const std::string& scene, int start, int end, int priority) override {
        demo_.addTimelineEntry(scene, start, end, priority);
    }
    void setEndTime(int ms) override { demo_.setEndTime(ms); }
    void setSoundEnabled(bool on) override { DemoClock::instance().setSoundEnabled(on); }
    void setDeveloperMode(bool on) override { base::developerSwitches().developerMode = on && base::kDevTools; }
    void setQuality(base::Quality quality) override { base::scriptQuality() = quality; }
    void setWindowMultisample(bool on) override { demo_.setWindowMultisample(on); }
    void setSongName(const std::string& name) override { DemoClock::instance().setSongName(name); }
    void setJumpTime(int ms) override { DemoClock::instance().setJumpTime(ms); }

private:
    Demo& demo_;
};

} // namespace

Demo::Demo(base::ProductionType type, const std::string& scriptPath, OtherScriptBlocks otherBlocks)
    : DemoContext(type), scriptPath_(scriptPath), otherBlocks_(std::move(otherBlocks)) {
    logLine() << "initializing demo" << std::endl;
    readScript();
    // The keyframed tracks beside the script; read once (a script reload
    // keeps the tracks being edited; saved files come back by live reload).
    const std::string folder = tracksFolder();
    if (platform::isDirectory(folder)) {
        const int count = TrackSet::instance().loadFolder(folder);
        logLine() << "tracks: " << count << " read from " << folder << "/" << std::endl;
    }
}

std::string Demo::tracksFolder() const {
    const auto slash = scriptPath_.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : scriptPath_.substr(0, slash)) + "/tracks";
}

Demo::~Demo() {
    logLine() << "demo quitting.." << std::endl;
    if (loaded_) {
        scenes_.clear();
        replacedScenes_.clear();
        timeline_.clear();
    }
}

std::string Demo::readScript() {
    // The loader empties the sync registry and the parameter values itself
    // once the file is open; a missing file leaves everything as it was.
    DemoScriptTarget target(*this);
    ScriptLoader loader;
    addTimelineBlockReaders(loader);
    if (otherBlocks_) otherBlocks_(loader);
    if (!loader.load(scriptPath_, target)) return "cannot open " + scriptPath_;
    scriptErrorCount_ = loader.parseErrorCount();
    firstScriptError_ = loader.firstError();
    return loader.firstError();
}

std::string Demo::reload() {
    timeline_.clear();
    const std::string error = readScript();
    ShaderManager::instance().releaseAll();
    ShaderManager::instance().loadShaders();
    init();
    return error;
}

void Demo::reinitScenes() {
    for (auto& [name, scene] : scenes_) scene->deinit();
    init();
}

bool Demo::isRunning() {
    if (base::frameInput().isDown(vk::kEscape)) return false;
    return DemoClock::instance().time() < endTime_;
}

void Demo::addScene(const std::string& name, std::unique_ptr<Scene> scene) {
    auto& slot = scenes_[name];
    if (slot) replacedScenes_.push_back(std::move(slot));
    slot = std::move(scene);
    logLine() << "added scene \"" << name << "\" to the demo" << std::endl;
}

Scene* Demo::getScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        logLine() << "error! Trying to fetch scene " << name << " but it does not exist" << std::endl;
        return nullptr;
    }
    return it->second.get();
}

void Demo::addTimelineEntry(const std::string& sceneName, int start, int end, int priority) {
    timeline_.push_back(std::make_unique<TimelineEntry>(sceneName, start, end, priority));
    logTimelineEntry(sceneName, start, end);
}

void Demo::setEndTime(int ms) {
    endTime_ = ms;
    DemoClock::instance().setDemoEnd(ms);
}

std::vector<TimelineEntry*> Demo::entriesByStart() const {
    std::vector<TimelineEntry*> out;
    for (const auto& e : timeline_) out.push_back(e.get());
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->start < b->start; });
    return out;
}

void Demo::togglePause() {
    playing_ = !playing_;
    DemoClock::instance().pause(!playing_);
}

void Demo::init() {
    if (scriptScenes_) scriptScenes_(*this);
    for (auto& entry : timeline_) {
        entry->scene = getScene(entry->sceneName);
        entry->stepper.reset(); // the scenes start over below
    }
    for (auto& [name, scene] : scenes_) scene->init();
}

void Demo::start() {
    logLine() << "starting demo now!" << std::endl;
    playing_ = true;
    DemoClock::instance().startMusic();
}

void Demo::stop() {
    DemoClock::instance().stopMusic();
    logLine() << "demo stopped!" << std::endl;
}

void Demo::update() {
    if (!playing_) return;
    DemoClock& clock = DemoClock::instance();
    const int t = clock.time();
    for (auto& entry : timeline_) {
        if (!entry->scene || !entry->isActive(t)) continue;
        entry->scene->position =
            t > entry->start ? static_cast<float>(t - entry->start) / static_cast<float>(entry->end - entry->start)
                             : 0.0f;
        if (entry->stepper.before(t)) {
            // Back before steps already run: the scene starts over and
            // replays, so it shows what it shows at t on any other way there.
            entry->scene->deinit();
            entry->scene->init();
            for (auto& other : timeline_)
                if (other->scene == entry->scene) other->stepper.reset();
        }
        // Every step sees "now" at its own moment (events, trigger lists), so
        // a frame that catches up many steps gives what many frames would.
        while (entry->stepper.due(t)) {
            clock.setStepTime(entry->stepper.nextStepTime());
            entry->scene->update();
            entry->stepper.consume();
        }
        clock.setStepTime(std::nullopt);
    }
    // Every step of this frame has seen the beat flags; the next frame's beat update raises them anew.
    SyncManager::instance().clearBeatFlags();
}

std::vector<TimelineEntry*> Demo::drawOrder() const {
    const int t = DemoClock::instance().time();
    std::vector<TimelineEntry*> active;
    for (auto& entry : timeline_)
        if (entry->scene && entry->isActive(t)) active.push_back(entry.get());
    std::stable_sort(active.begin(), active.end(), [](auto* a, auto* b) { return a->priority < b->priority; });
    return active;
}

void Demo::draw() {
    for (auto* entry : drawOrder()) entry->scene->draw();
}

void Demo::drawTrail() {
    for (auto* entry : drawOrder()) entry->scene->drawTrail();
}

std::string Demo::enterTiming(bool enterHeld, int now) {
    // One process-wide measurement slot.
    static bool running = false;
    static int startTime = 0;
    if (enterHeld && !running) {
        running = true;
        startTime = now;
    } else if (!enterHeld && running) {
        running = false;
        std::ostringstream line;
        line << startTime << " " << (now - startTime);
        Logger::instance().stream() << line.str() << std::endl;
        return line.str();
    }
    return {};
}

void Demo::handleKeys() {
    DemoClock& clock = DemoClock::instance();
    const Input& in = base::frameInput();
    const bool f1 = in.isDown(vk::kF1);
    const bool f2 = in.isDown(vk::kF2);
    const bool ctrl = in.isDown(vk::kCtrl);
    const bool j = in.isDown('J');
    const bool s = in.isDown('S');
    const bool reload = (f1 || f2 || j) && !ctrl;
    const bool reinit = (f2 || j) && !ctrl;

    if (in.isHit(vk::kSpace)) togglePause();
    if (reload) this->reload();
    if (reinit) reinitScenes();
    if (s) clock.setSoundEnabled(!clock.isSoundEnabled());
    enterTiming(in.isDown(vk::kEnter), clock.time());
}

} // namespace democore
