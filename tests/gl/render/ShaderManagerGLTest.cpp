// Shader manager against a real context: listing and pairing, compile
// errors, setters and bind bookkeeping.
#include "GLFixture.h"

#include "base/DebugPrinter.h"
#include "render/RenderStatistics.h"
#include "render/ShaderManager.h"

#include <GL/glew.h>

#include <fstream>

namespace {
// Smallest pair that compiles and links. Neither source declares a uniform, so looking up onlyInB
// in a program built from these two finds nothing.
const char* kVertex = "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
const char* kFragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
// A fragment shader whose uniform tells which file a program was built from.
const char* kFragmentB = "#version 120\nuniform float onlyInB;\nvoid main() { gl_FragColor = vec4(onlyInB); }\n";

// The temporary stream closes at the end of the statement, so the text is on disk before a loader
// opens the file. Opening also truncates, which is how the tests below replace a shader source in
// place.
void writeText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }
} // namespace

using ShaderManagerGL = RenderGLTest;

// Runs the loader over one folder per case and compares the registered names exactly, in the order
// the manager iterates them. The expected log lines only have to be present; other lines may stand
// between them.
TEST_F(ShaderManagerGL, PairsByBaseNameAndSkipsFilesWithoutPartner) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> shaders;
        std::vector<std::string> expectedLines;
    };
    const char* skippedB = "ShaderManager::loadShaders() - b.fs has no partner (x.vs goes with x.fs), skipped";
    const Case cases[] = {
        {{"a.vs", "a.fs", "b.vs", "b.fs"}, {"a", "b"}, {"shader #0: a", "shader #1: b"}},
        // Different base names never pair: a renamed file is reported, not matched by position.
        {{"a.vs", "b.fs"}, {}, {"ShaderManager::loadShaders() - a.vs has no partner (x.vs goes with x.fs), skipped", skippedB}},
        // A missing fragment file: the counts line stays as a warning, the complete pairs load.
        {{"a.vs", "b.vs", "c.vs", "a.fs", "b.fs"},
         {"a", "b"},
         {"Error! Vertex and fragment shader counts do not match!", "    3 vertex and 2 fragment shaders",
          "ShaderManager::loadShaders() - c.vs has no partner (x.vs goes with x.fs), skipped"}},
        // Backup files are listed (the extension only has to begin with vs or fs) and skipped.
        {{"a.vs", "a.fs", "x.vsbak", "ground.fs.bak"},
         {"a"},
         {"ShaderManager::loadShaders() - x.vsbak has no partner (x.vs goes with x.fs), skipped",
          "ShaderManager::loadShaders() - ground.fs.bak has no partner (x.vs goes with x.fs), skipped"}},
    };
    ShaderManager& sm = ShaderManager::instance();
    int n = 0;
    for (const auto& c : cases) {
        // The trace shows n before the increment below, so a failure reported for case 2 belongs
        // to folder "2".
        SCOPED_TRACE(n);
        const auto folder = dir_ / std::to_string(n++);
        std::filesystem::create_directories(folder);
        // The content follows the name: b.fs gets the source with the telltale uniform, a name
        // containing ".vs" anywhere gets the vertex source (x.vsbak too), and the rest get the
        // plain fragment source (ground.fs.bak too).
        for (const auto& f : c.files) writeText(folder / f, f == "b.fs" ? kFragmentB : (f.find(".vs") != std::string::npos ? kVertex : kFragment));
        // The manager is a single instance shared by all cases, so pairs and log lines of the
        // previous case must be gone before the next comparison.
        sm.releaseAll();
        clearLog();
        sm.loadShaders(folder.string() + "/");
        std::vector<std::string> names;
        for (const auto& [name, shader] : sm.shaders()) names.push_back(name);
        EXPECT_EQ(names, c.shaders);
        for (const auto& line : c.expectedLines) EXPECT_TRUE(logged(line)) << line;
    }
    // "b" was built from its own b.fs: its uniform exists.
    sm.releaseAll();
    // Folder "0" is the first case, with both pairs complete. It has to be loaded again because
    // the last case registered only "a".
    sm.loadShaders((dir_ / "0").string() + "/");
    EXPECT_NE(glGetUniformLocationARB(sm.findShader("b")->program(), "onlyInB"), -1);
}

// Follows one shader through its states: current in the GL but not bound through the manager,
// bound, and unbound. The log is compared whole at each stage, so an extra line fails the test as
// a missing one does.
TEST_F(ShaderManagerGL, SettersReportMissingNamesAndTheUnboundState) {
    // The attribute has to affect the position and each uniform the colour: a compiler may drop
    // inputs that do not contribute, and a dropped name has no location for the setter to find.
    writeText(dir_ / "s.vs", "#version 120\nattribute float att;\nvoid main() { gl_Position = ftransform() * att; }\n");
    writeText(dir_ / "s.fs",
              "#version 120\nuniform float f1; uniform vec2 f2; uniform vec3 f3; uniform vec4 f4;\n"
              "uniform int i1; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4;\n"
              "uniform mat2 m2; uniform mat3 m3; uniform mat4 m4;\n"
              "void main() { gl_FragColor = vec4(f1 + f2.y + f3.z + float(i1 + i2.y + i3.z + i4.w) + m2[1][1] + "
              "m3[2][2]) + f4 + m4[3]; }\n");
    writeText(dir_ / "t.vs", kVertex);
    writeText(dir_ / "t.fs", kFragment);
    ShaderManager& sm = ShaderManager::instance();
    sm.loadShaders(dir_.string() + "/");
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "loadShaders()", "-------------", "shader #0: s", "shader #1: t",
                                                 ""}));
    Shader* s = sm.getShader("s");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->error().empty()) << s->error();

    // Not bound: logged, and the call is still made.
    clearLog();
    // Makes the program current behind the manager's back. The GL therefore accepts the value
    // while the manager still counts the shader as unbound and logs it; the 0.5 read back for f1
    // further down shows that the call went through.
    glUseProgramObjectARB(s->program());
    EXPECT_TRUE(s->setUniform1f("f1", 0.5f));
    EXPECT_EQ(lines(), (std::vector<std::string>{"trying to set uniforms or vertex attributes but shader s is not bound"}));

    resetRenderStatistics();
    s->bind();
    EXPECT_EQ(sm.current(), s);
    EXPECT_EQ(RenderStatistics::instance().shadersBound, 1);
    clearLog();
    const float v4[4] = {1, 2, 3, 4};
    const int iv[4] = {5, 6, 7, 8};
    float m[16];
    // Each element holds its own index, so a value read back tells which position it came from.
    // The mat2 setter uses the first 4 elements, the mat3 setter the first 9.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
    EXPECT_TRUE(s->setUniform2f("f2", 1, 2));
    EXPECT_TRUE(s->setUniform3f("f3", 1, 2, 3));
    EXPECT_TRUE(s->setUniform4fv("f4", 1, v4));
    EXPECT_TRUE(s->setUniform1i("i1", 9));
    EXPECT_TRUE(s->setUniform2iv("i2", 1, iv));
    EXPECT_TRUE(s->setUniform3i("i3", 1, 2, 3));
    EXPECT_TRUE(s->setUniform4iv("i4", 1, iv));
    EXPECT_TRUE(s->setUniformMatrix2fv("m2", 1, false, m));
    EXPECT_TRUE(s->setUniformMatrix3fv("m3", 1, true, m));
    EXPECT_TRUE(s->setUniformMatrix4fv("m4", 1, false, m));
    EXPECT_TRUE(s->setVertexAttrib1f("att", 1.0f));
    EXPECT_TRUE(lines().empty());

    // The GL writes as many floats as the uniform has components, whatever n says. The buffer is
    // therefore sized for a mat4 (16) and cut to n only after the read; ints below does the same
    // with 4 for an ivec4.
    auto floats = [&](const char* name, int n) {
        std::vector<float> out(16);
        glGetUniformfv(s->program(), glGetUniformLocation(s->program(), name), out.data());
        out.resize(static_cast<std::size_t>(n));
        return out;
    };
    auto ints = [&](const char* name, int n) {
        std::vector<int> out(4);
        glGetUniformiv(s->program(), glGetUniformLocation(s->program(), name), out.data());
        out.resize(static_cast<std::size_t>(n));
        return out;
    };
    EXPECT_EQ(floats("f1", 1), (std::vector<float>{0.5f}));
    EXPECT_EQ(floats("f3", 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(floats("f4", 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(ints("i1", 1), (std::vector<int>{9}));
    EXPECT_EQ(ints("i2", 2), (std::vector<int>{5, 6}));
    EXPECT_EQ(ints("i4", 4), (std::vector<int>{5, 6, 7, 8}));
    // With the transpose flag, 0..8 is taken as the rows 0 1 2, 3 4 5 and 6 7 8. The GL returns
    // columns, so the first three values are 0, 3, 6.
    EXPECT_EQ(floats("m3", 9), (std::vector<float>{0, 3, 6, 1, 4, 7, 2, 5, 8})); // transposed
    // Without the flag the order is unchanged: element 13 is column 3, row 1. A transposed upload
    // would give 7 here.
    EXPECT_EQ(floats("m4", 16)[13], 13.0f);

    // An unknown name makes a setter return false and getShader return null, with one log line
    // each. The log was empty just before, so the three lines below come from these three calls.
    EXPECT_FALSE(s->setUniform1f("nope", 1));
    EXPECT_FALSE(s->setVertexAttrib2f("nope", 1, 2));
    EXPECT_EQ(sm.getShader("missing"), nullptr);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Cannot find uniform variable nope in shader s",
                                                 "Cannot find attrib nope in shader s", "Cannot find shader missing!"}));

    clearLog();
    sm.unbindShader();
    EXPECT_FALSE(s->bound());
    EXPECT_EQ(sm.current(), nullptr);
    // The first unbind is silent; only this second one, with nothing bound, logs the line expected
    // below.
    sm.unbindShader();
    EXPECT_EQ(lines(), (std::vector<std::string>{"trying to unbind a shader when none are bound!"}));

    clearLog();
    // Only t is listed: it was loaded but never bound, while s was bound above.
    sm.dumpUnusedShaders();
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "ShaderManager::dumpUnusedShaders()", "-------------------",
                                                 "  unused shader: t", ""}));
    // A reload starts the used flags over.
    sm.releaseAll();
    EXPECT_TRUE(sm.shaders().empty());
    sm.loadShaders(dir_.string() + "/");
    // Fetching a shader does not count as using it, so the flag is still false after getShader.
    EXPECT_FALSE(sm.getShader("s")->used());
}

// A pair that fails to compile on its first load is still registered and carries its own error,
// which showErrors prints in developer mode only.
TEST_F(ShaderManagerGL, CompileErrorsStayOnScreenUntilAReloadFixesThem) {
    writeText(dir_ / "bad.vs", kVertex);
    writeText(dir_ / "bad.fs", "#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n");
    ShaderManager& sm = ShaderManager::instance();
    DemoSystem::instance().setDeveloperMode(true);

    sm.loadShaders(dir_.string() + "/");
    Shader* bad = sm.getShader("bad");
    ASSERT_NE(bad, nullptr); // still registered and bindable
    EXPECT_TRUE(logged("output from fragment shader:"));
    // rfind with position 0 is a starts-with check. Only the stage prefix is fixed; the text after
    // it comes from the driver.
    EXPECT_EQ(bad->error().rfind("fragment: ", 0), 0u) << bad->error();
    const std::string missing = (dir_ / "missing.fs").string();
    EXPECT_FALSE(ShaderManager::readShaderSource(missing).has_value());
    EXPECT_TRUE(logged("Cannot open shader source file " + missing));

    // Printed lines stay until cleared, so each check clears first to see only what its own
    // showErrors call adds.
    DebugPrinter::instance().clear();
    sm.showErrors();
    ASSERT_EQ(DebugPrinter::instance().lines().size(), 1u);
    EXPECT_EQ(DebugPrinter::instance().lines()[0], "shader bad failed: " + bad->error());

    DemoSystem::instance().setDeveloperMode(false);
    DebugPrinter::instance().clear();
    sm.showErrors();
    EXPECT_TRUE(DebugPrinter::instance().lines().empty());

    // Developer mode has to be on again here. Otherwise the empty output at the end would only
    // show that errors are hidden, not that the reload removed this one.
    DemoSystem::instance().setDeveloperMode(true);
    writeText(dir_ / "bad.fs", kFragment);
    sm.releaseAll();
    sm.loadShaders(dir_.string() + "/");
    DebugPrinter::instance().clear();
    sm.showErrors();
    EXPECT_TRUE(DebugPrinter::instance().lines().empty());
}

// A live reload of one pair: a good change replaces that program inside the
// same Shader (pointers stay valid, other programs untouched); a broken one
// leaves the previous program drawing and its error on screen until a later
// reload succeeds.
TEST_F(ShaderManagerGL, ReloadingOnePairKeepsThePreviousProgramOnAnError) {
    writeText(dir_ / "a.vs", kVertex);
    writeText(dir_ / "a.fs", kFragment);
    writeText(dir_ / "other.vs", kVertex);
    writeText(dir_ / "other.fs", kFragment);
    ShaderManager& sm = ShaderManager::instance();
    DemoSystem::instance().setDeveloperMode(true);
    const std::string folder = dir_.string() + "/";
    sm.loadShaders(folder);
    Shader* a = sm.getShader("a");
    // The second pair is a witness: its program handle must be the same after "a" has been
    // reloaded.
    const GLuint otherProgram = sm.getShader("other")->program();
    ASSERT_NE(a, nullptr);

    writeText(dir_ / "a.fs", kFragmentB);
    EXPECT_EQ(sm.reloadShader("a", folder), "");
    EXPECT_EQ(sm.getShader("a"), a);
    EXPECT_NE(glGetUniformLocationARB(a->program(), "onlyInB"), -1);
    EXPECT_EQ(sm.getShader("other")->program(), otherProgram);
    // Handle of the last program that built. The failed reload below must leave exactly this one
    // in place.
    const GLuint good = a->program();

    // The missing semicolon breaks the fragment stage alone, hence the "fragment: " prefix
    // expected below.
    writeText(dir_ / "a.fs", "#version 120\nvoid main() {\n  gl_FragColor = vec4(1.0)\n}\n");
    const std::string error = sm.reloadShader("a", folder);
    EXPECT_EQ(error.rfind("fragment: ", 0), 0u) << error;
    EXPECT_EQ(a->program(), good);
    // The Shader's own error describes the program it holds, which is intact. The failed attempt
    // is kept by the manager under the shader's name and read with reloadError, unlike a failed
    // first load, where the Shader itself carries the error.
    EXPECT_TRUE(a->error().empty());
    EXPECT_EQ(sm.reloadError("a"), error);
    DebugPrinter::instance().clear();
    sm.showErrors();
    EXPECT_EQ(DebugPrinter::instance().lines(),
              std::vector<std::string>{"shader a failed: " + error + " (the previous program still draws)"});

    writeText(dir_ / "a.fs", kFragment);
    EXPECT_EQ(sm.reloadShader("a", folder), "");
    // A successful reload brings a new program handle, so code may keep the Shader pointer across
    // a reload but not the value of program().
    EXPECT_NE(a->program(), good);
    EXPECT_EQ(sm.reloadError("a"), "");
    DebugPrinter::instance().clear();
    sm.showErrors();
    EXPECT_TRUE(DebugPrinter::instance().lines().empty());

    // A name without files is answered with a returned message.
    EXPECT_EQ(sm.reloadShader("missing", folder), "no pair missing.vs / missing.fs");
}

// Uniform locations are asked of the GL once per name and program, and
// forgotten when the program is rebuilt: a reload that drops or moves a
// uniform is never served a stale location.
TEST_F(ShaderManagerGL, UniformLocationsCachedPerProgramUntilItIsRebuilt) {
    writeText(dir_ / "u.vs", kVertex);
    writeText(dir_ / "u.fs", kFragmentB);
    ShaderManager& sm = ShaderManager::instance();
    DemoSystem::instance().setDeveloperMode(true);
    const std::string folder = dir_.string() + "/";
    sm.loadShaders(folder);
    Shader* u = sm.getShader("u");
    ASSERT_NE(u, nullptr);
    u->bind();
    // Reset after the bind, so the counter covers only the setter calls: three frames set the
    // value, one asks the GL for the location.
    RenderStatistics::instance().reset();
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(u->setUniform1f("onlyInB", 0.5f));
    EXPECT_EQ(RenderStatistics::instance().uniformQueries, 1);

    // Rebuilt without the uniform: the setter reports it missing.
    writeText(dir_ / "u.fs", kFragment);
    ASSERT_EQ(sm.reloadShader("u", folder), "");
    // The reload replaced the program, so the shader is bound again to make the new one current
    // before a uniform is set.
    u->bind();
    RenderStatistics::instance().reset();
    EXPECT_FALSE(u->setUniform1f("onlyInB", 0.5f));
    // One new query shows that the location remembered for the old program was not reused; the GL
    // was asked again and did not find the name.
    EXPECT_EQ(RenderStatistics::instance().uniformQueries, 1);

    // Rebuilt with it again, among others: set through its new location.
    writeText(dir_ / "u.fs", "#version 120\nuniform vec4 first; uniform float onlyInB;\n"
                             "void main() { gl_FragColor = first * onlyInB; }\n");
    // Another uniform now stands before onlyInB, so its location may differ from the first
    // build's. Multiplying the two keeps both active.
    ASSERT_EQ(sm.reloadShader("u", folder), "");
    u->bind();
    EXPECT_TRUE(u->setUniform1f("onlyInB", 0.25f));
    GLfloat value = 0.0f;
    // The location is asked of the GL directly, independent of the one the setter used. 0.25
    // differs from both the earlier 0.5 and the initial 0, so it can only come from the last call.
    glGetUniformfvARB(u->program(), glGetUniformLocationARB(u->program(), "onlyInB"), &value);
    EXPECT_FLOAT_EQ(value, 0.25f);
}
