/*
 * Exercises the parameter store that script values are added to and scene code reads from, reached
 * here through its single shared instance. Values are kept by namespace, type and name: a getter
 * that finds nothing logs a line and returns a fixed fallback, and an add that meets an existing
 * name of its type logs a line and changes nothing. The tests compare the exact log text in call
 * order, so both the wording and the sequence of calls matter. As the instance is shared, each
 * test works in a namespace name of its own.
 */
#include "script/ParamRegistry.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

namespace {

using scripttest::LogCapture;
using scripttest::Lines;

// One getter per type is called on a namespace that was never filled. The expected lines follow
// the order of the calls, so a getter moved or added here needs its line at the same place in the
// list.
TEST(ParamRegistry, MissingValuesLogAndReturnTheFallbacks) {
    LogCapture log;
    auto& p = ParamRegistry::instance();
    EXPECT_EQ(p.getFloat("never", "speed"), 0.0f);
    EXPECT_EQ(p.namespaces().count("never"), 1u) << "the lookup leaves an empty namespace behind";
    EXPECT_EQ(p.getInt("never", "n"), 0);
    // The fallback for a bool is true, unlike the zero or empty values of the other types: a flag
    // missing from the script reads as switched on.
    EXPECT_EQ(p.getBool("never", "on"), true);
    EXPECT_EQ(p.getString("never", "s"), "");
    EXPECT_EQ(p.getBlendMode("never", "b"), 0u);
    EXPECT_EQ(p.getVector3("never", "v"), demomath::Vector3());
    EXPECT_EQ(p.getColor3("never", "c"), demomath::Color3());
    const demomath::Color4 c4 = p.getColor4("never", "c");
    // Compared field by field because alphaScale falls back to 1 while the four channels fall back
    // to 0.
    EXPECT_TRUE(c4.r == 0 && c4.g == 0 && c4.b == 0 && c4.a == 0 && c4.alphaScale == 1);
    EXPECT_EQ(p.getRange("never", "r"), demomath::Range());
    EXPECT_EQ(log.lines(), (Lines{
        "trying to get float \"speed\" from params though it doesn't exist!",
        "trying to get int \"n\" from params though it doesn't exist!",
        "trying to get bool \"on\" from params though it doesn't exist!",
        "trying to get string \"s\" from params though it doesn't exist!",
        "trying to get blendmode \"b\" from params though it doesn't exist!",
        "trying to get Vector3 \"v\" from params though it doesn't exist!",
        "trying to get Color3 \"c\" from params though it doesn't exist!",
        "trying to get Color4 \"c\" from params though it doesn't exist!",
        "trying to get range \"r\" from params though it doesn't exist!",
    }));
}

// Nine pairs of adds give nine log lines, one for the second add of each pair. Numbers are logged
// with the rejected value, the other types with the name alone.
TEST(ParamRegistry, DuplicatesKeepTheFirstValueAndLogTheRejectedOne) {
    LogCapture log;
    auto& p = ParamRegistry::instance();
    p.addFloat("s", "speed", 1.5f);
    p.addFloat("s", "speed", 2.0f);
    p.addInt("s", "n", 1);
    p.addInt("s", "n", -7);
    p.addBlendMode("s", "b", 0x0302);
    // A rejected blend mode is logged as an int in decimal: 0x0303 is 3 * 256 + 3 = 771.
    p.addBlendMode("s", "b", 0x0303);
    p.addVector3("s", "v", {1, 2, 3});
    p.addVector3("s", "v", {4, 5, 6});
    p.addRange("s", "r", {0, 1});
    p.addRange("s", "r", {0, 2});
    p.addColor3("s", "c", {1, 0, 0});
    p.addColor3("s", "c", {0, 1, 0});
    // This first colour4 is accepted although a colour3 named c exists already, since a duplicate
    // is looked for within one type. Only the next line is rejected.
    p.addColor4("s", "c", {1, 0, 0, 1});
    p.addColor4("s", "c", {0, 1, 0, 1});
    p.addString("s", "t", "first");
    p.addString("s", "t", "second");
    p.addBool("s", "on", false);
    p.addBool("s", "on", true);
    EXPECT_EQ(log.lines(), (Lines{
        "trying to add float \"speed\" with value 2 into params though it already exists!",
        "trying to add int \"n\" with value -7 into params though it already exists!",
        "trying to add int \"b\" with value 771 into params though it already exists!",
        "trying to add vector3 \"v\" into params though it already exists!",
        "trying to add range \"r\" into params though it already exists!",
        "trying to add color3 \"c\" into params though it already exists!",
        "trying to add color4 \"c\" into params though it already exists!",
        "trying to add string  \"t\" into params though it already exists!",
        "trying to add bool \"on\" into params though it already exists!",
    }));
    EXPECT_EQ(p.getFloat("s", "speed"), 1.5f);
    EXPECT_EQ(p.getInt("s", "n"), 1);
    EXPECT_EQ(p.getBlendMode("s", "b"), 0x0302u);
    EXPECT_EQ(p.getVector3("s", "v"), demomath::Vector3(1, 2, 3));
    EXPECT_EQ(p.getString("s", "t"), "first");
    EXPECT_EQ(p.getBool("s", "on"), false);
    EXPECT_EQ(p.getColor3("s", "c"), demomath::Color3(1, 0, 0)) << "a colour3 and a colour4 of one name coexist";
}

// One name is stored as a float and as a colour3 in the same namespace, and each getter finds its
// own value.
TEST(ParamRegistry, TablesAreIndependentAndClearValuesKeepsNamespaces) {
    LogCapture log;
    auto& p = ParamRegistry::instance();
    p.addFloat("still", "fade", 0.5f);
    p.addColor3("still", "fade", {0.1f, 0.2f, 0.3f});
    EXPECT_EQ(p.getFloat("still", "fade"), 0.5f);
    EXPECT_EQ(p.getColor3("still", "fade"), demomath::Color3(0.1f, 0.2f, 0.3f));
    // An empty log proves that the second add was not taken for a duplicate and that both lookups
    // succeeded.
    EXPECT_TRUE(log.lines().empty());

    // Clearing drops the values but not the namespace entries, so the float goes back to its
    // fallback of 0 and the lookup logs again.
    p.clearValues();
    EXPECT_EQ(p.namespaces().count("still"), 1u);
    EXPECT_EQ(p.getFloat("still", "fade"), 0.0f);
    EXPECT_EQ(log.lines(), Lines{"trying to get float \"fade\" from params though it doesn't exist!"});
}

// The value is stored under lower-case title. Selecting "Title" finds it only because setNamespace
// converts the name before the getter without a namespace argument uses it.
TEST(ParamRegistry, SetNamespaceLowerCasesForTheOneArgumentGetters) {
    auto& p = ParamRegistry::instance();
    p.addFloat("title", "logosize", 0.01f);
    p.setNamespace("Title");
    EXPECT_EQ(p.currentNamespace(), "title");
    EXPECT_EQ(p.getFloat("logosize"), 0.01f);
}

} // namespace
