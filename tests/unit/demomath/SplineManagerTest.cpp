/*
 * Checks how SplineManager turns splines into text files and back, and how it keeps splines by
 * name. The file tests run inside a temporary working folder, because the manager uses the
 * relative path data/splines; a log capture beside it lets them compare the exact messages. One
 * sample spline with values too long for the text format and one split key serves the format,
 * round-trip and failure tests. The manager, logger and demo timer are process-wide instances, so
 * what one test registers or sets is still there for the next.
 */
#include "script/SplineManager.h"

#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh working folder holding data/splines/, current for the test's life.
class SplineFolder {
public:
    SplineFolder() {
        // The clock count makes the folder name differ from run to run, so leftovers of an earlier
        // run are not picked up.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = fs::temp_directory_path() / ("velmora-splines-" + std::to_string(stamp));
        fs::create_directories(root_ / "data/splines");
        // The old directory has to be read before the switch, since the destructor returns to it
        // before it deletes the tree.
        previous_ = fs::current_path();
        fs::current_path(root_);
    }
    ~SplineFolder() {
        fs::current_path(previous_);
        // With an error_code, remove_all reports a failed clean-up through ec instead of throwing
        // out of the destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path splines() const { return root_ / "data/splines"; }
    fs::path root() const { return root_; }

private:
    fs::path root_, previous_;
};

// Points the shared logger at a local buffer for as long as the object lives. The destructor body
// resets the stream before out_ is destroyed, so the logger does not keep a pointer to a dead
// buffer.
class LogCapture {
public:
    LogCapture() { Logger::instance().setStream(&out_); }
    ~LogCapture() { Logger::instance().setStream(nullptr); }
    // The lines without their 24-character time-stamp prefix.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out_.str());
        // A line shorter than the prefix is kept whole, since substr(24) would throw on it.
        for (std::string line; std::getline(in, line);) result.push_back(line.size() >= 24 ? line.substr(24) : line);
        return result;
    }

private:
    std::ostringstream out_;
};

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Three keys go in and four come out: splitting key 2 puts (2000, 0.45) in front of (2000, 0.25),
// linked as 2 and 3. Stiffness and the first value carry more digits than the file keeps, so a
// round trip shows the rounding.
Spline sample() {
    Spline s;
    s.setName("Wave");
    s.setType(Spline::Cardinal);
    s.setStiffness(0.123456789f);
    s.setTension(-0.5f);
    s.setBias(2.0f);
    s.addPoint(0, 0.333333333f);
    s.addPoint(1000, 1);
    s.addPoint(2000, 0.25f);
    s.splitPoint(2);
    return s;
}

TEST(SplineManager, WritesTheFileFormat) {
    Spline s;
    s.setName("two");
    s.addPoint(0, 0.5f);
    s.addPoint(1000, 1);
    const std::vector<std::string> expected = {
        "name = two",        "points = 2",    "type = 1", "stiffness = 0.5", "tension = 0", "bias = 0",
        "controlpoint 0 = 0 0.5 false -1", "controlpoint 1 = 1000 1 false -1",
    };
    const std::string text = SplineManager::formatSpline(s);
    EXPECT_EQ(splitLines(text), expected);
    EXPECT_EQ(text.back(), '\n');
    // Six header lines come first, so index 8 is the line for control point 2, the new half of the
    // split: 0.25 raised by 0.2, with its partner at 3.
    EXPECT_EQ(splitLines(SplineManager::formatSpline(sample()))[8], "controlpoint 2 = 2000 0.45 true 3");
}

TEST(SplineManager, SaveAndLoadRoundTrip) {
    SplineFolder folder;
    const Spline original = sample();
    ASSERT_TRUE(SplineManager::instance().saveSpline(original));
    ASSERT_TRUE(fs::exists(folder.splines() / "Wave.txt"));

    Spline loaded;
    // A value the file does not hold, so the stiffness check below passes only if loading
    // overwrites it.
    loaded.setStiffness(9);
    ASSERT_TRUE(SplineManager::instance().loadSpline("Wave", loaded));
    // The spline was saved as "Wave", but a loaded spline carries its name in lower case.
    EXPECT_EQ(loaded.name(), "wave");
    EXPECT_EQ(loaded.type(), original.type());
    EXPECT_EQ(loaded.stiffness(), 0.123457f); // six significant digits
    EXPECT_EQ(loaded.tension(), -0.5f);
    EXPECT_EQ(loaded.bias(), 2.0f);
    ASSERT_EQ(loaded.pointCount(), original.pointCount());
    for (int i = 0; i < original.pointCount(); ++i) {
        const ControlPoint a = original.point(i), b = loaded.point(i);
        EXPECT_EQ(b.time, a.time) << i;
        // The text keeps six significant digits: 0.333333333 comes back as 0.333333, about 3e-7
        // off and inside the tolerance.
        EXPECT_NEAR(b.value, a.value, 1e-6f) << i;
        EXPECT_EQ(b.split, a.split) << i;
        EXPECT_EQ(b.partner, a.partner) << i;
    }
    EXPECT_EQ(loaded.point(0).value, 0.333333f);

    // Loading adds to the keys already there.
    SplineManager::instance().loadSpline("Wave", loaded);
    EXPECT_EQ(loaded.pointCount(), 2 * original.pointCount());
}

TEST(SplineManager, ReadsForgivingly) {
    std::string text;
    ASSERT_TRUE(platform::readFile(VELMORA_FIXTURES "/splines/mixed.txt", text));
    SplineFolder folder;
    // Stored as Mixed.TXT and asked for as "mixed", so the load must find it whatever the case of
    // name and extension. The fixture path has to be absolute, because the working folder has
    // already changed here.
    fs::copy_file(VELMORA_FIXTURES "/splines/mixed.txt", folder.splines() / "Mixed.TXT");
    LogCapture log;
    Spline s;
    ASSERT_TRUE(SplineManager::instance().loadSpline("mixed", s));

    EXPECT_EQ(s.name(), "mixed");
    EXPECT_EQ(s.type(), Spline::Cardinal); // "TYPE" in capitals
    EXPECT_EQ(s.stiffness(), 0.75f);
    EXPECT_EQ(s.tension(), 0.0f); // "abc": kept
    EXPECT_EQ(s.bias(), -0.25f);
    // "controlpoint 3 = 1000" is skipped; "xyz" reads as time 0; the split
    // pair is linked; a key without split and partner is unsplit.
    const std::vector<ControlPoint> expected = {
        {0, 0.1f, false, -1}, {0, 0.6f, false, -1}, {500, 0.9f, true, 3}, {500, 0.3f, true, 2}, {2000, 0.2f, false, -1}};
    EXPECT_EQ(s.controlPoints(), expected);
    const std::vector<std::string> lines = {
        "loadspline file data/splines/mixed.txt",
        "SplineManager::parseSpline() - bad number on line 5",
        "SplineManager::parseSpline() - too few tokens on line 10",
        "SplineManager::parseSpline() - bad number on line 11",
        "SplineManager::parseSpline() - too few tokens on line 15",
    };
    // Each bad line is reported and reading goes on, so one load yields four messages in line
    // order. They are compared before the second parse, which logs into the same buffer.
    EXPECT_EQ(log.lines(), lines);

    // Same reading from a string.
    Spline fromText;
    // A new spline is needed here: parsing into s would add the keys to those it already has.
    SplineManager::parseSpline(text, fromText);
    EXPECT_EQ(fromText.controlPoints(), expected);
}

TEST(SplineManager, MissingFileLeavesTheSplineAlone) {
    SplineFolder folder;
    LogCapture log;
    Spline s = sample();
    EXPECT_FALSE(SplineManager::instance().loadSpline("nosuch", s));
    EXPECT_EQ(s.controlPoints(), sample().controlPoints());
    EXPECT_EQ(s.name(), "Wave");
    const std::vector<std::string> lines = {"Could not open file data/splines/nosuch.txtfor reading",
                                            "loadspline file data/splines/nosuch.txt"};
    EXPECT_EQ(log.lines(), lines);
}

TEST(SplineManager, RefusesNamesThatLeaveTheFolder) {
    SplineFolder folder;
    fs::create_directories(folder.root() / "data/other");
    // A real file outside the splines folder: if "../other/x" were followed, loading would set
    // type 3 and saving would overwrite it. Its text is 9 bytes long, which the size check at the
    // end relies on.
    platform::writeFile((folder.root() / "data/other/x.txt").string(), "type = 3\n");
    LogCapture log;
    for (const std::string name : {"../other/x", "..", "a\\b", "", "sub/x"}) {
        Spline s;
        EXPECT_FALSE(SplineManager::instance().loadSpline(name, s)) << name;
        EXPECT_EQ(s.type(), Spline::Linear) << name;
        s.setName(name);
        EXPECT_FALSE(SplineManager::instance().saveSpline(s)) << name;
    }
    // Five names, each refused once on load and once on save, with one message per refusal.
    EXPECT_EQ(log.lines().size(), 10u);
    EXPECT_EQ(log.lines()[0], "SplineManager::loadSpline() - refusing spline name \"../other/x\"");
    EXPECT_EQ(log.lines()[1], "SplineManager::saveSpline() - refusing spline name \"../other/x\"");
    EXPECT_EQ(fs::file_size(folder.root() / "data/other/x.txt"), 9u);
}

TEST(SplineManager, FailedSaveIsReported) {
    SplineFolder folder;
    // With the folder gone the save has nowhere to write, and the test shows that it does not
    // create the folder itself.
    fs::remove_all(folder.splines());
    LogCapture log;
    EXPECT_FALSE(SplineManager::instance().saveSpline(sample()));
    // The write path names the reason, then the manager its own failure.
    const std::vector<std::string> lines = {
        "cannot write data/splines/Wave.txt: No such file or directory",
        "SplineManager::saveSpline() - Could not open file data/splines/Wave.txt for writing"};
    EXPECT_EQ(log.lines(), lines);
}

TEST(SplineManager, RegistryAndValueNow) {
    LogCapture log;
    auto& manager = SplineManager::instance();
    // This relies on no earlier test in the process having registered "ramp", since the registry
    // outlives a single test.
    EXPECT_EQ(manager.getSpline("ramp"), nullptr);
    EXPECT_EQ(manager.valueNow("ramp"), 0.0f);

    Spline ramp;
    ramp.setName("ramp");
    ramp.addPoint(0, 0);
    ramp.addPoint(1000, 1);
    manager.addSpline(ramp);
    Spline other;
    other.setName("ramp");
    manager.addSpline(other);
    // The comparison is by address: the registry hands back the caller's own object, not a copy,
    // and a later spline of the same name takes the entry.
    EXPECT_EQ(manager.getSpline("ramp"), &other); // replaced
    manager.addSpline(ramp);
    EXPECT_EQ(manager.getSpline("Ramp"), nullptr); // names are case-sensitive
    // valueNow reads the demo timer, so setting it fixes the result: 250 of 1000 ms on a linear
    // ramp from 0 to 1 is 0.25.
    DemoSystem::instance().timer().set(250);
    EXPECT_FLOAT_EQ(manager.valueNow("ramp"), 0.25f);
    const std::vector<std::string> lines = {"cannot find spline ramp", "cannot find spline ramp",
                                            "cannot find spline Ramp"};
    EXPECT_EQ(log.lines(), lines);
}

} // namespace
