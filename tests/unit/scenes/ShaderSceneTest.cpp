// Shader scenes without a GL context: the shaderscene block, the uniforms a
// source declares, which uniforms become which parameters, the namespace's
// tables as programs change, and the spectrum's analysis.
#include "../script/ScriptTestUtil.h"
#include "democore/ShaderScenes.h"
#include "render/ShaderUniforms.h"
#include "scenes/SceneParams.h"
#include "scenes/ShaderScene.h"
#include "scenes/SongSpectrum.h"
#include "script/ParamRegistry.h"
#include "script/ScriptPatch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace scripttest;
using render::ActiveUniform;
using render::UniformKind;

// A refused line costs its own key and not the whole block: aurora keeps the good keys around the
// two bad ones, and the block after it is still read.
TEST(ShaderSceneBlock, ReadsItsKeysAndRefusesOthers) {
    const Lines messages = read("shaderscene Aurora\n{\n"
                                "shader = aurora.fs\n"
                                "texture0 = noise1.png\n"
                                "texture3 = feedback_1\n"
                                "post = true\n"
                                "shadr = x\n"
                                "texture1 = ../secret.png\n"
                                "}\n"
                                "shaderscene plain\n{\n}\n");
    // Script lines count from 1 and include the block head and the brace: shaderscene is 1, shader
    // is 3, so shadr falls on 7 and texture1 on 8. A line added above them shifts both numbers.
    EXPECT_EQ(messages, (Lines{err(7, "unknown symbol \"shadr\""),
                               err(8, "texture1 must be a plain file name: ../secret.png")}));
    const auto& list = democore::ShaderSceneList::instance();
    ASSERT_EQ(list.settings().size(), 2u);
    const democore::ShaderSceneSettings& aurora = list.settings()[0];
    // The script writes Aurora; the name is stored in lower case.
    EXPECT_EQ(aurora.name, "aurora");
    EXPECT_EQ(aurora.shader, "aurora"); // "aurora.fs" names the program aurora
    // The digit in the key picks the slot, so texture3 lands at index 3 without the slots before
    // it being filled. The refused texture1 leaves its slot as it was.
    EXPECT_EQ(aurora.textures, (std::array<std::string, 4>{"noise1.png", "", "", "feedback_1"}));
    EXPECT_TRUE(aurora.post);
    EXPECT_EQ(aurora.line, 1);
    // Without a shader key the program is the block's name; post is off.
    EXPECT_EQ(list.settings()[1].shader, "plain");
    EXPECT_FALSE(list.settings()[1].post);
    // A new read starts from no blocks.
    read("democonfig\n{\nendtime = 1\n}\n");
    EXPECT_TRUE(democore::ShaderSceneList::instance().settings().empty());
}

// The block itself is well formed, so the refusal comes from the production type of the target
// passed to read(). Nothing may reach the list in that case.
TEST(ShaderSceneBlock, OnlyTheTimelineProductionReadsIt) {
    RecordingTarget poetry(base::ProductionType::PoetryDisk);
    const Lines messages = read("shaderscene a\n{\nshader = a\n}\n", poetry);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("shader scenes not supported in this prod type"), std::string::npos);
    EXPECT_TRUE(democore::ShaderSceneList::instance().settings().empty());
}

TEST(ShaderSource, DeclaredUniforms) {
    // Besides real declarations the source holds near misses: a macro and a variable whose names
    // begin with uniform, and declarations inside both kinds of comment. The offset line adds a
    // precision qualifier and doubled spaces, which must not end up in the name or the type.
    const std::string source = "#version 120\n"
                               "#define uniform_count 3\n"
                               "// uniform float commented;\n"
                               "/* uniform float alsoCommented; */\n"
                               "uniform float glow = 0.4;\n"
                               "uniform vec3 tint = vec3(0.2, 0.9, 0.6), shade;\n"
                               "uniform  highp  vec2 offset;\n"
                               "uniform float weights[4];\n"
                               "uniform sampler2D tex0;\n"
                               "uniform mat4 view;\n"
                               "float uniformish;\n"
                               "void main() { gl_FragColor = vec4(glow); }\n";
    const auto uniforms = render::declaredUniforms(source);
    struct Want {
        std::string name;
        UniformKind kind;
        int size;
        std::vector<float> initial;
    };
    // Entries come in declaration order. The tint line yields two of them: the commas inside
    // vec3(...) separate components, the one after it separates names, and shade does not inherit
    // tint's initial value. A type without a kind of its own, such as mat4, is still listed, as
    // Other.
    const std::vector<Want> want = {
        {"glow", UniformKind::Float, 1, {0.4f}},
        {"tint", UniformKind::Vec3, 1, {0.2f, 0.9f, 0.6f}},
        {"shade", UniformKind::Vec3, 1, {}},
        {"offset", UniformKind::Vec2, 1, {}},
        {"weights", UniformKind::Float, 4, {}},
        {"tex0", UniformKind::Sampler2D, 1, {}},
        {"view", UniformKind::Other, 1, {}},
    };
    ASSERT_EQ(uniforms.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(uniforms[i].name, want[i].name);
        EXPECT_EQ(uniforms[i].kind, want[i].kind);
        EXPECT_EQ(uniforms[i].size, want[i].size);
        EXPECT_EQ(uniforms[i].initial, want[i].initial);
    }
}

TEST(ShaderSceneUniforms, StandardNames) {
    using S = scenes::StandardUniform;
    // Names match by exact case, so Time is not time. Texture names stop at tex3, matching the
    // four texture slots of a block, and the trigger_ and event_ prefixes count only when a name
    // follows them.
    const std::pair<const char*, S> cases[] = {
        {"position", S::Position}, {"time", S::Time},         {"resolution", S::Resolution},
        {"beat", S::Beat},         {"spectrum", S::Spectrum}, {"tex0", S::Texture},
        {"tex3", S::Texture},      {"tex4", S::None},         {"trigger_kick", S::Trigger},
        {"trigger_", S::None},     {"event_fadein", S::Event}, {"event_", S::None},
        {"glow", S::None},         {"Time", S::None},
    };
    for (const auto& [name, which] : cases) EXPECT_EQ(scenes::standardUniform(name), which) << name;
}

// Builds a uniform record by hand, so the tests below need neither shader source nor a GL context.
// A size above 1 marks an array.
ActiveUniform uniform(std::string name, UniformKind kind, std::vector<float> initial = {}, int size = 1) {
    ActiveUniform u;
    u.name = std::move(name);
    u.kind = kind;
    u.size = size;
    u.initial = std::move(initial);
    return u;
}

// A vec3 alone does not tell a colour from a vector, so the type already registered under that
// name in the namespace decides. The two registered values differ from the shader's initial
// values, which shows that the fallback comes from the shader: tint gives 0.2 0.9 0.6 and not 1 0
// 0, wind gives zeros and not 1 2 3.
TEST(ShaderSceneUniforms, ParametersFollowTheUniformsAndTheNamespace) {
    ParamRegistry::instance().addColor3("aurora", "tint", demomath::Color3(1, 0, 0));
    ParamRegistry::instance().addVector3("aurora", "wind", demomath::Vector3(1, 2, 3));
    const std::vector<ActiveUniform> uniforms = {
        uniform("glow", UniformKind::Float, {0.4f}),
        uniform("steps", UniformKind::Int, {3.0f}),
        uniform("offset", UniformKind::Vec2, {0.5f, 0.25f}),
        uniform("tint", UniformKind::Vec3, {0.2f, 0.9f, 0.6f}), // a color3 in the namespace
        uniform("wind", UniformKind::Vec3),                     // a vector3 there
        uniform("shade", UniformKind::Vec3),                    // not given: a vector3
        uniform("edge", UniformKind::Vec4, {1, 1, 1, 0.5f}),
        uniform("time", UniformKind::Float),                    // standard: fed by the scene
        uniform("trigger_kick", UniformKind::Float),
        uniform("tex0", UniformKind::Sampler2D),
        uniform("weights", UniformKind::Float, {}, 4),          // an array: left alone
        uniform("view", UniformKind::Other),
    };
    const auto specs = scenes::shaderSceneSpecs("aurora", uniforms);
    std::vector<std::string> got;
    for (const ParamSpec& s : specs) got.push_back(s.name + " " + paramTypeName(s.type) + " " + formatParamValue(s.fallback));
    // There is no two-component parameter type here: the vec2 offset becomes a vector3 with z
    // filled with 0. Standard uniforms, samplers, arrays and kind Other produce no entry, which
    // leaves seven of the twelve.
    EXPECT_EQ(got, (Lines{"glow float 0.4", "steps int 3", "offset vector3 0.5 0.25 0", "tint color3 0.2 0.9 0.6",
                          "wind vector3 0 0 0", "shade vector3 0 0 0", "edge color4 1 1 1 0.5"}));
    const auto needs = scenes::shaderSceneSyncNeeds(uniforms);
    // The list name is what follows the trigger_ prefix.
    EXPECT_EQ(needs.triggerLists, Lines{"kick"});
    EXPECT_TRUE(needs.events.empty());
}

TEST(ShaderSceneTables, ANewTableOnlyWhenTheUniformsChange) {
    democore::ShaderSceneList& list = democore::ShaderSceneList::instance();
    // The list is shared by the whole process and earlier tests may have published to it, so the
    // counts below are relative to this start.
    const auto generation = list.tableGeneration();
    const ParamTable* first = list.publishTable("aurora", {{"glow", ParamType::Float, 0.4f, {}, {}}});
    EXPECT_EQ(list.publishTable("aurora", {{"glow", ParamType::Float, 0.4f, {}, {}}}), first);
    // Two calls, one step: publishing equal specs hands back the table already there and leaves
    // the generation alone, so a caller can compare generations to notice a real change.
    EXPECT_EQ(list.tableGeneration(), generation + 1);
    const ParamTable* second = list.publishTable(
        "aurora", {{"glow", ParamType::Float, 0.4f, {}, {}}, {"tint", ParamType::Color3, demomath::Color3(), {}, {}}});
    EXPECT_NE(second, first);
    EXPECT_EQ(list.tableGeneration(), generation + 2);
    EXPECT_EQ(list.table("aurora"), second);
    EXPECT_EQ(first->specs().size(), 1u); // the older table stays valid for whoever holds it
    // A color3 is driven per component, so two specs give four channels.
    EXPECT_EQ(drivableChannels(*second), (Lines{"aurora:glow", "aurora:tint.r", "aurora:tint.g", "aurora:tint.b"}));
    // Every scene table lists it, so the checker, the view and the sync editor see it.
    bool listed = false;
    for (const ParamTable* t : scenes::sceneParamTables()) listed = listed || t == second;
    EXPECT_TRUE(listed);
}

TEST(SongSpectrum, ASinePeaksInItsBinAndSilenceIsZero) {
    // A full-scale sine at exactly bin 32 of the window.
    std::vector<float> sine(scenes::SongSpectrum::kWindow);
    // The sine completes 32 whole periods in the window, so its energy centres on bin 32. Another
    // frequency here needs another index in the check below.
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = std::sin(2.0f * static_cast<float>(M_PI) * 32.0f * static_cast<float>(i) / sine.size());
    const auto bins = scenes::SongSpectrum::analyse(sine);
    ASSERT_EQ(bins.size(), static_cast<std::size_t>(scenes::SongSpectrum::kBins));
    // Full scale reads as about 1. The bounds on the far bins are loose, since they need to be
    // clearly below the peak and not zero.
    EXPECT_NEAR(bins[32], 1.0f, 0.01f);
    EXPECT_LT(bins[8], 0.3f);
    EXPECT_LT(bins[100], 0.3f);
    const auto silent = scenes::SongSpectrum::analyse(std::vector<float>(scenes::SongSpectrum::kWindow, 0.0f));
    // An exact comparison: silence must give 0 itself, with no small remainder.
    for (float v : silent) EXPECT_EQ(v, 0.0f);
}

TEST(SongSpectrum, NoSongReadsAsSilence) {
    LogCapture log;
    scenes::SongSpectrum spectrum;
    spectrum.setSong("");
    for (float v : spectrum.at(1000)) EXPECT_EQ(v, 0.0f);
    // The whole log is compared, so reading the spectrum must not add a line of its own.
    EXPECT_EQ(log.lines(), Lines{"SongSpectrum - no spectrum of (no song), it reads as silence"});
}

} // namespace
