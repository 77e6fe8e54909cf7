// The live reload's whole path without a window: a spline file saved under
// data/splines/ is noticed, settles, and is read into the spline in use —
// the spline editor's, with its widgets — while a file the editor itself
// just wrote, or one no spline uses, changes nothing.
#include "GUITestSupport.h"

#include "app/LiveReload.h"
#include "base/DeveloperSwitches.h"
#include "democore/Demo.h"
#include "demogui/GUIRadioButton.h"
#include "demogui/SplineEditorWindow.h"
#include "script/SplineManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using namespace demogui;

namespace {

class LiveSpline : public guitest::GUITest {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root = fs::temp_directory_path() / ("velmora-live-" + std::to_string(stamp));
        fs::create_directories(root / "data" / "splines");
        previous = fs::current_path();
        fs::current_path(root);
        GUITest::SetUp();
        editor = dynamic_cast<SplineEditorWindow*>(GUIManager::instance().view(2)[0]);
        demo = std::make_unique<democore::Demo>(base::ProductionType::Timeline, "data/script.txt");
        live = std::make_unique<LiveReload>(*demo, "data", "script.txt");
        base::developerSwitches().developerMode = true;
    }
    void TearDown() override {
        live.reset();
        demo.reset();
        GUITest::TearDown();
        fs::current_path(previous);
        fs::remove_all(root);
    }
    // Frames until the burst has settled (the quiet period is 50 ms).
    void settle() {
        live->update();
        platform::sleepMillis(80);
        live->update();
    }
    static std::string splineText(const std::string& name, int type, int time, float value) {
        Spline s;
        s.setName(name);
        s.setType(static_cast<unsigned>(type));
        s.addPoint(time, value);
        return SplineManager::formatSpline(s);
    }

    fs::path root, previous;
    SplineEditorWindow* editor = nullptr;
    std::unique_ptr<democore::Demo> demo;
    std::unique_ptr<LiveReload> live;
};

} // namespace

TEST_F(LiveSpline, SavedSplineFileReloadsTheSplineInUse) {
    ASSERT_NE(editor, nullptr);
    Spline& s = editor->spline();
    ASSERT_EQ(s.name(), "testispline");

    // Saved by another program through a temporary file and a rename.
    ASSERT_TRUE(platform::writeFile("data/splines/new.tmp", splineText("testispline", 3, 1500, 0.25f)));
    fs::rename("data/splines/new.tmp", "data/splines/testispline.txt");
    settle();
    EXPECT_EQ(live->status().rfind("splines/testispline.txt reloaded in ", 0), 0u) << live->status();
    ASSERT_EQ(s.pointCount(), 1);
    EXPECT_EQ(s.controlPoints()[0].time, 1500);
    EXPECT_EQ(editor->findRadioButton("radiobutton_splinetype")->selected(), 3);

    // The editor's own save writes what it shows: nothing to reload.
    ASSERT_TRUE(platform::writeFile("data/splines/testispline.txt", SplineManager::formatSpline(s)));
    settle();
    EXPECT_EQ(live->status(), "splines/testispline.txt unchanged");

    // A spline another part of the program registered.
    Spline camera;
    camera.setName("camera");
    SplineManager::instance().addSpline(camera);
    ASSERT_TRUE(platform::writeFile("data/splines/camera.txt", splineText("camera", 1, 700, 0.5f)));
    settle();
    ASSERT_EQ(camera.pointCount(), 1);
    EXPECT_EQ(camera.controlPoints()[0].time, 700);

    // No spline of that name: said so; other files are not reloads at all.
    ASSERT_TRUE(platform::writeFile("data/splines/nobody.txt", splineText("nobody", 1, 1, 1)));
    settle();
    EXPECT_EQ(live->status(), "splines/nobody.txt: no spline nobody is in use");
    ASSERT_TRUE(platform::writeFile("data/splines/notes.md", "x"));
    settle();
    EXPECT_EQ(live->status(), "splines/nobody.txt: no spline nobody is in use");

    // Outside developer mode saves are not acted on.
    base::developerSwitches().developerMode = false;
    ASSERT_TRUE(platform::writeFile("data/splines/camera.txt", splineText("camera", 1, 900, 0.5f)));
    settle();
    EXPECT_EQ(camera.controlPoints()[0].time, 700);
}
