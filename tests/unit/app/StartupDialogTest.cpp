// The start-up dialog's logic: which modes are offered, what is preselected,
// and what accepting or cancelling leaves in the settings.
#include "base/Logger.h"
#include "app/StartupDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

using platform::DisplayMode;

// The limits are inclusive and apply to width, height and depth separately; the refresh rate plays
// no part.
TEST(StartupDialog, OffersModesOfAtLeast32BitsAnd640x768InDisplayOrder) {
    // The 24-bit entry fails on depth, 1024x600 on height and 639x800 on width, while 640x768 sits
    // exactly on both limits and stays, even at 0 hz. The two 1280x768 entries both remain, 75 hz
    // before 60, which shows that the list is neither sorted nor merged by size.
    const std::vector<DisplayMode> all = {
        {1920, 1080, 32, 60}, {1920, 1080, 24, 60}, {1024, 600, 32, 60}, {800, 768, 32, 60},
        {639, 800, 32, 60},   {1280, 768, 32, 75},  {1280, 768, 32, 60}, {640, 768, 32, 0},
    };
    StartupDialog dialog({1920, 1080, 32, 60}, all);
    const std::vector<std::string> expected = {"1920x1080 32 bpp 60 hz", "800x768 32 bpp 60 hz",
                                               "1280x768 32 bpp 75 hz", "1280x768 32 bpp 60 hz",
                                               "640x768 32 bpp 0 hz"};
    EXPECT_EQ(dialog.initialise(false).modeTexts, expected);
}

TEST(StartupDialog, OffersTheDesktopModeWhenNoModeQualifies) {
    // Under a bare X server the only mode may be too small.
    StartupDialog dialog({1024, 600, 32, 0}, {{1024, 600, 32, 0}});
    EXPECT_EQ(dialog.initialise(false).modeTexts, std::vector<std::string>{"1024x600 32 bpp 0 hz"});
    // Index 0 must lead to the substituted desktop mode, so the size accepted is 1024x600.
    dialog.accept(0, 3, false, true, false);
    EXPECT_EQ(dialog.settings().width, 1024);
    EXPECT_EQ(dialog.settings().height, 600);
}

TEST(StartupDialog, PreselectsByDeveloperModeOrDesktopSize) {
    struct Case {
        const char* what;
        bool developer;
        DisplayMode desktop;
        std::vector<DisplayMode> modes;
        // An index into the offered list. It also serves as an index into modes below, which works
        // only because every mode in these rows passes the filter; a row with a refused mode would
        // shift the two apart.
        int selected;
    };
    // In the first row 1280x768 stands at 1 and 3, and 3 wins although the desktop's size is at 2.
    // In the second the desktop's size at 1 is ignored in developer mode, giving 0. In the third
    // 1920x1080 stands at 1 and 2, and 2 wins although its 75 hz differs from the desktop's 60:
    // only the size is compared.
    const Case cases[] = {
        {"developer: the last 1280x768 entry", true, {1920, 1080, 32, 60},
         {{1024, 768, 32, 60}, {1280, 768, 32, 60}, {1920, 1080, 32, 60}, {1280, 768, 32, 75}}, 3},
        {"developer without 1280x768: the first", true, {1920, 1080, 32, 60},
         {{1024, 768, 32, 60}, {1920, 1080, 32, 60}}, 0},
        {"desktop size: its last entry", false, {1920, 1080, 32, 60},
         {{1280, 768, 32, 60}, {1920, 1080, 32, 60}, {1920, 1080, 32, 75}, {1024, 768, 32, 60}}, 2},
        {"desktop size not listed: the first", false, {1024, 600, 32, 60},
         {{1280, 768, 32, 60}, {1920, 1080, 32, 60}}, 0},
    };
    for (const auto& c : cases) {
        StartupDialog dialog(c.desktop, c.modes);
        const auto view = dialog.initialise(c.developer);
        EXPECT_EQ(view.modeSelection, c.selected) << c.what;
        // The preselection is already in the settings after initialise, before anything is
        // accepted.
        EXPECT_EQ(dialog.settings().modeIndex, c.selected) << c.what;
        EXPECT_EQ(dialog.settings().width, c.modes[c.selected].width) << c.what;
        EXPECT_EQ(dialog.settings().refreshRate, c.modes[c.selected].refreshRate) << c.what;
        // Fullscreen starts checked outside developer mode, which disables
        // "Always on Top"; sound always starts checked.
        EXPECT_EQ(view.fullscreen, !c.developer) << c.what;
        // Whether the box is enabled depends on the fullscreen state passed in, so it can be asked
        // again when that box changes.
        EXPECT_EQ(view.alwaysOnTopEnabled(view.fullscreen), c.developer) << c.what;
        EXPECT_TRUE(view.sound) << c.what;
        EXPECT_FALSE(view.alwaysOnTop) << c.what;
    }
}

TEST(StartupDialog, ShowsTheTextsAndAcceptingUntouchedAsksFor8Samples) {
    StartupDialog dialog({1280, 1024, 32, 0}, {{1280, 1024, 32, 0}});
    // Index 4 would be 16x in the list below; initialise replaces it with 3, the 8x entry.
    EXPECT_EQ(dialog.settings().multisampleIndex, 4); // reset value before the dialog opens
    EXPECT_FALSE(dialog.settings().accepted);
    const auto v = dialog.initialise(false);
    EXPECT_EQ(v.caption, "Velmora");
    EXPECT_EQ(v.multisampleTexts, (std::vector<std::string>{"no multisampling", "2x multisample", "4x multisample",
                                                             "8x multisample", "16x multisample"}));
    EXPECT_EQ(v.multisampleSelection, 3);
    EXPECT_EQ(v.fullscreenLabel, "Fullscreen");
    EXPECT_EQ(v.soundLabel, "Sound");
    EXPECT_EQ(v.alwaysOnTopLabel, "Always on Top");
    EXPECT_EQ(v.acceptLabel, "+");
    EXPECT_EQ(v.cancelLabel, "-");
    EXPECT_EQ(v.mainPicture, "data/graphics/dialog_main.png");
    EXPECT_EQ(v.smallPicture, "data/graphics/dialog_small.png");

    // Handing the view's own selections back is what accepting without touching a control amounts
    // to.
    dialog.accept(v.modeSelection, v.multisampleSelection, v.fullscreen, v.sound, v.alwaysOnTop);
    const DisplaySettings& s = dialog.settings();
    EXPECT_TRUE(s.accepted);
    EXPECT_EQ(s.multisampleIndex, 3);
    // The index is not the sample count: index 3 gives 8 samples, and index 0 gives 0.
    EXPECT_EQ(s.samples(), 8);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 1024);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.sound);
}

// A script whose window gets no multisample buffers is not offered any.
TEST(StartupDialog, OffersNoMultisamplingWhenTheScriptTurnsItOff) {
    StartupDialog dialog({1280, 1024, 32, 0}, {{1280, 1024, 32, 0}});
    // Set before initialise, which builds the list of multisample texts.
    dialog.setMultisampleAllowed(false);
    const auto v = dialog.initialise(false);
    EXPECT_EQ(v.multisampleTexts,
              std::vector<std::string>{"no multisampling (the script's windowmultisample = false)"});
    EXPECT_EQ(v.multisampleSelection, 0);
    // Index 3 would mean 8x in the full list; here it has to end as 0, so that no samples are
    // requested whatever the caller passes.
    dialog.accept(v.modeSelection, 3, v.fullscreen, v.sound, v.alwaysOnTop); // a stale selection
    EXPECT_EQ(dialog.settings().multisampleIndex, 0);
    EXPECT_EQ(dialog.settings().samples(), 0);
}

TEST(StartupDialog, AcceptTakesTheControlsAndCancelRefuses) {
    const std::vector<DisplayMode> modes = {{1024, 768, 32, 60}, {1280, 768, 32, 75}};
    StartupDialog dialog({1024, 768, 32, 60}, modes);
    dialog.initialise(true);
    dialog.accept(1, 0, false, false, true);
    // A copy, so the checks on it do not depend on the later cancel; the last check reads the
    // dialog's settings afresh.
    DisplaySettings s = dialog.settings();
    EXPECT_EQ(s.modeIndex, 1);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.refreshRate, 75);
    EXPECT_EQ(s.samples(), 0); // "no multisampling"
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.sound);
    EXPECT_TRUE(s.alwaysOnTop);
    // Cancelling after an accept withdraws it: accepted goes back to false.
    dialog.cancel();
    EXPECT_FALSE(dialog.settings().accepted);
}

TEST(StartupDialog, WithoutADisplayNothingIsShownAndTheAnswerIsNo) {
    // Both variables are removed, so that neither an X nor a Wayland display is found when the
    // tests run on a desktop.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::ostringstream out;
    Logger::instance().setStream(&out);
    StartupDialog dialog({1280, 1024, 32, 0}, {{1280, 1024, 32, 0}});
    EXPECT_FALSE(dialog.run());
    EXPECT_FALSE(dialog.shown());
    EXPECT_FALSE(dialog.settings().accepted);
    // The first 24 characters of the log line come before the message and are skipped. The rest is
    // compared whole, so a second logged line would fail too.
    EXPECT_EQ(out.str().substr(24), "StartupDialog::run() - cannot show the start-up dialog: no display (DISPLAY is "
                                    "not set)\n");
}

} // namespace

TEST(StartupDialog, QualityStartsAtTheScriptsChoiceAndAcceptTakesTheBox) {
    StartupDialog dialog({1280, 1024, 32, 0}, {{1280, 1024, 32, 0}});
    // The second argument is the script's quality; Auto is the fourth text, hence selection 3.
    const auto v = dialog.initialise(false, base::Quality::Auto);
    EXPECT_EQ(v.qualityTexts, (std::vector<std::string>{"full quality", "half-resolution effects",
                                                         "low: half effects, no multisampling",
                                                         "automatic quality"}));
    EXPECT_EQ(v.qualitySelection, 3);
    EXPECT_EQ(dialog.settings().quality, base::Quality::Auto);
    // Untouched, the preselection stands; a choice outside the list keeps it.
    dialog.accept(v.modeSelection, v.multisampleSelection, v.fullscreen, v.sound, v.alwaysOnTop, 7);
    EXPECT_EQ(dialog.settings().quality, base::Quality::Auto);
    // Index 2 is the low entry, which replaces the preselected Auto.
    dialog.accept(v.modeSelection, v.multisampleSelection, v.fullscreen, v.sound, v.alwaysOnTop, 2);
    EXPECT_EQ(dialog.settings().quality, base::Quality::Low);
    // With the quality argument left out the selection is 0, the full quality text; the empty mode
    // list does not matter to it.
    EXPECT_EQ(StartupDialog(platform::DisplayMode{1280, 1024, 32, 0}, {}).initialise(false).qualitySelection, 0)
        << "full without a script choice";
}
