#pragma once
// Chained full-screen image effects. A scene pushes one render target per
// effect it will apply, draws into the top one (beginTargets), and then runs
// the effects: each reads the top target, pops it and draws the processed
// picture into the target below, or into the window after the last one.
// Owned by the production's RenderContext (render/RenderContext.h); empty until started.
#include "render/ShaderHandle.h"
#include "render/TextureHandle.h"

#include <array>
#include <set>
#include <string>
#include <vector>

class Shader;

class PostProcess {
public:
    static PostProcess& instance();
    PostProcess() = default;
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    // Render target of a stack index: "postprocess_1024", "postprocess_1024_2",
    // "postprocess_1024_3", "postprocess_1024_4"; empty for any other index.
    static std::string targetName(int index);

    void pushTarget();
    void beginTargets();
    void popTarget();

    void colorSplitPass(float red, float green, float blue, float power);
    void noisePass(float power);
    void invertPass(float blendFactor);
    void stillPass();
    void glowPass(int steps, float xStep, float yStep, float blurAlpha, float exponent);

    const std::vector<int>& stack() const { return stack_; }

    // Half resolution: the stack's targets are made half their declared size
    // each way, so the scene's drawing and every pass touch a quarter of the
    // pixels and the window's picture is scaled up from them. Off gives them
    // their declared size again. A script reload that declares them anew is
    // followed on the next frame.
    void setHalfResolution(bool half);
    bool halfResolution() const { return half_; }

    // Noise textures the colour split and the noise pass choose from.
    static constexpr const char* kNoiseTextures[3] = {"noise1.png", "noise2.png", "noise3.png"};

private:

    // Shared frame of colour split, noise, invert and still. The uniform
    // setter runs with the program bound; noise = bind a noise texture on unit 1.
    template <class SetUniforms>
    void simplePass(render::ShaderHandle& program, bool noise, SetUniforms setUniforms);
    void downsample(int index);
    // popTarget, with the level below's colour kept when the caller is about
    // to overwrite all of it (its depth is cleared either way).
    void popTarget(bool clearColour);

    // A program / target that is missing is logged once per name; the effect
    // then draws nothing but still pops its level.
    Shader* requireShader(render::ShaderHandle& shader);
    bool requireTarget(render::TextureHandle& texture);

    // The passes' random numbers (noise offsets, split offsets, noise
    // texture): the k-th number drawn at a demo time is a function of that
    // time and k alone, so a picture does not depend on the frame rate or on
    // where a capture started.
    float nextUnit();
    unsigned nextIndex(unsigned n);

    // Brings the stack's targets to the size the resolution asks for.
    void applyResolution();
    // The targets and programs, resolved on first use and again after a
    // reload, so that a frame of effects looks nothing up by name.
    std::array<render::TextureHandle, 4> stackTargets_{render::TextureHandle(targetName(0)),
                                                        render::TextureHandle(targetName(1)),
                                                        render::TextureHandle(targetName(2)),
                                                        render::TextureHandle(targetName(3))};
    render::TextureHandle target1024_{"postprocess_1024"}, target512_{"postprocess_512"},
        target256_{"postprocess_256"}, target128_{"postprocess_128"}, target128b_{"postprocess_128_2"};
    std::array<render::TextureHandle, 3> noiseTextures_{render::TextureHandle(kNoiseTextures[0]),
                                                        render::TextureHandle(kNoiseTextures[1]),
                                                        render::TextureHandle(kNoiseTextures[2])};
    render::ShaderHandle colorSplit_{"postprocess_colorsplit", true}, noise_{"postprocess_noise", true},
        invert_{"postprocess_invert", true}, still_{"postprocess_still", true}, exp_{"postprocess_exp", true},
        blurX_{"postprocess_blurx", true}, blurY_{"postprocess_blury", true},
        glowCombine_{"postprocess_glowcombine", true};

    std::vector<int> stack_;
    bool half_ = false;
    // The declared size of each stack target (0: not seen yet).
    int declared_[4] = {0, 0, 0, 0};
    int applied_[4] = {0, 0, 0, 0};
    std::set<std::string> reported_;
    int drawTime_ = -1;
    unsigned drawIndex_ = 0;
};
