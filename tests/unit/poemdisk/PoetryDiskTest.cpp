// Pages, fades, fixed steps and keys of the poetry disk, without a window:
// the disk runs on an explicit millisecond counter and the keys are set on
// the unopened window's input state.
#include "PoetryTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace poetrytest;
using poemdisk::PoetryDisk;
using scripttest::LogCapture;

namespace {
constexpr int kEscape = 27;
constexpr int kF1 = 112;

// A disk on the poem list with n poems of 12 lines each, counter at *now.
std::unique_ptr<PoetryDisk> diskOnList(uint32_t& now, int n) {
    auto d = disk();
    for (int i = 0; i < n; ++i) d->addPoem(poem("poem " + std::to_string(i + 1), 12));
    now = 5000;
    d->updateAt(now);
    press({kEscape});
    d->handleKeys();
    press({});
    run(*d, now, 600);
    return d;
}
} // namespace

TEST(PoetryDisk, TitleGivesWayToTheListAfterThreeSecondsWithFades) {
    LogCapture log;
    auto d = disk();
    uint32_t now = 100000;
    d->updateAt(now); // the first frame only takes the time
    EXPECT_EQ(d->timeInState(), 0);
    EXPECT_EQ(d->fadeIn(), 0.0f);
    run(*d, now, 250);
    EXPECT_FLOAT_EQ(d->fadeIn(), 0.5f);
    run(*d, now, 2740);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kTitle);
    EXPECT_FALSE(d->changePending());
    run(*d, now, 20); // 3000 ms in state: the step requests the list
    EXPECT_EQ(d->requestedPage(), PoetryDisk::kList);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kTitle);
    run(*d, now, 240);
    EXPECT_EQ(d->transitionTime(), 250);
    EXPECT_FLOAT_EQ(d->fadeOut(), 1.0f - 240.0f / 500.0f);
    run(*d, now, 250);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kTitle); // exactly 500 is not past the fade
    run(*d, now, 10);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kList);
    EXPECT_EQ(d->timeInState(), 0);
    run(*d, now, 10);
    EXPECT_FLOAT_EQ(d->fadeIn(), 10.0f / 500.0f);
    EXPECT_EQ(d->fadeOut(), 1.0f);
}

TEST(PoetryDisk, RequestsDuringAFadeAreIgnored) {
    auto d = disk();
    uint32_t now = 0;
    d->updateAt(now);
    press({kEscape}); // Escape on the title page asks for the list at once
    d->handleKeys();
    run(*d, now, 200);
    d->requestPage(PoetryDisk::kList); // 200 ms into the fade: ignored, the fade goes on
    d->requestPage(PoetryDisk::kCredits);
    EXPECT_EQ(d->requestedPage(), PoetryDisk::kList);
    EXPECT_EQ(d->transitionTime(), 200);
    run(*d, now, 310);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kList);
}

TEST(PoetryDisk, NumberKeysSelectPoemsOneToNineThenZeroForTheTenth) {
    struct Case {
        int key;
        int poems;
        int expectedIndex; // -1: no poem, page stays
    };
    for (const Case c : {Case{'3', 10, 2}, Case{'1', 10, 0}, Case{'9', 10, 8}, Case{'0', 10, 9}, Case{'0', 5, -1},
                         Case{'6', 5, -1}}) {
        LogCapture log;
        uint32_t now = 0;
        auto d = diskOnList(now, c.poems);
        ASSERT_EQ(d->currentPage(), PoetryDisk::kList);
        press({c.key});
        d->handleKeys();
        const std::string label = std::string(1, static_cast<char>(c.key)) + " of " + std::to_string(c.poems);
        if (c.expectedIndex < 0) {
            EXPECT_EQ(d->currentPoem(), nullptr) << label;
            EXPECT_FALSE(d->changePending()) << label;
            continue;
        }
        ASSERT_EQ(d->currentPoem(), d->poems()[static_cast<std::size_t>(c.expectedIndex)].get()) << label;
        EXPECT_EQ(d->requestedPage(), PoetryDisk::kPoem) << label;
        EXPECT_TRUE(d->currentPoem()->view().entering()) << label;
        EXPECT_EQ(log.lines().back(), "switching to poem poem " + std::to_string(c.expectedIndex + 1)) << label;
    }
}

TEST(PoetryDisk, PoemPageScrollsWithKeysAndEscapeFliesOutToTheList) {
    uint32_t now = 0;
    auto d = diskOnList(now, 3);
    press({'2'});
    d->handleKeys();
    press({});
    run(*d, now, 600);
    ASSERT_EQ(d->currentPage(), PoetryDisk::kPoem);
    poemdisk::PoemView& view = d->currentPoem()->view();
    press({34}); // Page Down: -6, limited to -3 for 12 lines
    d->handleKeys();
    EXPECT_FLOAT_EQ(view.scrollTarget(), -3.0f);
    press({});
    run(*d, now, 3000); // the camera eases onto the target
    EXPECT_NEAR(view.cameraOffset(), -3.0f, 1e-3f);
    hold(38, true); // Up held: +0.5 every frame
    d->handleKeys();
    d->handleKeys();
    hold(38, false);
    EXPECT_NEAR(view.scrollTarget(), view.cameraOffset() + 0.5f, 1e-5f);
    press({8}); // Backspace: +6, limited to 0
    d->handleKeys();
    EXPECT_EQ(view.scrollTarget(), 0.0f);

    press({kEscape});
    d->handleKeys();
    EXPECT_TRUE(view.leaving());
    EXPECT_EQ(d->requestedPage(), PoetryDisk::kList);
    EXPECT_TRUE(d->isRunning()); // Escape on a poem does not quit
    press({});
    run(*d, now, 510);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kList);
    EXPECT_EQ(d->currentPoem(), nullptr);
}

TEST(PoetryDisk, CreditsOpenWithCAndEscapeOnTheListQuits) {
    uint32_t now = 0;
    auto d = diskOnList(now, 2);
    press({'C'});
    d->handleKeys();
    press({});
    run(*d, now, 510);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kCredits);
    press({kEscape});
    d->handleKeys();
    EXPECT_TRUE(d->isRunning());
    press({});
    run(*d, now, 510);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kList);
    press({kEscape});
    d->handleKeys();
    EXPECT_FALSE(d->isRunning());
}

TEST(PoetryDisk, FixedStepsRunOnlyOnThePoemPageAndTakeTenMillisecondsEach) {
    uint32_t now = 0;
    auto d = diskOnList(now, 1);
    press({'1'});
    d->handleKeys();
    press({});
    poemdisk::PoemView& view = d->currentPoem()->view();
    run(*d, now, 500); // still fading out of the list: no view steps
    EXPECT_EQ(view.progress(), 0.0f);
    run(*d, now, 10); // the page changes in this frame; its steps already run
    ASSERT_EQ(d->currentPage(), PoetryDisk::kPoem);
    // 10 ms frames leave 10 ms in the accumulator (a step needs more than 10).
    const float before = view.progress();
    now += 25; // 35: three steps, 5 left
    d->updateAt(now);
    EXPECT_NEAR(view.progress() - before, 0.03f, 1e-5f);
    now += 5; // 10: no step
    d->updateAt(now);
    EXPECT_NEAR(view.progress() - before, 0.03f, 1e-5f);
    now += 1; // 11: one step
    d->updateAt(now);
    EXPECT_NEAR(view.progress() - before, 0.04f, 1e-5f);
}

TEST(PoetryDisk, F1RereadsTheScriptAndForgetsAPoemThatIsGone) {
    enterTempFolder();
    writeFile("data/poems/a.txt", "a\n");
    const std::string two = "poem\n{\nfilename = a.txt\ntitle = A\n}\npoem\n{\nfilename = a.txt\ntitle = B\n}\n"
                            "songinfo\n{\ntitle = S\nfilename = s.ogg\n}\n";
    writeFile("data/poetry.txt", two);
    LogCapture log;
    auto d = disk("data/poetry.txt");
    uint32_t now = 0;
    d->updateAt(now);
    press({kEscape});
    d->handleKeys();
    press({});
    run(*d, now, 600);
    press({'2'});
    d->handleKeys();
    ASSERT_EQ(d->currentPoem()->title, "B");

    // Same script: the poem at the remembered index is current again, and
    // the songs are not appended a second time.
    press({kF1});
    d->handleKeys();
    ASSERT_NE(d->currentPoem(), nullptr);
    EXPECT_EQ(d->currentPoem(), d->poems()[1].get());
    EXPECT_EQ(d->jukebox().songs().size(), 1u);

    // One poem left: index 1 is beyond the list, no poem is current.
    writeFile("data/poetry.txt", "poem\n{\nfilename = a.txt\ntitle = A\n}\n");
    d->handleKeys();
    EXPECT_EQ(d->poems().size(), 1u);
    EXPECT_EQ(d->currentPoem(), nullptr);
    press({});
    run(*d, now, 600); // the poem page without a poem steps nothing
    press({38, 34, kEscape});
    d->handleKeys(); // scroll keys without a poem do nothing; Escape still leaves
    EXPECT_EQ(d->requestedPage(), PoetryDisk::kList);
}

TEST(PoetryDisk, LetterKeysRequestSongsByAlphabetPosition) {
    enterTempFolder();
    writeFile("data/poetry.txt", "songinfo\n{\ntitle = First\nfilename = one.ogg\n}\n"
                                 "songinfo\n{\ntitle = Second\nfilename = two.ogg\n}\n");
    auto d = disk("data/poetry.txt");
    LogCapture log;
    press({'B'});
    d->handleKeys();
    EXPECT_EQ(d->jukebox().currentIndex(), 1);
    press({'A'});
    d->handleKeys();
    EXPECT_EQ(d->jukebox().currentIndex(), 0);
    press({'Z'}); // 25: beyond the list, the last song
    d->handleKeys();
    EXPECT_EQ(d->jukebox().currentIndex(), 1);
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "trying to request a song with invalid index 25"), lines.end());
}

// The title page takes a number key as "to the list" instead of ignoring it;
// C on the list opens the credits and leaves the song alone, elsewhere it is
// song C; the keys are the viewers' and work outside developer mode.
TEST(PoetryDisk, TitleTakesNumberKeysAndTheCreditsLetterPicksNoSongOnTheList) {
    enterTempFolder();
    std::string songs;
    for (const char* name : {"First", "Second", "Third"})
        songs += std::string("songinfo\n{\ntitle = ") + name + "\nfilename = x.ogg\n}\n";
    writeFile("data/poetry.txt", songs);
    auto d = disk("data/poetry.txt");
    EXPECT_TRUE(d->keysForViewers());
    uint32_t now = 1000;
    d->updateAt(now);

    press({'3'}); // on the title page
    d->handleKeys();
    press({});
    EXPECT_EQ(d->requestedPage(), PoetryDisk::kList);
    run(*d, now, 510);
    EXPECT_EQ(d->currentPage(), PoetryDisk::kList);

    press({'B'});
    d->handleKeys();
    EXPECT_EQ(d->jukebox().currentIndex(), 1);
    press({'C'});
    d->handleKeys();
    press({});
    EXPECT_EQ(d->requestedPage(), PoetryDisk::kCredits);
    EXPECT_EQ(d->jukebox().currentIndex(), 1) << "C opened the credits and also switched the song";
    run(*d, now, 510);
    press({'C'}); // on the credits page C is a song again
    d->handleKeys();
    EXPECT_EQ(d->jukebox().currentIndex(), 2);
}

// Outside developer mode the title is the plain one and the disk's keys
// still reach it through the frame's key step.
TEST(PoetryDisk, ViewersKeysWorkOutsideDeveloperModeWithThePlainTitle) {
    DemoSystem& sys = DemoSystem::instance();
    sys.setDeveloperMode(false);
    auto d = disk();
    uint32_t now = 1000;
    d->updateAt(now);
    EXPECT_EQ(sys.titleText(), "Velmora");
    press({kEscape});
    sys.developerKeys(*d);
    press({});
    EXPECT_EQ(d->requestedPage(), PoetryDisk::kList);
    sys.setDeveloperMode(true);
    EXPECT_EQ(sys.titleText().rfind("time = ", 0), 0u);
}
