#pragma once
// One GLSL program: a vertex and a fragment shader object, linked.
//
// Uniform locations are resolved once per program build and kept here, so a
// frame neither asks the GL nor searches a table of names. Setters are
// called with the uniform's name as a string literal; the location is kept
// under the literal's address (a remembered address is confirmed against the
// name it was first seen with, so a reused buffer cannot pick a wrong
// location). An address seen for the first time is resolved through the
// program's name table, counted as a look-up by name
// (base/NameLookups.h), and the GL is asked once per name. Every build of
// the program (compile, swapProgram, release) forgets all of it. Names the
// program lacks are reported in the log on every call.
#include "render/GLTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Shader {
public:
    Shader() = default;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Builds the program; a GL error pending before each step is logged under
    // that step's label. Compile and link failures do not stop anything: the
    // shader stays usable and its error() says what went wrong.
    void compile(const std::string& name, const char* vertexSource, const char* fragmentSource);

    // Makes this the current program (counted in the render statistics).
    void bind();
    // The shader whose program was made current by the last bind(); nullptr
    // once clearCurrent() ran or that shader was destroyed.
    static Shader* current();
    // Forgets the current shader (its bound flag goes off); the GL program
    // binding is the caller's.
    static void clearCurrent();
    ~Shader();

    // Setters: true when the variable was found and set.
    bool setUniform1f(const char* name, float x);
    bool setUniform2f(const char* name, float x, float y);
    bool setUniform3f(const char* name, float x, float y, float z);
    bool setUniform4f(const char* name, float x, float y, float z, float w);
    bool setUniform1i(const char* name, int x);
    bool setUniform2i(const char* name, int x, int y);
    bool setUniform3i(const char* name, int x, int y, int z);
    bool setUniform4i(const char* name, int x, int y, int z, int w);
    bool setUniform1fv(const char* name, int count, const float* values);
    bool setUniform2fv(const char* name, int count, const float* values);
    bool setUniform3fv(const char* name, int count, const float* values);
    bool setUniform4fv(const char* name, int count, const float* values);
    bool setUniform1iv(const char* name, int count, const int* values);
    bool setUniform2iv(const char* name, int count, const int* values);
    bool setUniform3iv(const char* name, int count, const int* values);
    bool setUniform4iv(const char* name, int count, const int* values);
    bool setUniformMatrix2fv(const char* name, int count, bool transpose, const float* values);
    bool setUniformMatrix3fv(const char* name, int count, bool transpose, const float* values);
    bool setUniformMatrix4fv(const char* name, int count, bool transpose, const float* values);
    bool setVertexAttrib1f(const char* name, float x);
    bool setVertexAttrib2f(const char* name, float x, float y);
    bool setVertexAttrib3f(const char* name, float x, float y, float z);
    bool setVertexAttrib4f(const char* name, float x, float y, float z, float w);

    // Location of a uniform / attribute, -1 (logged) when the program lacks it.
    // Uniform locations come from the kept ones after the first call per name.
    GLint uniformLocation(const char* name);
    GLint attribLocation(const char* name);

    const std::string& name() const { return name_; }
    bool bound() const { return bound_; }
    void setBound(bool b) { bound_ = b; }
    bool used() const { return used_; }
    GLuint program() const { return program_; }
    GLuint vertexObject() const { return vertex_; }
    GLuint fragmentObject() const { return fragment_; }
    // Empty when compile and link succeeded; otherwise the first line of the
    // failing info log (or a short reason when the log is empty).
    const std::string& error() const { return error_; }

    // Takes the program of fresh (built by compile) and gives fresh this
    // one's, so that pointers to this shader stay valid across a reload;
    // the caller releases what fresh holds afterwards. Bound and used flags
    // stay with this shader.
    void swapProgram(Shader& fresh);
    // Deletes the GL objects (vertex, fragment, program).
    void release();

private:
    void checkBound();
    // Logs heading and the info log of a shader object when it has one;
    // returns the log text.
    std::string printInfoLog(const char* heading, GLuint object);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    bool bound_ = false;
    bool used_ = false;
    // Uniform name -> location (-1 kept too) of program_; valid until the
    // program changes (compile, swapProgram, release).
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniformLocations_;
    // The same locations by the address of the literal a caller passed: the
    // frame's path. Few per program, so searched in order.
    struct KnownAddress {
        const char* address;
        std::string name;
        GLint location;
    };
    std::vector<KnownAddress> byAddress_;
    void forgetLocations();
    std::string name_;
    std::string error_;
    GLuint vertex_ = 0;
    GLuint fragment_ = 0;
    GLuint program_ = 0;
};
