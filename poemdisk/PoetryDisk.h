#pragma once
// The second production type (3): an interactive collection of poems. A
// title page gives way after three seconds to a numbered list; a number key
// flies into that poem, drawn as textured 3-D quads and scrolled with the
// arrow and page keys; C opens the credits. Every page change fades out for
// 500 ms, then the new page fades in over 500 ms. The letter keys switch the
// jukebox's songs. Pages and animations run on the system millisecond
// counter in fixed 10 ms steps, not on the demo clock.
#include "base/DisplaySettings.h"
#include "democore/DemoContext.h"
#include "poemdisk/Jukebox.h"
#include "poemdisk/Poem.h"
#include "poemdisk/SongInfo.h"
#include "render/FontHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace poemdisk {

class PoetryDisk : public democore::DemoContext {
public:
    enum Page { kTitle = 1, kList = 2, kPoem = 3, kCredits = 4 };

    // Reads the script. Not loaded until the entry point's start-up (dialog,
    // window) succeeds; afterStartup then starts the jukebox with its first
    // song. Tools and tests use it as it is (no window, no audio).
    PoetryDisk(base::ProductionType type, const std::string& scriptPath);
    ~PoetryDisk() override;
    void afterStartup(bool soundAllowed) override;

    // The pages' keys and the jukebox's letters: the viewers' controls, so
    // they work outside developer mode too.
    void handleKeys() override;
    bool keysForViewers() const override { return true; }
    bool isLoaded() override { return loaded_; }
    bool isRunning() override { return running_; }
    void init() override {}
    // Restarts the demo clock so that the developer title's time counts from
    // the first frame; the pages do not read it.
    void start() override;
    void stop() override {}
    void update() override;
    void draw() override;

    // update() with an explicit millisecond counter value (tests).
    void updateAt(uint32_t nowMs);

    // Called by the script's poem and songinfo blocks.
    void addPoem(std::unique_ptr<Poem> poem);
    void addSongInfo(std::unique_ptr<SongInfo> song);
    // Index >= number of poems (or negative): no current poem, nothing else.
    // Otherwise that poem becomes current, page 3 is requested and its view
    // starts flying in.
    void selectPoem(int index);
    // Ignored while a change is pending.
    void requestPage(int page);

    // The two title lines and four credit lines of the production.
    static const char* const kTitleLines[2];
    static const char* const kCreditLines[4];
    // The one-line key hint at the bottom of the poem list.
    static const char* const kListHint;
    // Opens the credits from the list; on the list it picks no song.
    static constexpr int kCreditsKey = 'C';

    int currentPage() const { return currentPage_; }
    int requestedPage() const { return requestedPage_; }
    bool changePending() const { return currentPage_ != requestedPage_; }
    int timeInState() const { return timeInState_; }
    int transitionTime() const { return transitionTime_; }
    float fadeIn() const { return fadeIn_; }
    float fadeOut() const { return fadeOut_; }
    const std::vector<std::unique_ptr<Poem>>& poems() const { return poems_; }
    Poem* currentPoem() const { return currentPoem_; }
    int currentPoemIndex() const { return currentPoemIndex_; }
    Jukebox& jukebox() { return jukebox_; }
    const std::string& scriptPath() const { return scriptPath_; }

private:
    void readScript();

    Jukebox jukebox_;
    std::string scriptPath_;
    bool firstFrame_ = true;
    bool running_ = true;
    uint32_t lastTick_ = 0;
    int timeInState_ = 0;
    int transitionTime_ = 0;
    int currentPage_ = kTitle;
    int requestedPage_ = kTitle;
    float fadeOut_ = 1.0f;
    float fadeIn_ = 0.0f;
    // Milliseconds not yet taken by the fixed 10 ms steps.
    int stepAccumulator_ = 0;
    std::vector<std::unique_ptr<Poem>> poems_;
    Poem* currentPoem_ = nullptr;
    int currentPoemIndex_ = -1;
    // Every page's text and the poems' glyphs (shared with the debug text);
    // found by name again only after the fonts change.
    render::FontHandle font_{"debugfont"};
};

} // namespace poemdisk
