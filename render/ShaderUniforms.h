#pragma once
// What a program asks of its user: its active uniforms (name, kind, array
// size, location and the value its own initialiser gives), and setting one
// by its location while the program is bound. The uniforms a shader's source
// declares are also read from the text alone, for tools that have no GL
// context (the script checker).
#include <string>
#include <vector>

class Shader;

namespace render {

enum class UniformKind { Float, Int, Vec2, Vec3, Vec4, Sampler1D, Sampler2D, Other };

// "float", "int", "vec2", ... as GLSL writes the type ("other" for the rest).
const char* uniformKindName(UniformKind kind);

struct ActiveUniform {
    std::string name;         // without an array's "[0]"
    UniformKind kind = UniformKind::Other;
    int size = 1;             // array length
    int location = -1;
    std::vector<float> initial; // the components the program starts with (numbers only)
};

// The active uniforms of the shader's linked program, in the GL's order
// (none when it did not link). Asks the GL; call once per program build.
std::vector<ActiveUniform> activeUniforms(const Shader& shader);

// Sets the uniform at location of the bound program: count components of
// values (1 to 4) as floats, or one int.
void setUniformFloats(int location, int count, const float* values);
void setUniformInt(int location, int value);

// The uniforms a GLSL source declares ("uniform vec3 tint, glow;"), with
// comments and preprocessor lines skipped: name, kind and array size; the
// location is -1 and initial holds a plain numeric initialiser when there is
// one ("uniform float glow = 0.4;").
std::vector<ActiveUniform> declaredUniforms(const std::string& source);

} // namespace render
