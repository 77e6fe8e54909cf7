/*
 * Runs full-screen effects over a stack of render target indices. pushTarget adds levels,
 * beginTargets binds the top one for the scene, and each pass samples the top level, pops it and
 * draws into whatever popTarget has bound. simplePass carries the effects that need one program
 * and one draw, while glowPass runs its own chain of smaller targets. Passes that use random
 * numbers share one counter, so the order of passes and of the draws inside them decides which
 * number each gets.
 */
#include "render/PostProcess.h"
#include "render/RenderContext.h"

#include "render/Projection.h"
#include "render/PassTimes.h"
#include "base/Logger.h"
#include "demomath/Random.h"
#include "render/DrawOps.h"
#include "render/Image.h"
#include "base/DemoTime.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"

#include <GL/glew.h>

#include <algorithm>


namespace {
// Salt of the post-processing's draws (see nextUnit).
constexpr uint32_t kPostSalt = 0x706f7374;

} // namespace

PostProcess& PostProcess::instance() { return render::RenderContext::current().postProcess(); }

float PostProcess::nextUnit() {
    // The count restarts when the demo time changes and runs on while it stands still. Passes at
    // one time continue each other's sequence: after a colour split has used seven numbers, a
    // noise pass starts at the eighth, so an added or dropped draw shifts all later ones.
    const int now = base::demoTime();
    if (now != drawTime_) {
        drawTime_ = now;
        drawIndex_ = 0;
    }
    return demomath::randomUnitAt(now, kPostSalt, drawIndex_++);
}

unsigned PostProcess::nextIndex(unsigned n) {
    // With n = 3, a unit number of 0.5 gives 1 and 0.99 gives 2 (2.97 cut off). The min keeps a
    // product that reaches n inside the range. n must be at least 1, since n - 1 wraps around for
    // 0.
    return std::min(n - 1, static_cast<unsigned>(nextUnit() * static_cast<float>(n)));
}

std::string PostProcess::targetName(int index) {
    switch (index) {
    case 0: return "postprocess_1024";
    case 1: return "postprocess_1024_2";
    case 2: return "postprocess_1024_3";
    case 3: return "postprocess_1024_4";
    default: return {};
    }
}

void PostProcess::pushTarget() {
    // The depth before the push is the new level's target index, 0 to 3. A fifth push is logged
    // and reuses target 0, but still adds an entry, so each push keeps its matching pop.
    int index = static_cast<int>(stack_.size());
    if (index > 3) {
        logLine() << "PostProcess rendertarget stack size too high (" << stack_.size() << ")!" << std::endl;
        index = 0;
    }
    stack_.push_back(index);
}

void PostProcess::setHalfResolution(bool half) {
    half_ = half;
    applyResolution();
}

// applied_ tells a size set here from one declared elsewhere. With a target declared at 1024 and
// half on, the first call stores declared 1024, resizes to 512 and stores applied 512; the next
// call finds 512 and changes nothing. If a reload brings 1024 back, it differs from 512 and is
// recorded and halved again.
void PostProcess::applyResolution() {
    TextureManager& tm = TextureManager::instance();
    for (int i = 0; i < 4; ++i) {
        const Image* image = tm.getImage(targetName(i));
        // Absent and non-square targets are left alone, as are those under 2 pixels, whose half
        // would be 0.
        if (!image || image->width() < 2 || image->width() != image->height()) continue;
        // A size other than the one applied here is a new declaration.
        if (image->width() != applied_[i]) declared_[i] = image->width();
        const int size = half_ ? declared_[i] / 2 : declared_[i];
        // When the resize reports false, applied_ keeps its old value and a later call tries
        // again.
        if (image->width() != size && !tm.resizeRenderTarget(targetName(i), size, size)) continue;
        applied_[i] = size;
    }
}

void PostProcess::beginTargets() {
    if (stack_.empty()) {
        logLine() << "Trying to do postprocessing without valid render targets!" << std::endl;
        return;
    }
    // Targets declared anew come back at their full size, so the halving is checked before every
    // scene; at full resolution there is nothing to correct.
    if (half_) applyResolution();
    TextureManager::instance().bindTextureFBO(stackTargets_[static_cast<std::size_t>(stack_.back())]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Clears the colour too, which glowPass relies on: it adds its picture to the level below, so an
// old picture there would show through in the sum.
void PostProcess::popTarget() { popTarget(true); }

void PostProcess::popTarget(bool clearColour) {
    if (stack_.empty()) {
        logLine() << "stack empty - trying to do too many postprocessing effects!" << std::endl;
        return;
    }
    stack_.pop_back();
    TextureManager& tm = TextureManager::instance();
    if (!stack_.empty()) {
        tm.bindTextureFBO(stackTargets_[static_cast<std::size_t>(stack_.back())]);
        // The depth buffer is shared by every target of this size and holds
        // the level above's geometry: always cleared for what is drawn next.
        glClear(clearColour ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    } else {
        // No level is left, so the last pass draws outside the stack; nothing is cleared in this
        // case.
        tm.unbindFBO();
    }
}

Shader* PostProcess::requireShader(render::ShaderHandle& handle) {
    Shader* shader = handle.get(); // a missing one is noted by the handle
    // insert reports true just for a name not yet in the set, which limits the log to one line.
    // The prefix keeps a program and a texture of the same name apart.
    if (!shader && reported_.insert("shader " + handle.name()).second)
        logLine() << "PostProcess - shader " << handle.name() << " is missing, its effect draws nothing" << std::endl;
    return shader;
}

bool PostProcess::requireTarget(render::TextureHandle& handle) {
    if (handle.texture()) return true;
    if (reported_.insert("texture " + handle.name()).second)
        logLine() << "PostProcess - texture " << handle.name() << " is missing, its effect draws nothing" << std::endl;
    return false;
}

template <class SetUniforms>
void PostProcess::simplePass(render::ShaderHandle& program, bool noise, SetUniforms setUniforms) {
    // No source without a level: popTarget reports it.
    if (stack_.empty()) {
        popTarget();
        return;
    }
    // Taken before the pop: the pass samples this level while drawing into the one below.
    const int source = stack_.back();
    render::TextureHandle& sourceTarget = stackTargets_[static_cast<std::size_t>(source)];
    Shader* shader = requireShader(program);
    if (!shader || !requireTarget(sourceTarget)) {
        popTarget(); // keeps the stack balanced
        return;
    }

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    shader->bind();
    setUniforms(*shader);
    if (noise) {
        // Chosen after the uniforms' random numbers, in the generator's order.
        for (render::TextureHandle& texture : noiseTextures_) texture.refresh();
        render::TextureHandle& noiseTexture = noiseTextures_[nextIndex(3)];
        if (!requireTarget(noiseTexture)) {
            glDepthMask(GL_TRUE);
            ShaderManager::instance().unbindShader();
            popTarget();
            return;
        }
        glActiveTexture(GL_TEXTURE1);
        // Unit 1 is the one the passes give to their noisetex uniform.
        TextureManager::instance().bindTexture(noiseTexture, GL_TEXTURE1);
    }
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);
    // The pass writes every pixel of the level below, unblended: clearing
    // its colour first would only cost a full write of the target.
    popTarget(false);
    drawFullscreenTexture(sourceTarget);
    glDepthMask(GL_TRUE);
    ShaderManager::instance().unbindShader();
}

void PostProcess::colorSplitPass(float red, float green, float blue, float power) {
    PassSpan span("post: colour split");
    simplePass(colorSplit_, true, [&](Shader& s) {
        s.setUniform1i("tex0", 0);
        s.setUniform1i("noisetex", 1);
        // Each number goes into a variable first because C++ does not fix the order in which call
        // arguments are evaluated. These six draws come before the seventh, which picks the noise
        // texture in simplePass.
        const float r1 = nextUnit(), r2 = nextUnit();
        s.setUniform2f("noise_r", r1 * red, r2 * red);
        const float r3 = nextUnit(), r4 = nextUnit();
        s.setUniform2f("noise_g", r3 * green, r4 * green);
        const float r5 = nextUnit(), r6 = nextUnit();
        s.setUniform2f("noise_b", r5 * blue, r6 * blue);
        s.setUniform1f("noisepower", power);
    });
}

void PostProcess::noisePass(float power) {
    PassSpan span("post: noise");
    simplePass(noise_, true, [&](Shader& s) {
        s.setUniform1f("power", power);
        s.setUniform1i("tex0", 0);
        s.setUniform1i("noisetex", 1);
        // Two ordered draws for the offset; the third picks the texture.
        const float x = nextUnit(), y = nextUnit();
        s.setUniform2f("noiseoffset", x, y);
    });
}

void PostProcess::invertPass(float blendFactor) {
    PassSpan span("post: invert");
    // Without noise no random number is used, so this pass does not shift the numbers of the
    // others.
    simplePass(invert_, false, [&](Shader& s) {
        s.setUniform1f("blendfactor", blendFactor);
        s.setUniform1i("tex0", 0);
    });
}

void PostProcess::stillPass() {
    PassSpan span("post: still");
    simplePass(still_, false, [](Shader& s) { s.setUniform1i("tex0", 0); });
}

void PostProcess::downsample(int index) {
    // The level is brought to 1024 x 1024 in postprocess_1024, then halved
    // twice. A level of that size already is halved straight into the 512
    // target: copying it into postprocess_1024 first (a full-size pass)
    // would give the same 512 picture.
    render::TextureHandle& source = stackTargets_[static_cast<std::size_t>(index)];
    // target1024_ has the same name as stack level 0, so a level 0 source matches in size and is
    // not copied onto itself. Two targets both declared at 1024 also match at half resolution, as
    // both are then 512. If either image is absent, the longer way is taken.
    const Image* image = source.image();
    const Image* full = target1024_.image();
    const bool sameSize = image && full && image->width() == full->width() && image->height() == full->height();
    if (sameSize) {
        copyTextureToTarget(source, target512_);
    } else {
        copyTextureToTarget(source, target1024_);
        copyTextureToTarget(target1024_, target512_);
    }
    copyTextureToTarget(target512_, target256_);
}

// Shrinks the source to 128, optionally through the exponent program, blurs that copy in rounds,
// and lets the combine program draw from the sharp source and the blurred copy together.
void PostProcess::glowPass(int steps, float xStep, float yStep, float blurAlpha, float exponent) {
    PassSpan span("post: glow");
    if (stack_.empty()) {
        popTarget();
        return;
    }
    const int source = stack_.back();
    render::TextureHandle& sourceTarget = stackTargets_[static_cast<std::size_t>(source)];
    const bool useExp = exponent > 0.00001f;
    const bool blur = steps > 0;

    // Everything the effect needs, checked before anything is drawn.
    ShaderManager& sm = ShaderManager::instance();
    bool ready = true;
    // requireTarget stands before the && so that it runs for every target and each missing one is
    // logged, not just the first.
    for (render::TextureHandle* t : {&sourceTarget, &target1024_, &target512_, &target256_, &target128_})
        ready = requireTarget(*t) && ready;
    if (blur) ready = requireTarget(target128b_) && ready;
    // A null pointer can mean not wanted or missing, so the test below pairs each with its flag.
    Shader* expShader = useExp ? requireShader(exp_) : nullptr;
    Shader* blurx = blur ? requireShader(blurX_) : nullptr;
    Shader* blury = blur ? requireShader(blurY_) : nullptr;
    Shader* combine = requireShader(glowCombine_);
    if (!ready || (useExp && !expShader) || (blur && (!blurx || !blury)) || !combine) {
        popTarget();
        return;
    }

    TextureManager& tm = TextureManager::instance();
    TextureManager::resetTextureUnits();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);

    downsample(source);
    if (useExp) {
        expShader->bind();
        expShader->setUniform1f("expfactor", exponent);
        expShader->setUniform1i("tex0", 0);
    }
    // With the exponent program this copy runs through it; it stays bound.
    copyTextureToTarget(target256_, target128_);

    for (int i = 0; i < steps; ++i) {
        // With 4 steps t is 0, 0.25, 0.5 and 0.75: the first round has a blur scale of 0 and the
        // full step is not reached.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        blurx->bind();
        blurx->setUniform1f("blurscale", t * xStep);
        blurx->setUniform1f("bluralpha", blurAlpha);
        blurx->setUniform1i("tex", 0);
        // One direction goes into the second 128 target and the other comes back, so the result is
        // in target128_ after any number of rounds, including none.
        copyTextureToTarget(target128_, target128b_);
        blury->bind();
        blury->setUniform1f("blurscale", t * yStep);
        blury->setUniform1f("bluralpha", blurAlpha);
        blury->setUniform1i("tex", 0);
        copyTextureToTarget(target128b_, target128_);
    }

    // Blending starts only now, because the copies before had to replace their target's contents.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1, 1, 1, 1);
    render::setOrthoProjection(1, 1);
    // Popped after the copies, which draw into targets of their own; the combined picture needs
    // the level below bound.
    popTarget();

    combine->bind();
    combine->setUniform1i("tex0", 0);
    combine->setUniform1i("tex1", 1);
    tm.bindTexture(sourceTarget, GL_TEXTURE0);
    tm.bindTexture(target128_, GL_TEXTURE1);
    // Each corner is both position and texture coordinate, as 0 to 1 spans the 1 x 1 projection.
    static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (const auto& c : kCorners) {
        glMultiTexCoord2fARB(GL_TEXTURE0, c[0], c[1]);
        glVertex2f(c[0], c[1]);
    }
    glEnd();

    render::setPerspectiveProjection();
    sm.unbindShader();
    glDepthMask(GL_TRUE);
    TextureManager::resetTextureUnits();
    // Blending ends off even if it was on before, and the additive blend function is not set back,
    // so later blended drawing must set both.
    glDisable(GL_BLEND);
}
