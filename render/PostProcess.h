#pragma once
#ifndef VELMORA_SEES_RENDER
#error "render/ is not visible here: link velmora_render, and include only layers below"
#endif
// Chained full-screen image effects. A scene pushes one render target per
// effect it will apply, draws into the top one (beginTargets), and then runs
// the effects: each reads the top target, pops it and draws the processed
// picture into the target below, or into the window after the last one.
// A process-wide singleton, created empty on first use.
#include <set>
#include <string>
#include <vector>

class Shader;

class PostProcess {
public:
    static PostProcess& instance();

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
    PostProcess() = default;
    ~PostProcess() = delete; // never destroyed

    // Shared frame of colour split, noise, invert and still. The uniform
    // setter runs with the program bound; noise = bind a noise texture on unit 1.
    template <class SetUniforms>
    void simplePass(const char* program, bool noise, SetUniforms setUniforms);
    void downsample(int index);
    // popTarget, with the level below's colour kept when the caller is about
    // to overwrite all of it (its depth is cleared either way).
    void popTarget(bool clearColour);

    // A program / target that is missing is logged once per name; the effect
    // then draws nothing but still pops its level.
    Shader* requireShader(const std::string& name);
    bool requireTarget(const std::string& name);

    // The passes' random numbers (noise offsets, split offsets, noise
    // texture): the k-th number drawn at a demo time is a function of that
    // time and k alone, so a picture does not depend on the frame rate or on
    // where a capture started.
    float nextUnit();
    unsigned nextIndex(unsigned n);

    // Brings the stack's targets to the size the resolution asks for.
    void applyResolution();

    std::vector<int> stack_;
    bool half_ = false;
    // The declared size of each stack target (0: not seen yet).
    int declared_[4] = {0, 0, 0, 0};
    int applied_[4] = {0, 0, 0, 0};
    std::set<std::string> reported_;
    int drawTime_ = -1;
    unsigned drawIndex_ = 0;
};
