#pragma once
// A self-feeding image effect. A render target keeps its picture from frame to
// frame; the scene draws new geometry into it, a shader pass re-renders the
// target through the "feedback" program (mixing in a feed texture and a
// random noise texture), so that what was drawn smears, drifts and decays,
// and the scene finally adds the target's picture over its own frame.
//
// The pass reads the target and writes the result into a partner target of
// the same size, then the two swap names: a texture that is sampled while it
// is being rendered to gives undefined results in OpenGL (on tiled renderers
// visibly so). Without a partner target the pass falls back to drawing the
// target onto itself.
//
// Every texture and the program are held as handles, resolved at their first
// use and again only after a reload, so a frame binds them without a
// look-up by name.
#include "render/ShaderHandle.h"
#include "render/TextureHandle.h"

#include <array>
#include <string>

namespace scenes {

class FeedbackFlow {
public:
    FeedbackFlow();

    // Drawing goes into the target; its previous colour stays (the depth is cleared).
    void beginCapture();
    // One feedback pass standing for kPassMs of demo time; time is the
    // scene's position (scaled by timeModifier), passTime the demo time the
    // pass belongs to (it picks the noise texture).
    void applyFeedback(float time, int passTime, int passMs = kPassMs);
    // The passes due at demo time now: one per kPassMs of demo time since the
    // last pass, on a grid anchored at 0, so the trail decays per millisecond
    // whatever the frame rate and a picture at one moment does not depend on
    // how many frames came before. The first call after construction and a
    // jump back count one, a gap of kMaxPasses or more counts kMaxPasses (and
    // nothing of the earlier picture is left then: clear() it). Call once per
    // drawn frame.
    int passesDue(int now);
    // The passes a frame runs for that many due: all of them up to the
    // budget, else the budget, each standing for an equal share of the time.
    // After a gap of kMaxPasses or more the target starts empty and
    // kPassesAfterGap passes (up to the budget) rebuild the trail's whole
    // memory: in a capture the same 10 ms passes as at any higher rate, so a
    // frame at one frame per second shows the trail a 30 fps frame shows.
    static int passesRun(int due) {
        const int wanted = due >= kMaxPasses ? kPassesAfterGap : due;
        return wanted < passBudget_ ? wanted : passBudget_;
    }
    // The demo time pass i (0 the oldest) of a frame at now belongs to.
    static int passTime(int now, int due, int i);
    // Empties the target (a gap longer than the trail's memory).
    void clear();
    // At most this many passes (each with new strokes) per drawn frame. An
    // offline capture allows kCaptureBudget, so its trail is the one of
    // exact 10 ms passes at any rate; real
    // time keeps the frame cost low on slow machines with longer passes.
    static void setPassBudget(int passes) { passBudget_ = passes < 1 ? 1 : passes; }
    static int passBudget() { return passBudget_; }
    static constexpr int kRealTimeBudget = 2;
    static constexpr int kCaptureBudget = 40;
    static constexpr int kPassMs = 10;
    // After this many passes nothing of the earlier picture is left (the
    // shader takes a fixed amount off every pass on top of the decay), so a
    // longer gap would change nothing.
    static constexpr int kMaxPasses = 40;
    static constexpr int kPassesAfterGap = kMaxPasses;
    // The target drawn over the whole current viewport (blending is the caller's).
    void drawResult();
    // One 10 ms step of the flow mode (the cross-fade advances); nothing
    // while it is off. Steps draw nothing: a replay of thousands of steps
    // (a jump, a rewind) would otherwise queue thousands of passes in the
    // driver, whose memory the process keeps.
    void updateFlow();
    // Draws the cross-fade of the current step into the target
    // "feedbackflow". Each drawing covers the whole target, so only the last
    // step's picture counts: call once per frame before the target is read;
    // nothing happens while flow mode is off or when no step ran since.
    void drawFlow();
    // Whether the target "feedbackflow" lags behind the steps run.
    bool flowStale() const { return flowOn_ && flowStale_; }
    void setFlowMode(bool on);

    // Advances the caustic cross-fade by one step (the CPU half of updateFlow).
    void advanceFlow();
    // "cau_" + n in three digits + ".jpg".
    static std::string causticName(int n);

    // The target the effect works in, and its ping-pong partner ("" for none).
    void setTargetName(const std::string& name, const std::string& partner = "");
    const std::string& targetName() const { return target_.name(); }
    const std::string& partnerName() const { return partner_.name(); }

    bool flowOn() const { return flowOn_; }
    float phase() const { return phase_; }
    int frameNumber() const { return frameNumber_; }
    const std::string& sourceTexture() const { return flowTextures_[source_].name(); }
    const std::string& nextTexture() const { return flowTextures_[next_].name(); }
    const std::string& feedTexture() const { return feedFromFlow_ ? flowTarget_.name() : flowTextures_[0].name(); }
    float fade() const { return fade_; }

    // Tunables, copied in by the scene every update.
    float effectSpeed = 1.0f;
    float feedPower = 0.01f;
    float noisePower = 0.01f;
    float vorticity = 0.1f;
    float timeModifier = 1.0f;

private:
    bool flowOn_ = false;
    float phase_ = 0.0f;
    int frameNumber_ = 1;
    // "flowtest.png" at 0, then the caustic frames 1 ... 32 (causticName).
    std::array<render::TextureHandle, 33> flowTextures_;
    int source_ = 0, next_ = 0; // indices into flowTextures_
    bool feedFromFlow_ = false; // feed texture: flowTarget_, else flowTextures_[0]
    render::TextureHandle flowTarget_{"feedbackflow"};
    std::array<render::TextureHandle, 3> noise_;
    render::ShaderHandle program_{"feedback"};
    float fade_ = 0.0f;
    bool flowStale_ = false;
    render::TextureHandle target_{"feedback_0"};
    render::TextureHandle partner_;
    static inline int passBudget_ = kRealTimeBudget;
    bool passed_ = false;
    int lastPassTick_ = 0;
};

} // namespace scenes
