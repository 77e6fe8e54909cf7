// The blocks besides namespaces: configuration, timeline, synchronisation,
// textures, render targets, meshes and materials.
#include "ScriptTestUtil.h"
#include "app/DemoSystem.h"
#include "democore/SyncManager.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

namespace {

using namespace scripttest;

// Both scripts are read into the same target, so the second one shows what a bad line does to a
// value set earlier.
TEST(ScriptBlocks, DemoConfig) {
    RecordingTarget target;
    EXPECT_EQ(read("democonfig\n{\nendtime = 225000\njumptime = 20000\nsong = Velmora.OGG\n"
                   "developermode = false\nsound = false\nquality = Half\nwindowmultisample = false\n}\n",
                   target),
              Lines{});
    EXPECT_FALSE(target.windowMultisample);
    EXPECT_EQ(target.quality, base::Quality::Half) << "the whole line is lower-cased";
    EXPECT_EQ(target.endTime, 225000);
    EXPECT_EQ(target.jumpTime, 20000);
    EXPECT_EQ(target.song, "velmora.ogg") << "lower case, as the whole line";
    EXPECT_FALSE(target.developerMode);
    EXPECT_FALSE(target.sound);

    // Bad values: the numbers become 100, the flags and the song stay as they were.
    EXPECT_EQ(read("democonfig\n{\nendtime = soon\njumptime = later\nsound = maybe\ndevelopermode = 2\n"
                   "song = ../secret.ogg\nvolume = 3\nsong =\nquality = best\nwindowmultisample = 8\n}\n",
                   target),
              (Lines{err(3, "cannot parse endtime number"), err(4, "cannot parse jumptime number"),
                     err(5, "cannot parse sound"), err(6, "cannot parse developermode"),
                     err(7, "song must be a plain file name: ../secret.ogg"), err(8, "unknown symbol \"volume\""),
                     err(9, "incomplete entry, missing: value"),
                     err(10, "cannot parse quality (full, half, low or auto)"),
                     err(11, "cannot parse windowmultisample")}));
    EXPECT_FALSE(target.windowMultisample) << "a bad value keeps the setting";
    EXPECT_EQ(target.quality, base::Quality::Half) << "a bad word keeps the setting";
    // 225000 from the first script is gone: an unreadable number overwrites the setting with 100,
    // whereas an unreadable flag or word leaves it alone.
    EXPECT_EQ(target.endTime, 100);
    EXPECT_EQ(target.jumpTime, 100);
    EXPECT_FALSE(target.developerMode);
    EXPECT_EQ(target.song, "velmora.ogg");

    // A number with trailing characters or beyond the int range is a parse
    // error with its line, not its leading digits.
    for (const char* value : {"224,500", "2147483648", "12s"}) {
        EXPECT_EQ(read(std::string("democonfig\n{\nendtime = ") + value + "\n}\n", target),
                  (Lines{err(3, "cannot parse endtime number")}))
            << value;
        EXPECT_EQ(target.endTime, 100) << value;
    }
}

TEST(ScriptBlocks, AnEntryWithoutEqualsEndsTheBlockAtTheTopLevel) {
    RecordingTarget target;
    EXPECT_EQ(read("democonfig\n{\nendtime 5000\njumptime = 7\n}\n", target),
              (Lines{err(3, "syntax error"), err(4, "unknown block = jumptime"), err(5, "unknown block = }")}));
    // The zeros are the target's starting values. They differ from the 100 that an unreadable
    // number would have stored, so no assignment took place.
    EXPECT_EQ(target.endTime, 0);
    EXPECT_EQ(target.jumpTime, 0);
}

TEST(ScriptBlocks, StartMessagesWhenTheBraceIsMissing) {
    struct Case {
        const char* header;
        const char* message;
    };
    // Headers that need a name have one here, otherwise the missing name would be reported instead
    // of the brace. democonfig and texture share one message text.
    const Case cases[] = {
        {"democonfig", "config must start with {"},      {"timeline", "timeline must start with {"},
        {"bpm b", "BPM must start with {"},              {"trigger t", "triggers must start with {"},
        {"event e", "Event must start with {"},          {"texture a.png", "config must start with {"},
        {"rendertarget rt", "Rendertarget must start with {"}, {"mesh m", "mesh must start with {"},
        {"material m", "material must start with {"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(std::string(c.header) + "\n(\nx = 1\n}\n"),
                  (Lines{err(2, c.message), err(3, "unknown block = x"), err(4, "unknown block = }")}))
            << c.header;
}

// In contrast to a missing brace, a missing name gives a single error: the body is skipped as a
// whole, so neither x nor the braces are reported. The namespace block after it must read without
// a message, which shows that reading resumes right after the closing brace.
TEST(ScriptBlocks, HeadersWithoutANameAreRejectedAndSkipped) {
    for (const char* keyword : {"texture", "mesh", "material", "rendertarget", "bpm", "trigger", "event"})
        EXPECT_EQ(read(std::string(keyword) + "\n{\nx = 1\n}\nnamespace s\n{\n}\n"),
                  Lines{err(1, std::string("incomplete ") + keyword + " declaration, missing: name")})
            << keyword;
}

TEST(ScriptBlocks, ProductionTypeDecidesWhichBlocksAreAccepted) {
    const std::string blocks = "democonfig\n{\n}\ntimeline\n{\n}\nbpm b\n{\n}\ntrigger t\n{\n}\nevent e\n{\n}\n"
                               "poem p\n{\n}\nsonginfo s\n{\n}\ntexture a.png\n{\n}\n";
    RecordingTarget timeline(base::ProductionType::Timeline);
    // A refused block costs one line. Its body is skipped, otherwise the braces would be reported
    // as unknown blocks.
    EXPECT_EQ(read(blocks, timeline), (Lines{err(16, "poems are not supported in this prod type"),
                                             err(19, "poems are not supported in this prod type")}));
    RecordingTarget poetry(base::ProductionType::PoetryDisk);
    EXPECT_EQ(read(blocks, poetry),
              (Lines{err(1, "demo config not supported in this prod type"),
                     err(4, "timeline not supported in this prod type"), err(7, "beat not supported in this prod type"),
                     err(10, "triggers not supported in this prod type"),
                     err(13, "events not supported in this prod type"),
                     // The poetry disk reads its blocks (tests/unit/poemdisk has the details).
                     "reading poem: ", "    title = ", "    filename = ", "reading text data/poems/",
                     "Poem::readText() - refusing poem file : not a plain file name", "reading song info: ",
                     "    title = ", "    filename = ", "    composer = "}));
    EXPECT_NE(TextureManager::instance().getTextureSettings("a.png"), nullptr) << "resource blocks in every type";
}

// A line with too few fields is reported and dropped, while a line with enough fields is kept even
// if some of them are unreadable.
TEST(ScriptBlocks, Timeline) {
    RecordingTarget target;
    EXPECT_EQ(read("timeline\n{\nTitle 0 20000 2\nstill 20000 225000 1\nstill x 5 y\nstill 1000\nstill\n"
                   "still 1 2 3 extra\n}\n",
                   target),
              (Lines{err(5, "cannot parse timeline entry start time"), err(5, "cannot parse timeline entry priority"),
                     err(6, "incomplete timeline entry, missing: end time, priority"),
                     err(7, "incomplete timeline entry, missing: start time, end time, priority")}));
    // Six lines give four entries. "still x 5 y" logs two errors and is stored with 0 in place of
    // both bad fields, as 0, 5, 0. The two short lines add nothing, and the word after the third
    // number is ignored without a message. Title is stored in lower case.
    EXPECT_EQ(target.entries, (std::vector<Entry>{{"title", 0, 20000, 2},
                                                  {"still", 20000, 225000, 1},
                                                  {"still", 0, 5, 0},
                                                  {"still", 1, 2, 3}}));
}

TEST(ScriptBlocks, TriggerLists) {
    EXPECT_EQ(read("trigger Kick\n{\n900 100\n500 250\n600 250 0.5\n700 250 0.5 9\n800 250 hard\nx y\n1000\n}\n"),
              (Lines{err(7, "cannot parse trigger power"), err(8, "cannot parse trigger time!"),
                     err(8, "cannot parse trigger length!"), err(9, "incomplete trigger, missing: length")}));
    // The lookup uses the capital K of the header: a trigger name keeps its case, unlike the scene
    // names in a timeline.
    TriggerList* list = SyncManager::instance().getTriggerList("Kick");
    ASSERT_NE(list, nullptr) << "registered under the name as written";
    std::vector<std::tuple<int, int, float>> got;
    for (const Trigger& t : list->triggers()) got.emplace_back(t.time, t.length, t.power);
    // The line starting with 900 comes first in the script and last in the list, and the
    // unreadable line sorts to the front with time 0. "700 250 0.5 9" has four tokens, so its 0.5
    // is ignored and the power stays 1.
    EXPECT_EQ(got, (std::vector<std::tuple<int, int, float>>{
                       {0, 0, 1.0f}, {500, 250, 1.0f}, {600, 250, 0.5f}, {700, 250, 1.0f}, {800, 250, 1.0f}, {900, 100, 1.0f}}))
        << "sorted by time; the power is read only from a line of exactly three tokens";
}

TEST(ScriptBlocks, EventsAndBeatClocks) {
    EXPECT_EQ(read("event fadein\n{\ntime = 20000\nlength = 5000\n}\n"
                   "event broken\n{\ntime = soon\nlength = long\ncolour = red\n}\n"
                   "event early\n{\ntime = 300\nlength 2\n}\n"
                   "bpm beat\n{\nbpm = 72\noffset = 40\n}\n"
                   "bpm bad\n{\nbpm = fast\noffset = late\n}\n"),
              (Lines{err(8, "cannot parse event time!"), err(9, "cannot parse event value!"),
                     err(10, "unknown symbol \"colour\""), err(15, "syntax error"), err(16, "unknown block = }"),
                     err(24, "cannot parse BPM value!"), err(25, "cannot parse BPM offset!")}));
    auto& sync = SyncManager::instance();
    const Event* e = sync.getEvent("fadein");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::make_pair(e->time, e->length), std::make_pair(20000, 5000));
    const Event* broken = sync.getEvent("broken");
    EXPECT_EQ(std::make_pair(broken->time, broken->length), std::make_pair(0, 0)) << "defaults when unset";
    const Event* early = sync.getEvent("early");
    ASSERT_NE(early, nullptr) << "registered although its block stopped at an error";
    EXPECT_EQ(early->time, 300);
    const BeatClock* beat = sync.getBeatClock("beat");
    EXPECT_EQ(std::make_pair(beat->bpm, beat->offset), std::make_pair(72.0f, 40));
    // A clock with unreadable values is registered all the same, so code that looks one up can
    // meet a bpm of 0.
    const BeatClock* bad = sync.getBeatClock("bad");
    EXPECT_EQ(std::make_pair(bad->bpm, bad->offset), std::make_pair(0.0f, 0));
}

// Flags take true or false; no and 1 are rejected with a message. Each rejected line leaves its
// field as it was, so the block continues from the defaults.
TEST(ScriptBlocks, TextureSettingsAccumulateFromTheDefaults) {
    EXPECT_EQ(read("texture ground.png\n{\nmipmap = true\nfilter = nearest\n}\n"
                   "texture bad.png\n{\nupload = no\nretain = no\nfilter = smooth\nwrap = mirror\nmipmap = 1\n"
                   "size = 3\nwrap = clamp\nwrap = repeat\n}\n"),
              (Lines{err(8, "cannot parse texture upload"), err(9, "cannot parse texture retain"),
                     err(10, "cannot parse texture filter"), err(11, "cannot parse texture wrap mode"),
                     err(12, "cannot parse texture mipmap "), err(13, "unknown symbol \"size\"")}));
    auto& tm = TextureManager::instance();
    // The expected record starts from the defaults and changes the two fields the script names, so
    // a field altered by accident would fail the comparison.
    TextureSettings ground;
    ground.mipmap = true;
    ground.linear = false;
    EXPECT_EQ(*tm.getTextureSettings("ground.png"), ground);
    // Six lines of the block are rejected. Of the two valid ones, wrap = repeat overrides wrap =
    // clamp, and repeat is also the default, so the record equals a default one.
    EXPECT_EQ(*tm.getTextureSettings("bad.png"), TextureSettings{}) << "the later line wins: wrap repeat";
}

TEST(ScriptBlocks, RenderTargets) {
    auto& tm = TextureManager::instance();
    EXPECT_EQ(read("rendertarget rt\n{\nwidth = 256\nheight = 256\n}\n"
                   "rendertarget half\n{\nwidth = 512\n}\n"
                   "rendertarget huge\n{\nwidth = 100000\nheight = 100000\n}\n"
                   "rendertarget odd\n{\nwidth = wide\nheight = 4\ndepth = 1\n}\n"
                   "rendertarget flat\n{\nwidth = 256\nheight = 128\n}\n"),
              (Lines{err(9, "rendertarget definition incomplete!"),
                     err(14, "rendertarget huge is 100000 x 100000, larger than the largest framebuffer (2048 x 2048); "
                             "made 2048 x 2048"),
                     err(17, "cannot parse rendertarget width!"), err(19, "unknown symbol \"depth\""),
                     err(20, "rendertarget definition incomplete!"),
                     err(25, "rendertarget flat is 256 x 128: no framebuffer has that size (square, 32 to 2048 in "
                             "powers of two), it cannot be drawn into")}));
    // This pointer is kept to find out after each reload below whether the image is still the same
    // object.
    Image* rt = tm.getImage("rt");
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(std::make_pair(rt->width(), rt->height()), std::make_pair(256, 256));
    EXPECT_TRUE(rt->isBlank()) << "a target's zeros are made at upload";
    // An incomplete block for a new name registers a 0 x 0 image, so a lookup finds an object
    // instead of null. Having neither pixels nor the blank mark sets it apart from a real target.
    for (const char* name : {"half", "odd"}) {
        Image* empty = tm.getImage(name);
        ASSERT_NE(empty, nullptr) << name << " is registered, empty";
        EXPECT_EQ(std::make_pair(empty->width(), empty->height()), std::make_pair(0, 0)) << name;
        EXPECT_EQ(empty->pixels(), nullptr) << name;
        EXPECT_FALSE(empty->isBlank()) << name << " uploads no contents";
    }
    // Too large: capped to the largest framebuffer. Another size: kept as asked.
    EXPECT_EQ(std::make_pair(tm.getImage("huge")->width(), tm.getImage("huge")->height()), std::make_pair(2048, 2048));
    // 256 x 128 is reported but not corrected, whereas 100000 x 100000 is cut down to 2048 x 2048.
    EXPECT_EQ(std::make_pair(tm.getImage("flat")->width(), tm.getImage("flat")->height()), std::make_pair(256, 128));

    // A reload keeps an image of unchanged size and replaces a resized one;
    // an incomplete block leaves the existing image alone.
    EXPECT_EQ(read("rendertarget rt\n{\nwidth = 256\nheight = 256\n}\n"), Lines{});
    // Comparing addresses is stricter than comparing sizes: an equal image made anew would fail.
    // Code holding a pointer to an unchanged target can therefore keep it across a reload.
    EXPECT_EQ(tm.getImage("rt"), rt);
    EXPECT_EQ(read("rendertarget rt\n{\nwidth = 64\n}\n"), Lines{err(4, "rendertarget definition incomplete!")});
    // The width of 64 is not applied by itself; without a height the block changes nothing about
    // the existing 256 x 256 image.
    EXPECT_EQ(tm.getImage("rt"), rt);
    EXPECT_EQ(read("rendertarget rt\n{\nwidth = 64\nheight = 64\n}\n"), Lines{});
    // Looked up by name again, because rt belongs to the image that was just replaced.
    EXPECT_EQ(tm.getImage("rt")->width(), 64);
    EXPECT_TRUE(tm.getImage("rt")->isBlank());
}

TEST(ScriptBlocks, MeshSettings) {
    EXPECT_EQ(read("mesh Cube.obj\n{\nusevbo = false\ntexture = Stone.png\n}\n"
                   "mesh bad.obj\n{\nusevbo = 0\nretain = 0\nusefacenormals = 0\ncalculatenormals = 0\n"
                   "autotexture = 0\nscale = 2\n}\n"),
              (Lines{err(8, "cannot parse mesh vbo"), err(9, "cannot parse mesh vbo"),
                     err(10, "cannot parse mesh facenormals"), err(11, "cannot parse mesh facenormals"),
                     err(12, "cannot parse mesh autotexture"), err(13, "unknown symbol \"scale\"")}));
    MeshSettings cube;
    cube.usevbo = false;
    cube.texture = "stone.png";
    // The mesh name keeps the capital of its header, while the texture value Stone.png was stored
    // in lower case.
    EXPECT_EQ(*MeshManager::instance().getMeshSettings("Cube.obj"), cube);
    // With five values rejected and scale unknown, the block still registers a record, made up of
    // the defaults.
    EXPECT_EQ(*MeshManager::instance().getMeshSettings("bad.obj"), MeshSettings{});
}

// Colours are given as three numbers, and the fourth component is filled with 1. The last three
// entries are faulty and must leave the earlier values in place.
TEST(ScriptBlocks, Materials) {
    EXPECT_EQ(read("material metal\n{\ndiffuse = 0.5 0.6 0.7\nambient = 0.1 0.1 0.1\nspecular = 1 1 1\n"
                   "shininess = 32\ndiffuse = 0.2 green 0.2\nshininess = shiny\nspecular = 1 1\n}\n"),
              (Lines{err(7, "cannot parse material diffuse"), err(9, "incomplete entry, missing: value")}));
    const Material* m = MeshManager::instance().getMaterial("metal");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->diffuse, (Material::Rgba{0.5f, 0.6f, 0.7f, 1.0f})) << "a bad component keeps the previous colour";
    EXPECT_EQ(m->ambient, (Material::Rgba{0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(m->specular, (Material::Rgba{1.0f, 1.0f, 1.0f, 1.0f}));
    // The script sets no emission, so this is the default: black with a fourth component of 1.
    EXPECT_EQ(m->emission, (Material::Rgba{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m->shininess, 32.0f) << "a bad shininess is ignored silently";
}

} // namespace
