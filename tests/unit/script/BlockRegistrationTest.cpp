// The script reader reads only its own blocks; every other keyword is
// registered, with its rules, by the layer that reads it. Each production's
// registrations together must cover exactly the rest of the keywords the
// reference lists, and the rules registered with a keyword (name required,
// production type, refusal) are what the reader applies.
#include "render/ScriptBlocks.h"
#include "script/ScriptKeywords.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace scripttest;

// Each case registers one production's blocks on a fresh loader and compares the loader's whole
// list with the reference. Equality works in both directions: a listed keyword that nobody
// registers fails, and so does a registered keyword that the reference lacks.
TEST(BlockRegistration, EachProductionRecognisesExactlyTheListedBlocks) {
    std::vector<std::string> listed;
    for (std::string_view block : scriptkeys::kBlocks)
        if (block != "namespace" && block != "democonfig" && block != "timeline") listed.emplace_back(block);
    // The comparison goes element by element, so the reference has to be in the sorted order
    // expected of registeredBlocks().
    std::sort(listed.begin(), listed.end());
    // The poetry disk case captures this target by reference, so it is declared before the cases
    // and outlives them.
    RecordingTarget target;
    // What the timeline production (with app/'s wiring) and the poetry disk register.
    const struct {
        const char* production;
        std::function<void(ScriptLoader&)> registerBlocks;
    } cases[] = {
        {"timeline",
         [](ScriptLoader& loader) {
             democore::addTimelineBlockReaders(loader);
             poemdisk::declarePoetryBlocks(loader);
         }},
        {"poetry disk",
         [&target](ScriptLoader& loader) {
             render::addResourceBlockReaders(loader);
             poemdisk::addPoetryBlockReaders(loader, target);
             democore::declareSyncBlocks(loader);
         }},
    };
    for (const auto& c : cases) {
        ScriptLoader loader;
        c.registerBlocks(loader);
        EXPECT_EQ(loader.registeredBlocks(), listed) << c.production;
    }
}

TEST(BlockRegistration, TheReaderAppliesTheRegisteredRules) {
    const std::string script = "texture t\n{\n}\nbpm\n{\n}\nbpm beat\n{\n}\npoem\n{\n}\nshader s\n{\n}\n";
    const struct {
        const char* what;
        base::ProductionType type;
        std::function<void(ScriptLoader&)> registerBlocks;
        Lines expected;
    } cases[] = {
        {"nothing registered: the language's blocks are skipped unread, with no rules",
         base::ProductionType::PoetryDisk,
         [](ScriptLoader&) {},
         {err(13, "unknown block = shader"), err(14, "unknown block = {"), err(15, "unknown block = }")}},
        {"declared only: a named header is checked, the block skipped unread", base::ProductionType::Timeline,
         [](ScriptLoader& loader) { democore::declareSyncBlocks(loader); },
         {err(4, "incomplete bpm declaration, missing: name"), err(13, "unknown block = shader"),
          err(14, "unknown block = {"), err(15, "unknown block = }")}},
        {"another type's blocks are refused by their own message", base::ProductionType::PoetryDisk,
         [](ScriptLoader& loader) {
             democore::declareSyncBlocks(loader);
             poemdisk::declarePoetryBlocks(loader);
         },
         {err(4, "beat not supported in this prod type"), err(7, "beat not supported in this prod type"),
          err(13, "unknown block = shader"), err(14, "unknown block = {"), err(15, "unknown block = }")}},
    };
    for (const auto& c : cases) {
        // Log, target and loader are new for each case, so neither messages nor registrations
        // carry over.
        LogCapture log;
        RecordingTarget target(c.type);
        ScriptLoader loader;
        c.registerBlocks(loader);
        loader.loadText(script, "test", target);
        EXPECT_EQ(log.messages(), c.expected) << c.what;
    }
}

// If the later declaration replaced the reader, the block would be skipped unread and the list of
// names would stay empty.
TEST(BlockRegistration, ADeclarationKeepsAReaderRegisteredBeforeIt) {
    RecordingTarget target;
    ScriptLoader loader;
    std::vector<std::string> read;
    loader.addBlockReader({"texture", true, std::nullopt, ""},
                          [&read](ScriptLoader& r, const std::string& name, ScriptTarget&) {
                              read.push_back(name);
                              // The reader has to consume the body itself; braces left behind
                              // would be reported at the top level as unknown blocks.
                              r.skipBlock();
                          });
    loader.declareBlock({"texture", true, std::nullopt, ""});
    LogCapture log;
    loader.loadText("texture t\n{\n}\n", "test", target);
    EXPECT_EQ(read, std::vector<std::string>{"t"});
    EXPECT_TRUE(log.messages().empty());
}

} // namespace
