/*
 * Turns GLSL files into Shader objects kept by name in shaders_. loadShaders() lists a folder, has
 * pairShaderFiles() match the names, then reads and compiles each pair, while
 * loadFragmentProgram() and reloadShader() build one program at a time. Steps that add, replace or
 * delete Shader objects raise generation_, so that handles look up their pointer again; a reload
 * of a registered name swaps the program inside its object and leaves generation_ alone. After
 * such a reload previous_ holds the replaced program until restorePrevious() or keepReloaded()
 * settles which one stays. Compiling and deleting programs need a current OpenGL context.
 */
#include "render/ShaderManager.h"
#include "render/RenderContext.h"

#include "base/DebugPrinter.h"
#include "base/DeveloperSwitches.h"
#include "base/Logger.h"
#include "base/NameLookups.h"
#include "platform/Files.h"

#include <GL/glew.h>

#include <iostream>
#include <vector>

// The manager is the one of the current RenderContext, so the reference is good only while that
// context is the one meant.
ShaderManager& ShaderManager::instance() { return render::RenderContext::current().shaders(); }

namespace {
// The listing pattern "*.vs*" / "*.fs*": the extension only has to begin with
// the two letters, so backup files such as x.vsbak are listed too.
std::vector<platform::DirEntry> listWithExtension(const std::string& folder, const std::string& ext) {
    std::vector<platform::DirEntry> out;
    for (auto& entry : platform::listDirectory(folder))
        if (entry.name.find(ext) != std::string::npos) out.push_back(std::move(entry));
    return out;
}
} // namespace

std::optional<std::string> ShaderManager::readShaderSource(const std::string& path) {
    std::string contents;
    if (!platform::readFile(path, contents)) {
        logLine() << "Cannot open shader source file " << path << std::endl;
        return std::nullopt;
    }
    return contents;
}

namespace {
// The strict size comparison refuses a file named just ".vs", so a base name cut from a match is
// never empty.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

// Works on names alone, without touching the disk. For the vertex files a.vs, b.vsbak and the
// fragment files a.fs, c.fs it gives the pair "a" and leaves b.vsbak and c.fs unpaired.
ShaderPairing pairShaderFiles(const std::vector<std::string>& vertexFiles,
                              const std::vector<std::string>& fragmentFiles) {
    ShaderPairing out;
    std::map<std::string, std::string> fragmentByBase;
    for (const std::string& f : fragmentFiles)
        if (endsWith(f, ".fs")) fragmentByBase.emplace(f.substr(0, f.size() - 3), f);
    std::map<std::string, bool> fragmentUsed;
    for (const std::string& v : vertexFiles) {
        // An empty base marks a file whose extension only begins with .vs; it skips the search and
        // ends up unpaired.
        const std::string base = endsWith(v, ".vs") ? v.substr(0, v.size() - 3) : std::string();
        const auto it = base.empty() ? fragmentByBase.end() : fragmentByBase.find(base);
        if (it == fragmentByBase.end()) {
            out.unpaired.push_back(v);
            continue;
        }
        out.pairs.push_back({base, v, it->second});
        fragmentUsed[it->second] = true;
    }
    for (const std::string& f : fragmentFiles)
        if (!fragmentUsed.count(f)) out.unpaired.push_back(f);
    return out;
}

void ShaderManager::loadShaders(const std::string& folder) {
    const auto vertexFiles = listWithExtension(folder, ".vs");
    const auto fragmentFiles = listWithExtension(folder, ".fs");

    // Differing counts mean a stray or missing file; the complete pairs still
    // load. A fragment shader alone is no fault when a shaderscene block
    // draws it with the built-in vertex stage (loadFragmentProgram), so only
    // a vertex shader without its partner counts.
    bool loneVertex = false;
    // Looks for vertex files without a partner before any pairing is done, because the count
    // message below depends on it.
    for (const auto& v : vertexFiles) {
        const std::string base = v.name.size() > 3 ? v.name.substr(0, v.name.size() - 3) : std::string();
        bool paired = false;
        for (const auto& f : fragmentFiles) paired = paired || f.name == base + ".fs";
        loneVertex = loneVertex || !paired;
    }
    // Both conditions must hold: 3 vertex and 5 fragment files with every vertex file paired stay
    // silent. Equal counts with a stray on each side are reported further down, file by file.
    if (vertexFiles.size() != fragmentFiles.size() && loneVertex) {
        logLine() << "Error! Vertex and fragment shader counts do not match!" << std::endl;
        logLine() << "    " << vertexFiles.size() << " vertex and " << fragmentFiles.size() << " fragment shaders"
                  << std::endl;
        for (const auto& f : vertexFiles) std::cout << "   vertex shader filename: " << f.name << std::endl;
        for (const auto& f : fragmentFiles) std::cout << "   fragment shader filename: " << f.name << std::endl;
    }
    std::vector<std::string> vertexNames, fragmentNames;
    // pairShaderFiles() sees only names, so this map leads from a paired name back to the path to
    // read.
    std::map<std::string, std::string> paths;
    for (const auto& f : vertexFiles) {
        vertexNames.push_back(f.name);
        paths[f.name] = f.path;
    }
    for (const auto& f : fragmentFiles) {
        fragmentNames.push_back(f.name);
        paths[f.name] = f.path;
    }
    const ShaderPairing pairing = pairShaderFiles(vertexNames, fragmentNames);
    for (const std::string& file : pairing.unpaired)
        logLine() << "ShaderManager::loadShaders() - " << file
                  << " has no partner (x.vs goes with x.fs), skipped" << std::endl;

    logLine() << std::endl;
    logLine() << "loadShaders()" << std::endl;
    logLine() << "-------------" << std::endl;
    for (std::size_t i = 0; i < pairing.pairs.size(); ++i) {
        const ShaderPairing::Pair& pair = pairing.pairs[i];
        const std::string& name = pair.name;
        logLine() << "shader #" << i << ": " << name << std::endl;
        const auto vertexSource = readShaderSource(paths[pair.vertexFile]);
        const auto fragmentSource = readShaderSource(paths[pair.fragmentFile]);
        // A pair with an unreadable file leaves whatever is registered under that name in place. A
        // pair that is read but fails to compile is registered all the same, and its error() tells
        // showErrors() about it.
        if (vertexSource && fragmentSource) {
            auto shader = std::make_unique<Shader>();
            shader->compile(name, vertexSource->c_str(), fragmentSource->c_str());
            shaders_[name] = std::move(shader); // a replaced one that was current is forgotten by its destructor
            ++generation_;
            reloadErrors_.erase(name);
        } else {
            logLine() << "can't load " << name << ", not compiled, will not work, sky will fall etc" << std::endl;
        }
    }
    logLine() << std::endl;
}

// The manager keeps ownership. The pointer holds until the entry is replaced by another load of
// the folder or cleared by releaseAll().
Shader* ShaderManager::findShader(const std::string& name) {
    base::countNameLookup();
    auto it = shaders_.find(name);
    return it == shaders_.end() ? nullptr : it->second.get();
}

Shader* ShaderManager::getShader(const std::string& name) {
    Shader* shader = findShader(name);
    if (!shader) {
        logLine() << "Cannot find shader " << name << "!" << std::endl;
        missingAsked_.insert(name);
    }
    return shader;
}

void ShaderManager::unbindShader() {
    if (Shader::current()) {
        Shader::clearCurrent();
    } else {
        logLine() << "trying to unbind a shader when none are bound!" << std::endl;
    }
    // Sent even when no shader was recorded as current, so the GL ends up without a program in
    // either case.
    glUseProgramObjectARB(0);
}

// The GL names are read from the Shader objects, so the deletions have to come before clear()
// destroys those objects. fragmentOnly_ is kept, so the names in it may still be reloaded without
// a vertex file.
void ShaderManager::releaseAll() {
    for (auto& [name, shader] : shaders_) {
        glDeleteShader(shader->vertexObject());
        glDeleteShader(shader->fragmentObject());
        glDeleteProgram(shader->program());
    }
    shaders_.clear();
    reloadErrors_.clear();
    for (auto& [name, shader] : previous_) shader->release();
    previous_.clear();
    Shader::clearCurrent();
    ++generation_;
}

std::string ShaderManager::reloadShader(const std::string& name, const std::string& folder) {
    std::string vertexPath, fragmentPath;
    for (const auto& entry : platform::listDirectory(folder)) {
        if (entry.name == name + ".vs") vertexPath = entry.path;
        if (entry.name == name + ".fs") fragmentPath = entry.path;
    }
    // The built-in stage is used only while name.vs is absent; once the author adds that file, the
    // next reload compiles the pair instead.
    const bool builtInVertex = vertexPath.empty() && !fragmentPath.empty() && fragmentOnly_.count(name);
    // Leaving here, or below when a source cannot be read, changes neither the registered program
    // nor the stored reload error; the caller gets the reason as the return value.
    if ((vertexPath.empty() && !builtInVertex) || fragmentPath.empty()) {
        const std::string error = "no pair " + name + ".vs / " + name + ".fs";
        logLine() << "ShaderManager::reloadShader() - " << error << std::endl;
        return error;
    }
    const auto vertexSource =
        builtInVertex ? std::optional<std::string>(kBuiltInVertexSource) : readShaderSource(vertexPath);
    const auto fragmentSource = readShaderSource(fragmentPath);
    if (!vertexSource || !fragmentSource) return "cannot read the sources of " + name;
    logLine() << "reloading shader " << name << std::endl;
    // Compiled in a separate object, so the program in use is untouched until the outcome is
    // known.
    auto fresh = std::make_unique<Shader>();
    fresh->compile(name, vertexSource->c_str(), fragmentSource->c_str());
    const std::string error = fresh->error();
    // operator[] makes an empty slot for an unknown name. The first branch below always fills it,
    // so no null pointer remains in shaders_ for the loops that dereference every entry.
    auto& slot = shaders_[name];
    // A program that never built is replaced whatever the new one does.
    const bool replace = !slot || !slot->error().empty() || error.empty();
    // A first registration adds a Shader object even if it failed to build, hence the new
    // generation: handles that held nullptr must ask again.
    if (!slot) {
        slot = std::move(fresh);
        ++generation_;
    } else if (replace) {
        // Must be read before the swap, which puts the new program into slot and the old one into
        // fresh.
        const bool worked = slot->error().empty();
        slot->swapProgram(*fresh);
        // The program that was in use until now: kept, when it worked, until
        // the new one's first frame is known to be usable.
        keepReloaded(name);
        // With two reloads before a first frame, A to B and then B to C, keepReloaded() has just
        // deleted A and B is now the one held back. A replaced program that never worked is no use
        // as a fallback and is released at once.
        if (worked) previous_[name] = std::move(fresh);
        else fresh->release();
    } else {
        fresh->release(); // the previous program keeps drawing
    }
    // reloadErrors_ only gets failures where an older program still draws. When the failed program
    // itself was put in the slot, its error is found through the Shader's error().
    if (replace) reloadErrors_.erase(name);
    else reloadErrors_[name] = error;
    return error;
}

// Returns false and changes nothing when no replaced program is held for name. The Shader object
// stays the same, so pointers and handles remain valid.
bool ShaderManager::restorePrevious(const std::string& name) {
    const auto it = previous_.find(name);
    const auto slot = shaders_.find(name);
    if (it == previous_.end() || slot == shaders_.end()) return false;
    slot->second->swapProgram(*it->second);
    it->second->release(); // the reloaded program
    previous_.erase(it);
    // The object's GL program has just changed under it, so the record of it being bound no longer
    // holds.
    if (Shader::current() == slot->second.get()) Shader::clearCurrent();
    return true;
}

// Does nothing when no program is held back, which lets reloadShader() call it before every
// replacement.
void ShaderManager::keepReloaded(const std::string& name) {
    const auto it = previous_.find(name);
    if (it == previous_.end()) return;
    it->second->release();
    previous_.erase(it);
}

std::string ShaderManager::reloadError(const std::string& name) const {
    const auto it = reloadErrors_.find(name);
    return it == reloadErrors_.end() ? std::string() : it->second;
}

void ShaderManager::dumpUnusedShaders() {
    logLine() << std::endl;
    logLine() << "ShaderManager::dumpUnusedShaders()" << std::endl;
    logLine() << "-------------------" << std::endl;
    for (const auto& [name, shader] : shaders_)
        if (!shader->used()) logLine() << "  unused shader: " << name << std::endl;
    logLine() << std::endl;
}

// Draws on two sources: errors inside registered programs, which cannot draw, and failed reloads,
// where the older program goes on.
void ShaderManager::showErrors() {
    if (!base::developerSwitches().developerMode) return;
    for (const auto& [name, shader] : shaders_)
        if (!shader->error().empty()) DebugPrinter::instance().addLine("shader " + name + " failed: " + shader->error());
    for (const auto& [name, error] : reloadErrors_)
        DebugPrinter::instance().addLine("shader " + name + " failed: " + error + " (the previous program still draws)");
}

std::string ShaderManager::loadFragmentProgram(const std::string& name, const std::string& folder) {
    // A program that failed to build counts as existing too, so repeated calls return its stored
    // error without compiling again; reloadShader() is the way to build it anew.
    if (Shader* existing = findShader(name)) return existing->error();
    std::string fragmentPath;
    for (const auto& entry : platform::listDirectory(folder))
        if (entry.name == name + ".fs") fragmentPath = entry.path;
    if (fragmentPath.empty()) return "no shader " + name + ".fs in " + folder;
    const auto fragmentSource = readShaderSource(fragmentPath);
    if (!fragmentSource) return "cannot read " + fragmentPath;
    logLine() << "shader " << name << ": " << name << ".fs with the built-in vertex stage" << std::endl;
    auto shader = std::make_unique<Shader>();
    shader->compile(name, kBuiltInVertexSource, fragmentSource->c_str());
    // Copied before the move below, after which shader is null.
    const std::string error = shader->error();
    shaders_[name] = std::move(shader);
    // Remembered even when the build failed, so that reloadShader() accepts the missing name.vs
    // once the author has corrected the fragment shader.
    fragmentOnly_.insert(name);
    missingAsked_.erase(name);
    ++generation_;
    return error;
}
