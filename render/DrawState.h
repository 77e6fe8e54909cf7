#pragma once
#ifndef VELMORA_SEES_RENDER
#error "render/ is not visible here: link velmora_render, and include only layers below"
#endif
// The pieces of fixed-function drawing state that the layers above set
// between their draws. Each call sets exactly one thing and leaves the rest
// alone; nothing is restored (AlphaBlendScope and PixelDrawingScope are the
// blocks that restore what they changed).
namespace render {

// The current colour (alpha as given) for the vertices and text that follow.
void setColour(float r, float g, float b, float a);
void setDepthTest(bool on);
// Whether drawing writes depth values.
void setDepthWrites(bool on);
// 2D texturing on texture unit 0's target.
void setTexturing(bool on);
// How blending weighs the incoming colour (always by its alpha) against the
// colour already there: kept by one minus the source alpha (Alpha), kept
// whole (Additive), or dropped (SourceOnly).
enum class Blend { Alpha, Additive, SourceOnly };
// Blending on with the given weights.
void enableBlending(Blend blend);
// Blending on, source alpha over one minus source alpha.
inline void enableAlphaBlending() { enableBlending(Blend::Alpha); }
// The weights alone; blending stays on or off as it was.
void setBlendFunction(Blend blend);
void disableBlending();
// Line width in pixels as given (setLineWidth in DrawOps.h scales it).
void setExactLineWidth(float width);
// Clears colour (to the opaque r, g, b) and depth of the bound framebuffer.
void clearScreen(float r, float g, float b);
// Clears only the colour (to the opaque r, g, b) of the bound framebuffer.
void clearColour(float r, float g, float b);
// Clears only the depth of the bound framebuffer.
void clearDepth();

} // namespace render
