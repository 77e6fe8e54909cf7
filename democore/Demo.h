#pragma once
// The timeline production: a registry of scenes by name and the timeline
// that places them in time. Every frame the scenes of active entries advance
// in fixed 10 ms steps and are drawn in ascending priority.
#include "democore/DemoContext.h"
#include "democore/Scene.h"
#include "democore/TimelineEntry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ScriptLoader;

namespace democore {

class Demo : public DemoContext {
public:
    // Registers with the script reader, before every read, the blocks of
    // layers above this one that a script may hold: the poetry disk's, which
    // the timeline production refuses by name (without them such a block is
    // skipped without a word).
    using OtherScriptBlocks = std::function<void(ScriptLoader&)>;
    // Reads the script. Not loaded until the entry point's start-up (dialog,
    // window, music) succeeds; tools and tests use it as it is.
    Demo(base::ProductionType type, const std::string& scriptPath, OtherScriptBlocks otherBlocks = {});
    ~Demo() override;

    void handleKeys() override;
    bool isLoaded() override { return loaded_; }
    bool isRunning() override;
    void init() override;
    void start() override;
    void stop() override;
    void update() override;
    void draw() override;
    void drawTrail() override;

    // What F1 does: the timeline is discarded, the script read again, every
    // shader compiled again, then init. Returns the script's first parse
    // error as "line N: message", or why it could not be read ("" when it
    // read cleanly). The music plays on.
    std::string reload();
    // What F2 adds to a reload: every scene's deinit, then init.
    void reinitScenes();

    // Stores the scene under name; a scene replaced this way stays alive until
    // the production ends, so nothing bound to it dangles.
    void addScene(const std::string& name, std::unique_ptr<Scene> scene);
    // Makes or updates the scenes the script itself describes (its shader
    // scenes; the layer above knows how): run by init, so after every read
    // of the script, before the timeline entries are bound to scenes by name.
    using ScriptScenes = std::function<void(Demo&)>;
    void setScriptScenes(ScriptScenes make) { scriptScenes_ = std::move(make); }
    // The scene under name, or nullptr (logged).
    Scene* getScene(const std::string& name);
    void addTimelineEntry(const std::string& sceneName, int start, int end, int priority);
    // All entries sorted by ascending start (order among equal starts unspecified).
    std::vector<TimelineEntry*> entriesByStart() const;
    const std::vector<std::unique_ptr<TimelineEntry>>& timeline() const { return timeline_; }
    const std::map<std::string, std::unique_ptr<Scene>>& scenes() const { return scenes_; }

    int endTime() const { return endTime_; }
    // Parse errors of the last read of the script: how many, and the first
    // as "line N: message" ("" when none).
    int scriptErrorCount() const { return scriptErrorCount_; }
    const std::string& firstScriptError() const { return firstScriptError_; }
    // Also shown by the developer GUI's general information window.
    void setEndTime(int ms);
    // The democonfig windowmultisample (true when absent).
    void setWindowMultisample(bool on) { windowMultisample_ = on; }
    bool multisampledWindow() const override { return windowMultisample_; }
    void togglePause();
    bool playing() const { return playing_; }
    const std::string& scriptPath() const { return scriptPath_; }
    // The folder of the keyframed tracks: tracks/ beside the script.
    std::string tracksFolder() const;

    // The Enter timing helper: call with Enter's held state once per frame.
    // Returns the line it logs (empty when none).
    static std::string enterTiming(bool enterHeld, int now);

private:
    // The entries active now, in drawing order (ascending priority).
    std::vector<TimelineEntry*> drawOrder() const;
    // Reads the script at scriptPath_ into this production; the first parse
    // error or why it could not be read ("" when clean).
    std::string readScript();

    int endTime_ = 0;
    bool windowMultisample_ = true;
    int scriptErrorCount_ = 0;
    std::string firstScriptError_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> replacedScenes_;
    std::vector<std::unique_ptr<TimelineEntry>> timeline_;
    std::string scriptPath_;
    OtherScriptBlocks otherBlocks_;
    ScriptScenes scriptScenes_;
    bool playing_ = false;
};

} // namespace democore
