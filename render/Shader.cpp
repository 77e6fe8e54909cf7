/*
 * Builds GLSL programs and sets uniforms and vertex attributes on them. compile() creates two
 * shader objects and a program and leaves the first failure in error_; bind() puts the program in
 * use and records the shader in currentShader. The setters expand from two macros that check the
 * bound flag, find the location and call the GL only when there is one. Uniform locations are kept
 * in two tables that hold for one program, so whatever changes program_ must clear both. Uniform
 * values go to the program the GL has in use, so bind() has to come before the setters.
 */
#include "render/Shader.h"

#include "render/GLCheck.h"
#include "base/Logger.h"
#include "base/NameLookups.h"
#include "render/RenderStatistics.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {
// Main thread only, like every GL call.
Shader* currentShader = nullptr;

// Cuts at either line-end character, so "0:3: error\r\nmore" gives "0:3: error" with no carriage
// return left on the end.
std::string firstLine(const std::string& text) {
    const auto end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero, so 1 already means an empty log. The
    // initial 0 covers a query that writes nothing.
    if (length <= 1) return {};
    // One byte more than asked for, all zeros, so the conversion to a string below finds an end in
    // any case.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, buffer.data());
    return buffer.data();
}
} // namespace

// Runs all steps through to the link whatever the compile results are, and looks at the status
// values only at the end. The logs are fetched right after each compile, so warnings of a
// successful compile are logged too.
void Shader::compile(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    name_ = name;
    used_ = false;
    error_.clear();
    // The kept locations belong to the previous program; the new one may number its uniforms
    // differently.
    forgetLocations();

    render::checkGLError("vertex1");
    vertex_ = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    render::checkGLError("vertex2");
    // The null length array tells the GL that the single source string ends with a zero.
    glShaderSourceARB(vertex_, 1, &vertexSource, nullptr);
    render::checkGLError("vertex3");
    glCompileShaderARB(vertex_);
    render::checkGLError("vertex4");
    const std::string vertexLog = printInfoLog("output from vertex shader:", vertex_);

    render::checkGLError("fragment1");
    fragment_ = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    render::checkGLError("fragment2");
    glShaderSourceARB(fragment_, 1, &fragmentSource, nullptr);
    render::checkGLError("fragment3");
    glCompileShaderARB(fragment_);
    render::checkGLError("fragment4");
    const std::string fragmentLog = printInfoLog("output from fragment shader:", fragment_);

    render::checkGLError("program1");
    program_ = glCreateProgramObjectARB();
    render::checkGLError("program2");
    glAttachObjectARB(program_, vertex_);
    render::checkGLError("program3");
    glAttachObjectARB(program_, fragment_);
    render::checkGLError("program4");
    glLinkProgramARB(program_);
    render::checkGLError("program5");
    // Linking does not put a program in use, so bind() is needed before uniforms are set.
    bound_ = false;

    // The results are kept for the on-screen error line in developer mode;
    // the log above stays as it is.
    GLint ok = GL_FALSE;
    // Checked in the order of cause: a shader that failed to compile makes the link fail as well,
    // so the early returns keep the compile message from being replaced by a less telling link
    // message.
    glGetShaderiv(vertex_, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error_ = "vertex: " + (vertexLog.empty() ? std::string("compile failed") : firstLine(vertexLog));
        return;
    }
    glGetShaderiv(fragment_, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error_ = "fragment: " + (fragmentLog.empty() ? std::string("compile failed") : firstLine(fragmentLog));
        return;
    }
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = programLog(program_);
        error_ = "link: " + (log.empty() ? std::string("link failed") : firstLine(log));
    }
}

std::string Shader::printInfoLog(const char* heading, GLuint object) {
    // False for 0 and for names that are not shader objects, so the log is only requested from a
    // real one.
    if (!glIsShader(object)) return {};
    std::vector<char> buffer(4096, '\0');
    GLsizei length = 0;
    // At most 4095 characters arrive, as the limit includes the terminating zero while length does
    // not. A longer log is cut there.
    glGetShaderInfoLog(object, 4096, &length, buffer.data());
    if (length <= 0) return {};
    const std::string text(buffer.data(), static_cast<std::size_t>(length));
    logLine() << heading << std::endl;
    logLine() << text << std::endl;
    return text;
}

// The error text travels with the program it describes, while name_ stays. No GL call is made: a
// program in use stays in use, now held by fresh, and the one taken over takes effect at the next
// bind().
void Shader::swapProgram(Shader& fresh) {
    std::swap(vertex_, fresh.vertex_);
    std::swap(fragment_, fresh.fragment_);
    std::swap(program_, fresh.program_);
    std::swap(error_, fresh.error_);
    // Locations belong to a program: neither shader's are valid now.
    forgetLocations();
    fresh.forgetLocations();
}

// The GL ignores deletion of 0, so after the handles are zeroed a second release() does nothing. A
// program still in use is only marked, and goes away once another one replaces it.
void Shader::release() {
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    glDeleteProgram(program_);
    vertex_ = fragment_ = program_ = 0;
    forgetLocations();
}

void Shader::forgetLocations() {
    uniformLocations_.clear();
    byAddress_.clear();
}

// Only clears the pointer that current() would otherwise hand out. The GL objects are not deleted
// here; that is the job of release(), called while the GL context still exists.
Shader::~Shader() {
    if (currentShader == this) currentShader = nullptr;
}

Shader* Shader::current() { return currentShader; }

void Shader::clearCurrent() {
    if (currentShader) currentShader->setBound(false);
    currentShader = nullptr;
}

// There is no shortcut for a shader that is already current: each call reaches the GL and is
// counted.
void Shader::bind() {
    ++RenderStatistics::instance().shadersBound;
    used_ = true;
    bound_ = true;
    currentShader = this;
    glUseProgramObjectARB(program_);
}

// Logs and nothing more; the setter that called it carries on with the lookup and the GL call.
void Shader::checkBound() {
    if (!bound_)
        logLine() << "trying to set uniforms or vertex attributes but shader " << name_ << " is not bound" << std::endl;
}

// Tries the caller's pointer first, then the table by name, and asks the GL last. Whatever the
// slower steps find is stored under the pointer, so the next call with the same literal stops at
// the first step.
GLint Shader::uniformLocation(const char* name) {
    GLint location = -1;
    const auto known = std::find_if(byAddress_.begin(), byAddress_.end(),
                                    [name](const KnownAddress& k) { return k.address == name; });
    // Equal addresses do not prove equal names: a buffer that held "fog" at the last call may hold
    // "sun" now. The comparison with the stored copy catches that.
    if (known != byAddress_.end() && std::strcmp(known->name.c_str(), name) == 0) {
        location = known->location;
    } else {
        base::countNameLookup();
        // The transparent hash lets the table be searched with a view, without building a
        // std::string for each search.
        auto it = uniformLocations_.find(std::string_view(name));
        if (it == uniformLocations_.end()) {
            ++RenderStatistics::instance().uniformQueries;
            // A result of -1 is stored as well, so a name the program lacks costs one GL query per
            // build and not one per call.
            it = uniformLocations_.emplace(name, glGetUniformLocationARB(program_, name)).first;
        }
        location = it->second;
        // Overwritten in place, because the search above stops at the first entry with this
        // address and would never reach a second one.
        if (known != byAddress_.end()) *known = {name, name, location}; // the address now holds another name
        else byAddress_.push_back({name, name, location});
    }
    if (location == -1) logLine() << "Cannot find uniform variable " << name << " in shader " << name_ << std::endl;
    return location;
}

// Keeps nothing, unlike uniformLocation: each call asks the GL.
GLint Shader::attribLocation(const char* name) {
    const GLint location = glGetAttribLocationARB(program_, name);
    if (location == -1) logLine() << "Cannot find attrib " << name << " in shader " << name_ << std::endl;
    return location;
}

// Every uniform setter: bound check, lookup, call when found.
#define VELMORA_UNIFORM(call)                                                                                          \
    checkBound();                                                                                                      \
    const GLint loc = uniformLocation(name);                                                                           \
    if (loc == -1) return false;                                                                                       \
    call;                                                                                                              \
    return true

// Expands to a whole function body: it declares loc, returns on each path and expects a parameter
// called name. The test for -1 must precede the call, since the setters cast loc to unsigned,
// where -1 would turn into a huge index.
#define VELMORA_ATTRIB(call)                                                                                           \
    checkBound();                                                                                                      \
    const GLint loc = attribLocation(name);                                                                            \
    if (loc == -1) return false;                                                                                       \
    call;                                                                                                              \
    return true

// The GL call passed in refers to loc, the local variable the macro declares. Its commas stand
// inside parentheses, so it counts as a single macro argument.
bool Shader::setUniform1f(const char* name, float x) { VELMORA_UNIFORM(glUniform1fARB(loc, x)); }
bool Shader::setUniform2f(const char* name, float x, float y) { VELMORA_UNIFORM(glUniform2fARB(loc, x, y)); }
bool Shader::setUniform3f(const char* name, float x, float y, float z) {
    VELMORA_UNIFORM(glUniform3fARB(loc, x, y, z));
}
bool Shader::setUniform4f(const char* name, float x, float y, float z, float w) {
    VELMORA_UNIFORM(glUniform4fARB(loc, x, y, z, w));
}
// Also the way to set a sampler, whose value is the number of a texture unit.
bool Shader::setUniform1i(const char* name, int x) { VELMORA_UNIFORM(glUniform1i(loc, x)); }
bool Shader::setUniform2i(const char* name, int x, int y) { VELMORA_UNIFORM(glUniform2i(loc, x, y)); }
bool Shader::setUniform3i(const char* name, int x, int y, int z) { VELMORA_UNIFORM(glUniform3i(loc, x, y, z)); }
bool Shader::setUniform4i(const char* name, int x, int y, int z, int w) {
    VELMORA_UNIFORM(glUniform4i(loc, x, y, z, w));
}
// In the array setters count is the number of array elements, not of single numbers: setUniform3fv
// with count 2 reads 6 floats from v.
bool Shader::setUniform1fv(const char* name, int count, const float* v) { VELMORA_UNIFORM(glUniform1fv(loc, count, v)); }
bool Shader::setUniform2fv(const char* name, int count, const float* v) { VELMORA_UNIFORM(glUniform2fv(loc, count, v)); }
bool Shader::setUniform3fv(const char* name, int count, const float* v) { VELMORA_UNIFORM(glUniform3fv(loc, count, v)); }
bool Shader::setUniform4fv(const char* name, int count, const float* v) { VELMORA_UNIFORM(glUniform4fv(loc, count, v)); }
bool Shader::setUniform1iv(const char* name, int count, const int* v) { VELMORA_UNIFORM(glUniform1iv(loc, count, v)); }
bool Shader::setUniform2iv(const char* name, int count, const int* v) { VELMORA_UNIFORM(glUniform2iv(loc, count, v)); }
bool Shader::setUniform3iv(const char* name, int count, const int* v) { VELMORA_UNIFORM(glUniform3iv(loc, count, v)); }
bool Shader::setUniform4iv(const char* name, int count, const int* v) { VELMORA_UNIFORM(glUniform4iv(loc, count, v)); }
// count is the number of matrices, so 4 floats are read for each one here, 9 and 16 in the next
// two. Without transpose the GL takes the values column by column.
bool Shader::setUniformMatrix2fv(const char* name, int count, bool transpose, const float* v) {
    VELMORA_UNIFORM(glUniformMatrix2fv(loc, count, transpose ? GL_TRUE : GL_FALSE, v));
}
bool Shader::setUniformMatrix3fv(const char* name, int count, bool transpose, const float* v) {
    VELMORA_UNIFORM(glUniformMatrix3fv(loc, count, transpose ? GL_TRUE : GL_FALSE, v));
}
bool Shader::setUniformMatrix4fv(const char* name, int count, bool transpose, const float* v) {
    VELMORA_UNIFORM(glUniformMatrix4fv(loc, count, transpose ? GL_TRUE : GL_FALSE, v));
}
// Sets the constant value the GL uses for vertices when no array is enabled for this attribute. It
// is context state, not part of the program, so it outlasts a change of shader.
bool Shader::setVertexAttrib1f(const char* name, float x) {
    VELMORA_ATTRIB(glVertexAttrib1f(static_cast<GLuint>(loc), x));
}
bool Shader::setVertexAttrib2f(const char* name, float x, float y) {
    VELMORA_ATTRIB(glVertexAttrib2f(static_cast<GLuint>(loc), x, y));
}
bool Shader::setVertexAttrib3f(const char* name, float x, float y, float z) {
    VELMORA_ATTRIB(glVertexAttrib3f(static_cast<GLuint>(loc), x, y, z));
}
bool Shader::setVertexAttrib4f(const char* name, float x, float y, float z, float w) {
    VELMORA_ATTRIB(glVertexAttrib4f(static_cast<GLuint>(loc), x, y, z, w));
}

#undef VELMORA_UNIFORM
#undef VELMORA_ATTRIB
