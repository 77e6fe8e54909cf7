#pragma once
// Drawing operations shared by the post-processing stack, the scenes and the
// developer GUI: full-screen quads in a unit orthographic projection, the
// texture-to-render-target copy, the camera axes for billboards, and line
// width and point size scaled by fixed factors.
#include "demomath/Color.h"
#include "demomath/Vector3.h"

#include <string>

namespace render {
class TextureHandle;
}

// Binds the texture on unit 0 and draws it over the unit square (texture
// coordinates equal to the vertices) in a 1 x 1 orthographic projection,
// then restores the perspective. Colour, blending, depth and any bound
// program are the caller's.
void drawFullscreenTexture(const std::string& name);
void drawFullscreenTexture(render::TextureHandle& texture);

// Draws source full-screen into the render target destination (blending off,
// white) and returns to the window framebuffer and viewport. A program bound
// by the caller stays in use; source and destination may be the same texture.
void copyTextureToTarget(const std::string& source, const std::string& destination);
void copyTextureToTarget(render::TextureHandle& source, render::TextureHandle& destination);

// The unit square (0,0)-(1,1) with matching texture coordinates, in the
// current projection: a full-screen pass under setOrthoProjection(1, 1).
void drawUnitQuad();

// An untextured quad over the whole view in the given colour, applied with
// its alpha scale (depth test and depth writes off during the draw; blending
// is the caller's).
void drawFullscreenQuad(const demomath::Color4& colour);

// Right, up and view axes of the current model-view matrix (the rows of its
// rotation part), for quads that face the camera.
void cameraAxes(demomath::Vector3& right, demomath::Vector3& up, demomath::Vector3& viewAxis);

// Line factor 1.4 and point factor 1.6; run once when the window exists.
void setDrawScaleFactors();
float lineScaleFactor();
float pointScaleFactor();
// glLineWidth / glPointSize scaled by the factors.
void setLineWidth(float width);
void setPointSize(float size);
// Multisampled rasterising on or off (a window opened without samples
// ignores it): what the automatic quality can still drop once the window is open.
void setMultisampling(bool on);
