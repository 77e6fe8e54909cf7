/*
 * Draws a square grid of quads shifted by the camera's remainder within one square, so the texture
 * seems fixed to the world while the grid stays around the camera. init sets the grid's size and
 * has to come first, as a count of 0 draws nothing. draw takes both the vertex shift and the
 * shader's camera position from what the last follow stored.
 */
#include "scenes/Ground.h"

#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "render/DrawState.h"
#include "render/TextureUnit.h"
#include "render/ImmediateBatch.h"
#include "render/MatrixScope.h"

#include <cmath>

namespace scenes {

void Ground::init(const StillParams& params) {
    squareSize_ = params.groundSquareSize();
    squareCount_ = params.groundSquareCount();
    texture_.setName(params.groundTexture());
    // Starting from zero makes the first follow count the camera's whole position as movement: x
    // 25 with squares of 10 leaves an offset of 5.
    lastCamera_ = demomath::Vector3();
    offset_ = demomath::Vector3();
}

void Ground::follow(const demomath::Vector3& camera) {
    offset_ += camera - lastCamera_;
    // fmod by 0 would give NaN and lose the grid for good; a zero square size
    // draws nothing anyway, so the offset simply stays unwrapped then.
    if (squareSize_ != 0.0f) {
        // Dropping whole squares is invisible because every square carries the same texture.
        offset_.x = std::fmod(offset_.x, squareSize_);
        offset_.z = std::fmod(offset_.z, squareSize_);
    }
    lastCamera_ = camera;
}

void Ground::squareOrigin(int i, int j, int count, float size, float& x0, float& z0) {
    // Integer division centres only even counts: 4 squares of size 10 span -20 to 20, while 5 span
    // -20 to 30.
    const int half = count / 2;
    x0 = static_cast<float>(j - half) * size;
    z0 = static_cast<float>(i - half) * size;
}

void Ground::draw(const StillParams& params, float caustics, const demomath::Color3* causticColour) const {
    ShaderManager& shaders = ShaderManager::instance();
    const render::MatrixScope matrix;
    Shader* shader = program_.get();
    if (shader) shader->bind();
    // The fog fades the ground out by its opacity (ground.fs).
    render::enableBlending(render::Blend::Alpha);
    render::setTexturing(true);
    render::setDepthTest(false);
    TextureManager::instance().bindTexture(texture_, render::textureUnit(0));
    if (shader) {
        shader->setUniform3f("cameraposition", lastCamera_.x, lastCamera_.y, lastCamera_.z);
        shader->setUniform1f("fogstart", params.fogStart());
        shader->setUniform1f("fogend", params.fogEnd());
        shader->setUniform1i("groundtexture", 0);
        shader->setUniform1f("caustics", caustics);
        // Without caustics the second texture unit and its uniforms are left untouched, so the
        // shader has to rely on the zero strength set above.
        if (caustics > 0.0f) {
            const demomath::Color3 c = causticColour ? *causticColour : params.causticColor();
            TextureManager::instance().bindTexture(caustic_, render::textureUnit(1));
            shader->setUniform1i("caustictexture", 1);
            shader->setUniform3f("causticcolor", c.r, c.g, c.b);
        }
    }
    render::setColour(1.0f, 1.0f, 1.0f, 1.0f);

    const float s = squareSize_;
    const demomath::Vector3& o = offset_;
    {
        // The inner scope ends the batch while the ground program is still bound.
        render::ImmediateBatch quads(render::Primitive::Quads);
        for (int i = 0; i < squareCount_; ++i) {
            for (int j = 0; j < squareCount_; ++j) {
                float x0 = 0.0f, z0 = 0.0f;
                squareOrigin(i, j, squareCount_, s, x0, z0);
                quads.texCoord(0, 0);
                quads.vertex(x0 - o.x, -o.y, z0 - o.z);
                quads.texCoord(1, 0);
                quads.vertex(x0 + s - o.x, -o.y, z0 - o.z);
                quads.texCoord(1, 1);
                quads.vertex(x0 + s - o.x, -o.y, z0 + s - o.z);
                quads.texCoord(0, 1);
                quads.vertex(x0 - o.x, -o.y, z0 + s - o.z);
            }
        }
    }
    shaders.unbindShader();
}

} // namespace scenes
