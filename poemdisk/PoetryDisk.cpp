#include "poemdisk/PoetryDisk.h"

#include "base/Input.h"
#include "base/Logger.h"
#include "base/VirtualKeys.h"
#include "democore/DemoClock.h"
#include "platform/Clock.h"
#include "poemdisk/PoetryBlocks.h"
#include "democore/ScriptBlocks.h"
#include "render/ScriptBlocks.h"
#include "render/Font.h"
#include "render/Projection.h"
#include "script/ScriptLoader.h"
#include "render/AlphaBlendScope.h"
#include "render/DrawState.h"

#include <algorithm>
#include <string>

namespace poemdisk {

namespace {
// Virtual-key codes of the page keys.

constexpr int kFadeMs = 500;
constexpr int kTitleMs = 3000;
constexpr int kStepMs = 10;
// Text flags for plain top-left text.
constexpr unsigned kTextFlags = 10;
// The title lines are 40 px apart; see draw().
constexpr float kTitleLineGap = 40.0f;

// The script reader fills this production through its poems and songs.
class PoetryScriptTarget : public ScriptTarget, public PoetryBlockTarget {
public:
    explicit PoetryScriptTarget(PoetryDisk& disk) : disk_(disk) {}
    base::ProductionType productionType() const override { return disk_.type(); }
    void addPoem(std::unique_ptr<Poem> poem) override { disk_.addPoem(std::move(poem)); }
    void addSongInfo(std::unique_ptr<SongInfo> song) override { disk_.addSongInfo(std::move(song)); }

private:
    PoetryDisk& disk_;
};
} // namespace

const char* const PoetryDisk::kTitleLines[2] = {
    "Velmora - small hours",
    "poems for the night and the first light",
};

const char* const PoetryDisk::kListHint =
    "1-9, 0: read a poem    C: credits    A, B, D...: songs    Esc: quit";

const char* const PoetryDisk::kCreditLines[4] = {
    "words by vox",
    "music by vox, made with free software",
    "set in DejaVu Sans",
    "thank you for keeping the lamp lit",
};

PoetryDisk::PoetryDisk(base::ProductionType type, const std::string& scriptPath)
    : DemoContext(type), scriptPath_(scriptPath) {
    logLine() << "initializing poem disk" << std::endl;
    poems_.clear();
    readScript();
    currentPage_ = requestedPage_ = kTitle;
}

void PoetryDisk::afterStartup(bool soundAllowed) {
    // Music only for a disk that will run: a cancelled or failed start-up
    // ends the program at once.
    jukebox_.init();
    // The dialog's Sound box holds for the jukebox too.
    jukebox_.setVolume(soundAllowed ? 1.0f : 0.0f);
    jukebox_.requestSong(0);
}

PoetryDisk::~PoetryDisk() = default;

void PoetryDisk::readScript() {
    PoetryScriptTarget target(*this);
    ScriptLoader loader;
    render::addResourceBlockReaders(loader);
    addPoetryBlockReaders(loader, target);
    democore::declareSyncBlocks(loader);
    loader.load(scriptPath_, target);
}

void PoetryDisk::start() { democore::DemoClock::instance().timer().reset(); }

void PoetryDisk::addPoem(std::unique_ptr<Poem> poem) { poems_.push_back(std::move(poem)); }

void PoetryDisk::addSongInfo(std::unique_ptr<SongInfo> song) {
    // The record is named by its place in the jukebox's list, not by its
    // address: the log reads the same on every run.
    logLine() << "adding song info " << jukebox_.songs().size() << " " << song->title << " to poetry disk"
              << std::endl;
    jukebox_.addSong(std::move(song));
}

void PoetryDisk::selectPoem(int index) {
    currentPoemIndex_ = index;
    if (index < 0 || index >= static_cast<int>(poems_.size())) {
        currentPoem_ = nullptr;
        return;
    }
    currentPoem_ = poems_[static_cast<std::size_t>(index)].get();
    logLine() << "switching to poem " << currentPoem_->title << std::endl;
    requestPage(kPoem);
    currentPoem_->view().startEntering();
}

void PoetryDisk::requestPage(int page) {
    if (changePending()) return;
    requestedPage_ = page;
    transitionTime_ = 0;
}

void PoetryDisk::update() { updateAt(platform::millis()); }

void PoetryDisk::updateAt(uint32_t nowMs) {
    if (firstFrame_) {
        lastTick_ = nowMs;
        firstFrame_ = false;
    }
    const int d = static_cast<int>(nowMs - lastTick_);
    lastTick_ = nowMs;
    timeInState_ += d;
    stepAccumulator_ += d;

    fadeIn_ = std::min(static_cast<float>(timeInState_) / kFadeMs, 1.0f);
    fadeOut_ = changePending() ? 1.0f - static_cast<float>(transitionTime_) / kFadeMs : 1.0f;

    if (changePending()) {
        transitionTime_ += d;
        if (transitionTime_ > kFadeMs) {
            timeInState_ = 0;
            if (requestedPage_ == kList) currentPoem_ = nullptr;
            currentPage_ = requestedPage_;
        }
    }

    while (stepAccumulator_ > kStepMs) {
        if (currentPage_ == kTitle && timeInState_ >= kTitleMs) requestPage(kList);
        if (currentPage_ == kPoem && currentPoem_) currentPoem_->view().update(timeInState_, fadeIn_ * fadeOut_);
        stepAccumulator_ -= kStepMs;
    }
}

void PoetryDisk::handleKeys() {
    const Input& window = base::frameInput();
    if (window.isHit(vk::kF1)) {
        currentPoem_ = nullptr;
        poems_.clear();
        // The songs are read again too: without this every reload would
        // append the script's songs once more.
        jukebox_.clearSongs();
        readScript();
        // A remembered index beyond the new list leaves no current poem.
        if (currentPoemIndex_ >= 0 && currentPoemIndex_ < static_cast<int>(poems_.size()))
            currentPoem_ = poems_[static_cast<std::size_t>(currentPoemIndex_)].get();
    }

    switch (currentPage_) {
    case kList:
        if (window.isHit(vk::kEscape)) running_ = false;
        if (window.isHit('0')) selectPoem(9);
        for (int k = 1; k <= 9; ++k)
            if (window.isHit('0' + k)) selectPoem(k - 1);
        if (window.isHit(kCreditsKey)) requestPage(kCredits);
        break;
    case kPoem:
        if (window.isHit(vk::kEscape)) {
            if (currentPoem_) currentPoem_->view().startLeaving();
            requestPage(kList);
        }
        if (currentPoem_) {
            PoemView& view = currentPoem_->view();
            if (window.isDown(vk::kDown)) view.scroll(-0.5f);
            if (window.isDown(vk::kUp)) view.scroll(0.5f);
            if (window.isHit(vk::kPageDown) || window.isHit(vk::kSpace)) view.scroll(-6.0f);
            if (window.isHit(vk::kPageUp)) view.scroll(6.0f);
            else if (window.isHit(vk::kBackspace)) view.scroll(6.0f);
        }
        break;
    case kTitle:
        // A viewer who already knows the number of a poem goes to the list
        // at once instead of waiting for the title's three seconds.
        if (window.isHit(vk::kEscape)) requestPage(kList);
        for (int k = '0'; k <= '9'; ++k)
            if (window.isHit(k)) requestPage(kList);
        break;
    default: // credits
        if (window.isHit(vk::kEscape)) requestPage(kList);
        break;
    }

    // Letters pick the jukebox's songs, except a letter that the current
    // page uses for itself (C opens the credits from the list).
    for (int k = 'A'; k <= 'Z'; ++k)
        if (window.isHit(k) && !(currentPage_ == kList && k == kCreditsKey)) jukebox_.requestSong(k - 'A');
}

void PoetryDisk::draw() {
    Font* font = font_.get();
    if (!font) return;
    const float previousScale = font->getScale();
    const float alpha = fadeIn_ * fadeOut_;
    // Blending is off again after the page, whichever page it was.
    const render::AlphaBlendScope blending;
    auto beginText = [&] { render::setColour(1.0f, 1.0f, 1.0f, alpha); };
    switch (currentPage_) {
    case kTitle: {
        // Scale 2, unless the font's line would then be taller than the gap
        // between the two title lines: they must not run into each other.
        const float line = static_cast<float>(font->lineValue());
        font->setScale(line > 0.0f ? std::min(2.0f, kTitleLineGap / line) : 2.0f);
        beginText();
        font->drawText(150.0f, 200.0f, kTitleLines[0], 1.0f, kTextFlags, true);
        font->drawText(150.0f, 200.0f + kTitleLineGap, kTitleLines[1], 1.0f, kTextFlags, true);
        break;
    }
    case kList: {
        font->setScale(1.0f);
        beginText();
        float y = 200.0f;
        for (std::size_t i = 0; i < poems_.size(); ++i) {
            font->drawText(100.0f, y, std::to_string(i + 1) + ". " + poems_[i]->title, 1.0f, kTextFlags, true);
            y += font->lineHeight();
        }
        // One line of the keys at the bottom of the page.
        const float bottom = static_cast<float>(render::screenSize().second) - 20.0f;
        font->drawText(100.0f, std::max(y + font->lineHeight(), bottom - font->lineHeight()), kListHint, 1.0f,
                       kTextFlags, true);
        break;
    }
    case kPoem:
        font->setScale(1.0f);
        if (currentPoem_) currentPoem_->view().draw(*font);
        break;
    case kCredits:
        font->setScale(1.0f);
        beginText();
        for (int i = 0; i < 4; ++i)
            font->drawText(150.0f, 200.0f + 40.0f * static_cast<float>(i), kCreditLines[i], 1.0f, kTextFlags, true);
        break;
    default:
        break;
    }
    // The debug text shares this font.
    font->setScale(previousScale);
}

} // namespace poemdisk
