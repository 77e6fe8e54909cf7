// What a shader scene asks of the GL: a program from a fragment shader alone
// (the built-in vertex stage), rebuilt the same way by a reload; its active
// uniforms with their kinds and initial values; a 1-D texture a shader samples.
#include "GLFixture.h"

#include "render/ShaderManager.h"
#include "render/ShaderUniforms.h"
#include "render/Texture1D.h"

#include <GL/glew.h>

#include <algorithm>
#include <fstream>

namespace {
void writeShaderFile(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }
} // namespace

using ShaderUniformsGL = RenderGLTest;

TEST_F(ShaderUniformsGL, FragmentProgramWithTheBuiltInVertexStageAndItsUniforms) {
    writeShaderFile(dir_ / "look.fs", "#version 120\n"
                                "uniform float glow = 0.4;\n"
                                "uniform vec3 tint = vec3(0.2, 0.9, 0.6);\n"
                                "uniform int steps;\n"
                                "uniform float unused;\n"
                                "uniform float weights[3];\n"
                                "uniform sampler1D spectrum;\n"
                                "void main() { gl_FragColor = vec4(tint * glow * float(steps) * weights[2], 1.0)"
                                " + texture1D(spectrum, gl_TexCoord[0].x); }\n");
    ShaderManager& sm = ShaderManager::instance();
    const std::string folder = dir_.string() + "/";
    EXPECT_EQ(sm.loadFragmentProgram("look", folder), "");
    Shader* look = sm.findShader("look");
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(logged("shader look: look.fs with the built-in vertex stage"));

    std::vector<std::string> got;
    for (const render::ActiveUniform& u : render::activeUniforms(*look)) {
        std::string line = u.name + " " + render::uniformKindName(u.kind) + " " + std::to_string(u.size);
        for (float v : u.initial) line += " " + std::to_string(v).substr(0, 3);
        EXPECT_GE(u.location, 0) << u.name;
        got.push_back(line);
    }
    std::sort(got.begin(), got.end());
    // The unused uniform is not active; the array is one uniform of size 3.
    EXPECT_EQ(got, (std::vector<std::string>{"glow float 1 0.4", "spectrum sampler1D 1", "steps int 1 0.0",
                                             "tint vec3 1 0.2 0.9 0.6", "weights float 3 0.0"}));

    // A second call changes nothing; a reload rebuilds it from the .fs alone,
    // and a broken one keeps the program.
    EXPECT_EQ(sm.loadFragmentProgram("look", folder), "");
    writeShaderFile(dir_ / "look.fs", "#version 120\nuniform float added;\nvoid main() { gl_FragColor = vec4(added); }\n");
    EXPECT_EQ(sm.reloadShader("look", folder), "");
    EXPECT_EQ(sm.findShader("look"), look);
    const auto after = render::activeUniforms(*look);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, "added");
    const GLuint good = look->program();
    writeShaderFile(dir_ / "look.fs", "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n");
    EXPECT_EQ(sm.reloadShader("look", folder).rfind("fragment: ", 0), 0u);
    EXPECT_EQ(look->program(), good);

    EXPECT_EQ(sm.loadFragmentProgram("none", folder), "no shader none.fs in " + folder);
}

TEST_F(ShaderUniformsGL, OneDimensionalTextureIsSampledAlongX) {
    writeShaderFile(dir_ / "ramp.fs", "#version 120\nuniform sampler1D values;\n"
                                "void main() { gl_FragColor = vec4(texture1D(values, gl_TexCoord[0].x).r); }\n");
    ShaderManager& sm = ShaderManager::instance();
    ASSERT_EQ(sm.loadFragmentProgram("ramp", dir_.string() + "/"), "");
    Shader* ramp = sm.findShader("ramp");
    render::Texture1D texture;
    texture.upload({0.0f, 0.25f, 0.5f, 1.0f});
    EXPECT_EQ(texture.size(), 4);
    texture.bind(2);
    ramp->bind();
    ramp->setUniform1i("values", 2);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, 4, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    sm.unbindShader();
    render::Texture1D::unbind(2);
    unsigned char pixels[4 * 4] = {};
    glFinish();
    glReadPixels(0, 0, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Pixel centres sample the texel centres: the values themselves.
    EXPECT_NEAR(pixels[0], 0, 2);
    EXPECT_NEAR(pixels[4], 64, 2);
    EXPECT_NEAR(pixels[8], 128, 2);
    EXPECT_NEAR(pixels[12], 255, 2);
}
