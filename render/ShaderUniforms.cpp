/*
 * Lists a shader's uniforms in two ways that yield the same ActiveUniform records.
 * activeUniforms() asks the GL about a linked program, while declaredUniforms() strips the source
 * text with plainSource() and parses its declarations without a GL context. kindOfGL() and
 * kindOfWord() map GL types and GLSL words to the same kinds, and components() then decides how
 * many starting numbers a kind has. The two setters write values to a location found by
 * activeUniforms(), and they act on the program that is bound at that moment.
 */
#include "render/ShaderUniforms.h"

#include "base/NumberParse.h"
#include "render/Shader.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace render {

const char* uniformKindName(UniformKind kind) {
    switch (kind) {
    case UniformKind::Float: return "float";
    case UniformKind::Int: return "int";
    case UniformKind::Vec2: return "vec2";
    case UniformKind::Vec3: return "vec3";
    case UniformKind::Vec4: return "vec4";
    case UniformKind::Sampler1D: return "sampler1D";
    case UniformKind::Sampler2D: return "sampler2D";
    case UniformKind::Other: break;
    }
    return "other";
}

namespace {

// Types not listed, such as matrices and booleans, become Other: the uniform is still reported,
// but without starting values.
UniformKind kindOfGL(GLenum type) {
    switch (type) {
    case GL_FLOAT: return UniformKind::Float;
    case GL_INT: return UniformKind::Int;
    case GL_FLOAT_VEC2: return UniformKind::Vec2;
    case GL_FLOAT_VEC3: return UniformKind::Vec3;
    case GL_FLOAT_VEC4: return UniformKind::Vec4;
    case GL_SAMPLER_1D: return UniformKind::Sampler1D;
    case GL_SAMPLER_2D: return UniformKind::Sampler2D;
    default: return UniformKind::Other;
    }
}

UniformKind kindOfWord(const std::string& word) {
    if (word == "float") return UniformKind::Float;
    if (word == "int") return UniformKind::Int;
    if (word == "vec2") return UniformKind::Vec2;
    if (word == "vec3") return UniformKind::Vec3;
    if (word == "vec4") return UniformKind::Vec4;
    if (word == "sampler1D") return UniformKind::Sampler1D;
    if (word == "sampler2D") return UniformKind::Sampler2D;
    return UniformKind::Other;
}

// 0 stands for kinds without plain numeric values, the samplers and Other; both readers test for
// it before filling initial.
int components(UniformKind kind) {
    switch (kind) {
    case UniformKind::Float:
    case UniformKind::Int: return 1;
    case UniformKind::Vec2: return 2;
    case UniformKind::Vec3: return 3;
    case UniformKind::Vec4: return 4;
    default: return 0;
    }
}

// The source without comments, with every preprocessor line blanked.
std::string plainSource(const std::string& source) {
    std::string out;
    out.reserve(source.size());
    // True while only blanks have been seen on the line, since a '#' opens a preprocessor line
    // only there.
    bool lineStart = true;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n') ++i;
            // The loop above stopped on the newline and the for statement steps over it, so it is
            // written back here to keep the lines apart.
            out += '\n';
            lineStart = true;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            const auto end = source.find("*/", i + 2);
            // Left on the closing '/', which the for statement then steps past. An unclosed
            // comment swallows the rest of the source.
            i = end == std::string::npos ? source.size() : end + 1;
            out += ' ';
            continue;
        }
        if (lineStart && c == '#') {
            while (i < source.size() && source[i] != '\n') ++i;
            out += '\n';
            continue;
        }
        if (c == '\n') lineStart = true;
        else if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
        out += c;
    }
    return out;
}

// The numbers of an initialiser "0.4" or "vec3(0.2, 0.9, 0.6)"; empty when
// it is anything else (an expression, a constant's name).
std::vector<float> initialiserValues(std::string text, int count) {
    // Traced for "vec3(0.2, 0.9, 0.6)" and count 3: the text between the parentheses is kept, its
    // commas become blanks, and three tokens are parsed. One token that is not a number makes the
    // whole result empty.
    std::vector<float> out;
    const auto open = text.find('(');
    if (open != std::string::npos) {
        const auto close = text.rfind(')');
        if (close == std::string::npos || close < open) return {};
        text = text.substr(open + 1, close - open - 1);
    }
    for (char& c : text)
        if (c == ',') c = ' ';
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        float v = 0.0f;
        // GLSL permits a suffix as in 0.4f, which is cut off before parsing.
        if (!token.empty() && token.back() == 'f') token.pop_back();
        if (!base::parseNumber(token, v)) return {};
        out.push_back(v);
    }
    // A single number fills every component, as a GLSL constructor does: vec3(0.5) gives 0.5, 0.5,
    // 0.5.
    if (out.size() == 1 && count > 1) out.assign(static_cast<std::size_t>(count), out[0]);
    // The result therefore has exactly count numbers or none, never a part of them.
    if (static_cast<int>(out.size()) != count) return {};
    return out;
}

// For "  tint " the first kept index is 2 and the last is 5, so 5 - 2 + 1 = 4 characters remain.
// Text of blanks alone gives an empty string.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace

std::vector<ActiveUniform> activeUniforms(const Shader& shader) {
    std::vector<ActiveUniform> out;
    const GLuint program = shader.program();
    if (!program || !shader.error().empty()) return out;
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) return out;
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // At least two characters even if the GL reports a longest name of 0, so the buffer handed
    // over below is never empty.
    std::vector<char> name(static_cast<std::size_t>(std::max(longest, 1)) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size, &type,
                           name.data());
        ActiveUniform u;
        u.name.assign(name.data(), static_cast<std::size_t>(length));
        if (u.name.starts_with("gl_")) continue; // built-in state, not the program's own
        // The GL reports an array as "weights[0]"; cutting three characters leaves "weights", the
        // form declaredUniforms() gives, and the location lookup takes it as the first element.
        if (u.name.ends_with("[0]")) u.name.resize(u.name.size() - 3);
        u.kind = kindOfGL(type);
        u.size = size;
        u.location = glGetUniformLocation(program, u.name.c_str());
        const int n = components(u.kind);
        // Members of a uniform block have no location (-1), so their values cannot be read this
        // way. For the others the GL returns the present value, which equals the initialiser only
        // until somebody sets the uniform. For an array this is the first element alone.
        if (n > 0 && u.location >= 0) {
            if (u.kind == UniformKind::Int) {
                GLint v = 0;
                glGetUniformiv(program, u.location, &v);
                u.initial = {static_cast<float>(v)};
            } else {
                // Room for the largest kind, a vec4; only the first n numbers are kept.
                float v[4] = {0, 0, 0, 0};
                glGetUniformfv(program, u.location, v);
                u.initial.assign(v, v + n);
            }
        }
        out.push_back(std::move(u));
    }
    return out;
}

// values must hold at least count floats. A location of -1, meaning the program has no such
// uniform, and a count outside 1 to 4 set nothing.
void setUniformFloats(int location, int count, const float* values) {
    if (location < 0) return;
    switch (count) {
    case 1: glUniform1f(location, values[0]); break;
    case 2: glUniform2f(location, values[0], values[1]); break;
    case 3: glUniform3f(location, values[0], values[1], values[2]); break;
    case 4: glUniform4f(location, values[0], values[1], values[2], values[3]); break;
    default: break;
    }
}

void setUniformInt(int location, int value) {
    if (location >= 0) glUniform1i(location, value);
}

// "uniform vec3 tint = vec3(0.2, 0.9, 0.6), glow;" gives two entries of kind Vec3: tint with three
// starting values and glow with none.
std::vector<ActiveUniform> declaredUniforms(const std::string& source) {
    std::vector<ActiveUniform> out;
    const std::string text = plainSource(source);
    std::size_t at = 0;
    while ((at = text.find("uniform", at)) != std::string::npos) {
        // The word must stand alone: "myuniform" fails this test and "uniforms" fails the one for
        // the end. The search then goes on right behind the match.
        const bool startsWord = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
        const std::size_t after = at + 7;
        const bool endsWord = after < text.size() && std::isspace(static_cast<unsigned char>(text[after]));
        const std::size_t semicolon = text.find(';', after);
        if (!startsWord || !endsWord || semicolon == std::string::npos) {
            at = after;
            continue;
        }
        std::istringstream decl(text.substr(after, semicolon - after));
        at = semicolon + 1;
        std::string type;
        decl >> type;
        while (type == "lowp" || type == "mediump" || type == "highp") decl >> type;
        const UniformKind kind = kindOfWord(type);
        std::string rest;
        // With '\0' as the delimiter this reads to the end of the declaration, across line breaks,
        // where a plain getline would stop at the first.
        std::getline(decl, rest, '\0');
        // Declarators separated by commas outside parentheses.
        int depth = 0;
        std::string piece;
        std::vector<std::string> pieces;
        // Commas inside parentheses belong to an initialiser such as vec3(0.2, 0.9, 0.6) and must
        // not split it.
        for (char c : rest) {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == ',' && depth == 0) {
                pieces.push_back(piece);
                piece.clear();
            } else {
                piece += c;
            }
        }
        pieces.push_back(piece);
        for (const std::string& p : pieces) {
            const auto equals = p.find('=');
            // Without an '=' the position is npos and substr() takes the whole piece.
            std::string name = trimmed(p.substr(0, equals));
            ActiveUniform u;
            u.kind = kind;
            const auto bracket = name.find('[');
            if (bracket != std::string::npos) {
                int size = 0;
                base::parseNumber(trimmed(name.substr(bracket + 1, name.find(']') - bracket - 1)), size);
                // Lengths below 2 are stored as 2, so w[1] is still told apart from a plain
                // uniform, whose size is 1; w[8] keeps 8.
                u.size = std::max(size, 2);
                name = trimmed(name.substr(0, bracket));
            }
            if (name.empty()) continue;
            u.name = name;
            if (equals != std::string::npos && components(kind) > 0)
                u.initial = initialiserValues(trimmed(p.substr(equals + 1)), components(kind));
            out.push_back(std::move(u));
        }
    }
    return out;
}

} // namespace render
