#include "democore/Demo.h"

#include "app/DemoSystem.h"
#include "app/VirtualKeys.h"
#include "app/Logger.h"
#include "app/StartupDialog.h"
#include "democore/SyncManager.h"
#include "platform/Window.h"
#include "render/ShaderManager.h"
#include "script/ScriptLoader.h"

#include <algorithm>
#include <sstream>

namespace democore {

namespace {

// The script reader fills this production through its timeline and end time.
class DemoScriptTarget : public ScriptTarget {
public:
    explicit DemoScriptTarget(Demo& demo) : demo_(demo) {}
    int productionType() const override { return demo_.type(); }
    void addTimelineEntry(const std::string& scene, int start, int end, int priority) override {
        demo_.addTimelineEntry(scene, start, end, priority);
    }
    void setEndTime(int ms) override { demo_.setEndTime(ms); }

private:
    Demo& demo_;
};

// Shows the start-up dialog and returns the viewer's choices. failed is set
// when no dialog could be shown at all (no window system): then nothing can
// be shown later either, and start-up ends as a failure, not as a cancel.
DisplaySettings runStartupDialog(bool& failed) {
    StartupDialog dialog;
    dialog.run();
    failed = !dialog.shown();
    return dialog.settings();
}
} // namespace

Demo::Demo(int type, const std::string& scriptPath, Startup startup, const DisplaySettings& offlineSettings)
    : DemoContext(type), scriptPath_(scriptPath) {
    logLine() << "initializing demo" << std::endl;
    readScript();
    if (startup == Startup::ScriptOnly) return;
    bool dialogFailed = false;
    const DisplaySettings settings = startup == Startup::Offline ? offlineSettings : runStartupDialog(dialogFailed);
    if (!settings.accepted) {
        loaded_ = false;
        startFailed_ = dialogFailed;
        return;
    }
    DemoSystem& sys = DemoSystem::instance();
    if (!sys.startWindow(settings)) {
        // Nothing after this can run without a context: start-up stops here.
        loaded_ = false;
        startFailed_ = true;
        return;
    }
    // A script without a song has nothing to name here (the music's own
    // loading reports what is missing).
    if (!sys.songName().empty()) logLine() << "loading sound " << sys.songName() << std::endl;
    loaded_ = true;
    sys.addLoadTotal(30);
    sys.addLoadDone(2);
    sys.drawLoadingBar();
    if (startup != Startup::Offline) sys.loadMusic("data/audio/" + sys.songName());
    sys.addLoadDone(28);
}

Demo::~Demo() {
    logLine() << "demo quitting.." << std::endl;
    if (loaded_) {
        scenes_.clear();
        replacedScenes_.clear();
        timeline_.clear();
        DemoSystem::instance().releaseMusic();
    }
    DemoSystem::instance().killWindow();
}

void Demo::readScript() {
    // The loader empties the sync registry and the parameter values itself
    // once the file is open; a missing file leaves everything as it was.
    DemoScriptTarget target(*this);
    ScriptLoader().load(scriptPath_, target);
}

bool Demo::isRunning() {
    DemoSystem& sys = DemoSystem::instance();
    if (sys.window().keyDown(vk::kEscape)) return false;
    return sys.time() < endTime_;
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
    DemoSystem::instance().setDemoEnd(ms);
}

std::vector<TimelineEntry*> Demo::entriesByStart() const {
    std::vector<TimelineEntry*> out;
    for (const auto& e : timeline_) out.push_back(e.get());
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->start < b->start; });
    return out;
}

void Demo::togglePause() {
    playing_ = !playing_;
    DemoSystem::instance().pause(!playing_);
}

void Demo::init() {
    for (auto& entry : timeline_) entry->scene = getScene(entry->sceneName);
    for (auto& [name, scene] : scenes_) scene->init();
}

void Demo::start() {
    logLine() << "starting demo now!" << std::endl;
    playing_ = true;
    DemoSystem::instance().startMusic();
}

void Demo::stop() {
    DemoSystem::instance().stopMusic();
    logLine() << "demo stopped!" << std::endl;
}

void Demo::update() {
    if (!playing_) return;
    const int t = DemoSystem::instance().time();
    for (auto& entry : timeline_) {
        if (!entry->scene || !entry->isActive(t)) continue;
        entry->scene->position =
            t > entry->start ? static_cast<float>(t - entry->start) / static_cast<float>(entry->end - entry->start)
                             : 0.0f;
        entry->stepper.update(t);
        while (entry->stepper.due()) {
            entry->scene->update();
            entry->stepper.consume();
        }
    }
    // Every step of this frame has seen the beat flags; the next frame's beat update raises them anew.
    SyncManager::instance().clearBeatFlags();
}

void Demo::draw() {
    const int t = DemoSystem::instance().time();
    std::vector<TimelineEntry*> active;
    for (auto& entry : timeline_)
        if (entry->scene && entry->isActive(t)) active.push_back(entry.get());
    std::stable_sort(active.begin(), active.end(), [](auto* a, auto* b) { return a->priority < b->priority; });
    for (auto* entry : active) entry->scene->draw();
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
    DemoSystem& sys = DemoSystem::instance();
    const bool f1 = platform::keyHeld(vk::kF1);
    const bool f2 = platform::keyHeld(vk::kF2);
    const bool ctrl = platform::keyHeld(vk::kCtrl);
    const bool j = platform::keyHeld('J');
    const bool s = platform::keyHeld('S');
    const bool reload = (f1 || f2 || j) && !ctrl;
    const bool reinit = (f2 || j) && !ctrl;

    if (sys.window().keyHit(vk::kSpace)) togglePause();
    if (reload) {
        timeline_.clear();
        readScript();
        ShaderManager::instance().releaseAll();
        ShaderManager::instance().loadShaders();
        init();
    }
    if (reinit) {
        for (auto& [name, scene] : scenes_) scene->deinit();
        init();
    }
    if (s) sys.setSoundEnabled(!sys.isSoundEnabled());
    enterTiming(platform::keyHeld(vk::kEnter), sys.time());
}

} // namespace democore
