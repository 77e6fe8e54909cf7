#pragma once
// The Still scene's ground: a grid of textured squares under the camera. The
// grid follows the camera by whole squares, so it seems endless while only
// squareCount x squareCount squares are drawn; its shader fogs it by distance.
#include "demomath/Color.h"
#include "demomath/Vector3.h"
#include "render/ShaderHandle.h"
#include "render/TextureHandle.h"
#include "scenes/SceneParams.h"

#include <string>

namespace scenes {

class Ground {
public:
    // Reads "groundsquaresize", "groundsquarecount" and "groundtexture" of
    // namespace still; lastCamera and offset start at (0,0,0).
    void init(const StillParams& params);
    // Accumulates the camera's movement since the last follow; x and z wrap
    // inside one square (remainder with the sign of the dividend), y does not,
    // so the grid stays at height -camera.y.
    void follow(const demomath::Vector3& camera);
    // One quad per square through the "ground" program (needs a GL context).
    // caustics (0 for none) scales the caustic light of the render target
    // "feedbackflow" laid over the ground.
    // caustics: the strength of the caustic light (0: none) in the colour
    // given (the script's "causticcolor" when none is).
    void draw(const StillParams& params, float caustics = 0.0f, const demomath::Color3* causticColour = nullptr) const;

    const demomath::Vector3& lastCamera() const { return lastCamera_; }
    const demomath::Vector3& offset() const { return offset_; }
    float squareSize() const { return squareSize_; }
    int squareCount() const { return squareCount_; }
    const std::string& textureName() const { return texture_.name(); }

    // The corner (x0, z0) of square (row i, column j) before the offset is taken off.
    static void squareOrigin(int i, int j, int count, float size, float& x0, float& z0);

private:
    demomath::Vector3 lastCamera_;
    demomath::Vector3 offset_;
    float squareSize_ = 0.0f;
    int squareCount_ = 0;
    // Resolved at the first draw and again only after a reload.
    mutable render::TextureHandle texture_, caustic_{"feedbackflow"};
    mutable render::ShaderHandle program_{"ground"};
};

} // namespace scenes
