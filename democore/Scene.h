#pragma once
// A scene placed on the timeline. The production owns its scenes and steps
// them in fixed 10 ms steps while one of their timeline entries is active.

namespace democore {

class Scene {
public:
    virtual ~Scene() = default;
    virtual void init() = 0;   // for every registered scene by the production's init
    virtual void deinit() = 0; // before a re-initialisation (F2, J)
    virtual void update() = 0; // one fixed 10 ms simulation step
    virtual void draw() = 0;   // the scene for the current frame
    // For a frame that is not shown but that later frames build on (the
    // pre-roll of a capture that starts late): draws only what the scene
    // keeps from frame to frame, such as a feedback trail, exactly as draw()
    // would, and nothing of the picture itself. A scene whose picture is a
    // function of the moment alone draws nothing.
    virtual void drawTrail() {}

    // Progress through the current timeline entry: 0 at its start towards 1 at its end.
    float position = 0.0f;
};

} // namespace democore
