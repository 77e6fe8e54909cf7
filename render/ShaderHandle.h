#pragma once
// A program held by its user from initialisation on: the name is looked up
// in the shader manager the first time and again only after the manager's
// objects changed (a reload of the shader folder), so a frame gets its
// program without a look-up by name. A program rebuilt by a live reload of
// its pair stays the same object and needs no new look-up.
#include "render/ShaderManager.h"

#include <string>
#include <utility>

namespace render {

class ShaderHandle {
public:
    ShaderHandle() = default;
    // quiet: a missing program is the caller's to report (it is still noted
    // as missing); otherwise the manager logs it once per change of its objects.
    explicit ShaderHandle(std::string name, bool quiet = false) : name_(std::move(name)), quiet_(quiet) {}

    // Points the handle at another name (an empty one is "none"); resolved
    // on the next get(). Cheap when the name is unchanged.
    void setName(const std::string& name) {
        if (name == name_) return;
        name_ = name;
        generation_ = 0;
    }
    const std::string& name() const { return name_; }

    // The program, or nullptr when there is none of that name (logged by the
    // manager and noted as missing once per change of its objects).
    Shader* get() {
        ShaderManager& shaders = ShaderManager::instance();
        if (generation_ != shaders.generation()) {
            generation_ = shaders.generation();
            shader_ = name_.empty() ? nullptr : quiet_ ? shaders.findShader(name_) : shaders.getShader(name_);
            if (!shader_ && quiet_ && !name_.empty()) shaders.noteMissing(name_);
        }
        return shader_;
    }

private:
    std::string name_;
    bool quiet_ = false;
    Shader* shader_ = nullptr;
    unsigned generation_ = 0; // the manager's start at 1: resolved on first use
};

} // namespace render
