// Pairing of shader source files by base name, without a GL context.
#include "render/ShaderManager.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Each input file must end up either in one pair or in the unpaired list, so no file is dropped
// silently.
TEST(ShaderPairing, ByBaseNameWithEveryLeftOverReported) {
    struct Case {
        const char* what;
        Names vertex, fragment;
        Names pairs; // "name:vertex:fragment"
        Names unpaired;
    };
    // Pairs follow the order of the vertex list: b.vs before a.vs gives b first, although the
    // fragments are listed a, b. The extension must match whole, so ground.fs.bak and x.vsbak are
    // left over.
    const Case cases[] = {
        {"complete pairs", {"a.vs", "b.vs"}, {"a.fs", "b.fs"}, {"a:a.vs:a.fs", "b:b.vs:b.fs"}, {}},
        {"listing order does not matter", {"b.vs", "a.vs"}, {"a.fs", "b.fs"}, {"b:b.vs:b.fs", "a:a.vs:a.fs"}, {}},
        {"stray backup file", {"ground.vs"}, {"ground.fs", "ground.fs.bak"}, {"ground:ground.vs:ground.fs"},
         {"ground.fs.bak"}},
        {"missing fragment file", {"font.vs", "ground.vs"}, {"ground.fs"}, {"ground:ground.vs:ground.fs"}, {"font.vs"}},
        {"renamed fragment file pairs with nothing", {"a.vs", "b.vs"}, {"a2.fs", "b.fs"}, {"b:b.vs:b.fs"},
         {"a.vs", "a2.fs"}},
        {"extension only begins with vs", {"x.vsbak", "x.vs"}, {"x.fs"}, {"x:x.vs:x.fs"}, {"x.vsbak"}},
        {"a bare extension has no base", {".vs"}, {".fs"}, {}, {".vs", ".fs"}},
        {"nothing", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const ShaderPairing p = pairShaderFiles(c.vertex, c.fragment);
        Names pairs;
        // Joins each pair into one string, so that a whole list compares at once and a failure
        // prints readably.
        for (const auto& pair : p.pairs) pairs.push_back(pair.name + ":" + pair.vertexFile + ":" + pair.fragmentFile);
        EXPECT_EQ(pairs, c.pairs) << c.what;
        // Order counts here too: leftover vertex files come before leftover fragment files.
        EXPECT_EQ(p.unpaired, c.unpaired) << c.what;
    }
}

} // namespace
