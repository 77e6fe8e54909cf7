#include "GUITestSupport.h"

#include "democore/Demo.h"
#include "democore/DemoClock.h"
#include "demogui/GUIButton.h"
#include "demogui/GUIListBox.h"
#include "demogui/GUISlider.h"
#include "demogui/GUITextField.h"
#include "demogui/ParameterWindow.h"
#include "demogui/TrackStrip.h"
#include "democore/TrackFile.h"
#include "democore/TrackSet.h"
#include "base/DemoTime.h"
#include "platform/Files.h"
#include "script/ParamRegistry.h"

#include <filesystem>

using namespace demogui;
using guitest::capture;
using guitest::click;

namespace {

class StillScene : public democore::Scene {
public:
    void init() override {}
    void deinit() override {}
    void update() override {}
    void draw() override {}
};

// A production whose timeline plays "pulse" now, with its script in a
// folder of its own; the parameter view edits pulse's table.
class ParameterView : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("velmora-params-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
        script = (folder / "script.txt").string();
        ASSERT_TRUE(platform::writeFile(script, kScript));
        demo = std::make_unique<democore::Demo>(base::ProductionType::Timeline, script);
        demo->addScene("pulse", std::make_unique<StillScene>());
        demo->init();
        GUIManager::instance().setProduction(demo.get());
        window = GUIManager::instance().parameterWindow();
        window->editor().setTables({&table});
        // Ctrl+3: the parameter view.
        capture({.ctrl = true, .held = '3'});
        GUIManager::instance().handleInput();
        capture({});
        GUIManager::instance().handleInput();
    }
    void TearDown() override {
        GUIManager::instance().setProduction(nullptr);
        demo.reset();
        std::filesystem::remove_all(folder);
        GUITest::TearDown();
    }
    // Taps a window key (one frame down, one frame up).
    void key(int code) {
        capture({.x = mouseX, .y = mouseY, .key = code});
        GUIManager::instance().handleInput();
        capture({.x = mouseX, .y = mouseY});
        GUIManager::instance().handleInput();
    }
    void clickAt(int x, int y) {
        mouseX = x;
        mouseY = y;
        click(x, y);
    }
    // Row i of the list (12-pixel rows of the test font).
    int rowY(int i) const { return window->findListBox("list_params")->y() + i * 12 + 6; }

    static constexpr const char* kScript = "# tuning\n"
                                           "democonfig\n{\n\tendtime = 100000\n}\n\n"
                                           "timeline\n{\n\tpulse 0 100000 1\n}\n\n"
                                           "namespace pulse\n{\n"
                                           "\tcolor3 background = 0.04 0.02 0.08   # not a comment: a fourth token\n"
                                           "\n"
                                           "\tint ringcount  =  6\n"
                                           "\tfloat ringspeed = 0.35\n"
                                           "}\n";
    const ParamTable table{"pulse",
                           {{"background", ParamType::Color3, demomath::Color3(), std::nullopt, std::nullopt},
                            boundedParam("ringcount", 6, 0, 100),
                            {"ringspeed", ParamType::Float, 0.35f, std::nullopt, std::nullopt}}};
    std::filesystem::path folder;
    std::string script;
    std::unique_ptr<democore::Demo> demo;
    ParameterWindow* window = nullptr;
    int mouseX = 0, mouseY = 0;
};

} // namespace

// Two values changed through the view (one with the slider, one typed) show
// in the store at once; "save" changes exactly their value tokens in the
// script, which reads back with the new values.
TEST_F(ParameterView, EditsTwoValuesAndSavesOnlyTheirTokens) {
    ASSERT_EQ(window->editor().rows().size(), 3u);
    EXPECT_EQ(window->editor().rowText(1), "pulse.ringcount = 6   (0 .. 100)");

    // ringcount with the slider: its range is the declared 0 .. 100.
    clickAt(window->x() + 20, rowY(1));
    ASSERT_EQ(window->selectedRow(), 1);
    GUISlider* slider = window->findSlider("slider_value");
    EXPECT_EQ(slider->minimum(), 0.0f);
    EXPECT_EQ(slider->maximum(), 100.0f);
    clickAt(slider->x() + (slider->width() - 1) / 4, slider->y() + 3);
    EXPECT_EQ(ParamRegistry::instance().getInt("pulse", "ringcount"), 25);
    EXPECT_EQ(window->info(), "pulse.ringcount = 25");

    // ringspeed typed: click at the field's end, clear it, type 1.5, Enter.
    clickAt(window->x() + 20, rowY(2));
    ASSERT_EQ(window->selectedRow(), 2);
    GUITextField* text = window->findTextField("text_value");
    EXPECT_EQ(text->text(), "0.35");
    clickAt(text->x() + text->width() - 3, text->y() + 3);
    key(46); // Delete: the last character
    for (int i = 0; i < 4; ++i) key(8);
    EXPECT_EQ(text->text(), "");
    key('1');
    key(190); // the full stop key
    key('5');
    EXPECT_EQ(text->text(), "1.5");
    key(13);
    EXPECT_EQ(ParamRegistry::instance().getFloat("pulse", "ringspeed"), 1.5f);
    EXPECT_EQ(window->editor().changed().size(), 2u);

    // A typed value that does not read changes nothing.
    clickAt(window->x() + 20, rowY(0));
    window->findTextField("text_value")->setText("0.1 x 0.3");
    clickAt(text->x() + 3, text->y() + 3);
    key(13);
    EXPECT_EQ(window->info(), "cannot read \"0.1 x 0.3\" as color3");
    EXPECT_EQ(ParamRegistry::instance().getColor3("pulse", "background"), demomath::Color3(0.04f, 0.02f, 0.08f));

    const int saveX = window->findButton("button_save")->x() + 5, saveY = window->findButton("button_save")->y() + 5;
    clickAt(saveX, saveY);
    EXPECT_EQ(window->info(), "saved 2 values to " + script);
    std::string saved;
    ASSERT_TRUE(platform::readFile(script, saved));
    std::string expected = kScript;
    expected.replace(expected.find("ringcount  =  6"), 15, "ringcount  =  25");
    expected.replace(expected.find("0.35"), 4, "1.5");
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(window->editor().changed().empty());

    // Read again (as the reload after the save does): the new values hold.
    demo->reload();
    EXPECT_EQ(ParamRegistry::instance().getInt("pulse", "ringcount"), 25);
    EXPECT_EQ(ParamRegistry::instance().getFloat("pulse", "ringspeed"), 1.5f);
}

// Only the scenes playing now are listed; an unbounded float's slider spans
// its value +- max(1, |value|).
TEST_F(ParameterView, ListsTheScenesPlayingNow) {
    EXPECT_EQ(ParameterWindow::activeNamespaces(), std::vector<std::string>{"pulse"});
    ParameterEditor& editor = window->editor();
    EXPECT_EQ(editor.sliderRange(2), std::make_pair(-0.65f, 1.35f));
    EXPECT_FALSE(editor.hasSlider(0));
    democore::DemoClock::instance().timer().set(200000);
    EXPECT_EQ(ParameterWindow::activeNamespaces(), std::vector<std::string>{});
    window->refresh();
    EXPECT_TRUE(editor.rows().empty());
    EXPECT_EQ(window->selectedRow(), -1);
}

// The track keys on the picked parameter: K sets a key on the current row on
// every component with the value shown, I cycles the interpolation of the key
// whose span holds now, ctrl+S writes data/tracks/ beside the script, Delete
// deletes the keys on the current row; the timeline strip shows the pick.
TEST_F(ParameterView, TrackKeysSetCycleSaveAndDelete) {
    democore::TrackSet& set = democore::TrackSet::instance();
    set.clear();
    int now = 1000; // 8 rows a beat of 120 bpm: row 16
    base::setDemoTimeSource([&] { return now; });
    clickAt(window->x() + 20, rowY(0)); // background, a colour
    ASSERT_EQ(window->selectedRow(), 0);
    EXPECT_EQ(TrackStrip::selection(),
              (std::vector<std::string>{"pulse:background.r", "pulse:background.g", "pulse:background.b"}));

    key('K');
    EXPECT_EQ(window->info(), "key set on pulse:background.r and its other components at row 16");
    ASSERT_NE(set.find("pulse:background.b"), nullptr);
    EXPECT_EQ(set.find("pulse:background.b")->keys(),
              (std::vector<democore::TrackKey>{{16, 0.08f, democore::Interpolation::Linear}}));

    now = 1500; // past the key: I changes it
    key('I');
    EXPECT_EQ(window->info(), "key at row 16 of pulse:background.r is now smooth");
    EXPECT_EQ(set.find("pulse:background.g")->keys().front().interpolation, democore::Interpolation::Smooth);

    capture({.key = 'S', .ctrl = true});
    GUIManager::instance().handleInput();
    capture({});
    GUIManager::instance().handleInput();
    EXPECT_EQ(window->info(), "3 tracks saved to " + (folder / "tracks").string() + "/");
    std::string bytes;
    ASSERT_TRUE(platform::readFile((folder / "tracks" / "pulse%3abackground%2eg.track").string(), bytes));
    EXPECT_EQ(bytes.size(), 13u);

    key(46); // Delete: no key on row 24
    EXPECT_EQ(window->info(), "no key on row 24 of pulse:background.r");
    now = 1000;
    key(46);
    EXPECT_EQ(window->info(), "key deleted on pulse:background.r at row 16");
    EXPECT_TRUE(set.find("pulse:background.r")->keys().empty());
    base::setDemoTimeSource({});
}

// The author's path to three keys: a value typed, one slid and one typed
// again, each keyed with K at a row of its own, saved with ctrl+S and
// exported as text: the three values come back. All along the view shows the
// value that plays (what a scene's handle reads at that moment), marked as
// tracked, and a typed value not keyed yet is what the picture shows too.
TEST_F(ParameterView, KeysTheValuesTypedAndSlidAndShowsWhatPlays) {
    democore::TrackSet& set = democore::TrackSet::instance();
    set.clear();
    int now = 1000; // 8 rows a beat of 120 bpm: row 16
    base::setDemoTimeSource([&] { return now; });
    const Param<int> ringcount(table, "ringcount"); // what the picture reads
    GUITextField* text = window->findTextField("text_value");
    GUISlider* slider = window->findSlider("slider_value");
    const auto typeValue = [&](const std::string& value) {
        clickAt(text->x() + text->width() - 3, text->y() + 3);
        for (int i = 0; i < 8; ++i) key(46); // Delete
        for (int i = 0; i < 8; ++i) key(8);  // Backspace
        for (char c : value) key(c);
        key(13);
    };
    // The view and the picture agree: the row, the text, the slider, the handle.
    const auto shows = [&](int value, const std::string& mark) {
        const std::string row = window->editor().rowText(1);
        EXPECT_EQ(row, "pulse.ringcount = " + std::to_string(value) + "   (0 .. 100)" + mark) << "at " << now;
        EXPECT_EQ(text->text(), std::to_string(value)) << "at " << now;
        EXPECT_EQ(slider->value(), static_cast<float>(value)) << "at " << now;
        EXPECT_EQ(ringcount.get(), value) << "at " << now;
    };
    clickAt(window->x() + 20, rowY(1)); // ringcount
    ASSERT_EQ(window->selectedRow(), 1);

    // No track yet: the typed value is the constant, K keys it on a new track.
    typeValue("33");
    shows(33, " *");
    key('K');
    EXPECT_EQ(window->info(), "key set on pulse:ringcount at row 16");
    shows(33, "   [track] *");

    // Row 32: slid to three quarters, shown and played before K keys it.
    now = 2000;
    clickAt(window->x() + 20, rowY(1)); // a frame at the new time
    shows(33, "   [track] *");
    clickAt(slider->x() + (slider->width() - 1) * 3 / 4, slider->y() + 3);
    EXPECT_EQ(window->info(), "pulse.ringcount = 75 (held on its track: K keys it)");
    shows(75, "   [held: K keys it] *");
    key('K');
    shows(75, "   [track] *");

    // Row 48: typed, keyed.
    now = 3000;
    typeValue("14");
    shows(14, "   [held: K keys it] *");
    key('K');
    EXPECT_EQ(window->info(), "key set on pulse:ringcount at row 48");
    shows(14, "   [track] *");

    // A value typed and not keyed lasts until the time moves: then the keys play.
    typeValue("90");
    shows(90, "   [held: K keys it] *");
    now = 2500; // row 40, halfway from 75 to 14: 44.5, read as 45
    clickAt(window->x() + 20, rowY(1));
    shows(45, "   [track] *");
    EXPECT_EQ(ParamRegistry::instance().getInt("pulse", "ringcount"), 33); // the constant stays the first value

    // Saved and exported: the three values come back.
    capture({.key = 'S', .ctrl = true});
    GUIManager::instance().handleInput();
    capture({});
    GUIManager::instance().handleInput();
    EXPECT_EQ(window->info(), "1 tracks saved to " + (folder / "tracks").string() + "/");
    set.clear();
    ASSERT_EQ(set.loadFolder((folder / "tracks").string()), 1);
    ASSERT_NE(set.find("pulse:ringcount"), nullptr);
    EXPECT_EQ(democore::trackToText("pulse:ringcount", set.find("pulse:ringcount")->keys()),
              "pulse:ringcount 16 33 linear\n"
              "pulse:ringcount 32 75 linear\n"
              "pulse:ringcount 48 14 linear\n");
    base::setDemoTimeSource({});
}

// A colour with a track on one component: the typed value holds that
// component and sets the others' constant; the picture reads all three, and
// K keys them on every component.
TEST_F(ParameterView, TypedColourHoldsTheTrackedComponentAndSetsTheOthers) {
    democore::TrackSet& set = democore::TrackSet::instance();
    set.clear();
    int now = 1000; // row 16
    base::setDemoTimeSource([&] { return now; });
    set.setKey(set.obtain("pulse:background.r"), {0, 0.9f, democore::Interpolation::Step});
    const Param<demomath::Color3> background(table, "background");
    clickAt(window->x() + 20, rowY(0));
    ASSERT_EQ(window->selectedRow(), 0);
    EXPECT_EQ(window->editor().rowText(0), "pulse.background = 0.9 0.02 0.08   [track]");

    GUITextField* text = window->findTextField("text_value");
    text->setText("0.5 0.6 0.7");
    clickAt(text->x() + text->width() - 3, text->y() + 3);
    key(13);
    EXPECT_EQ(window->editor().rowText(0), "pulse.background = 0.5 0.6 0.7   [held: K keys it] *");
    EXPECT_EQ(background.get(), demomath::Color3(0.5f, 0.6f, 0.7f));
    key('K');
    for (const auto& [name, value] : {std::pair{"pulse:background.r", 0.5f}, {"pulse:background.g", 0.6f},
                                      {"pulse:background.b", 0.7f}}) {
        ASSERT_NE(set.find(name), nullptr) << name;
        const democore::TrackKey* key16 = set.find(name)->keyAt(16);
        ASSERT_NE(key16, nullptr) << name;
        EXPECT_EQ(key16->value, value) << name;
    }
    now = 1001; // the keys play: still the typed colour
    EXPECT_EQ(background.get(), demomath::Color3(0.5f, 0.6f, 0.7f));
    base::setDemoTimeSource({});
}
