#pragma once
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
// How blending weighs the incoming colour against the colour already there:
// the incoming one by its alpha and the one there kept by one minus the
// source alpha (Alpha), kept whole (Additive), or dropped (SourceOnly); or a
// screen (Screen: the incoming colour weighed by one minus the colour there,
// added to it whole, so bright areas approach white smoothly instead of
// clipping; the incoming alpha plays no part).
enum class Blend { Alpha, Additive, SourceOnly, Screen };
// Blending on with the given weights.
void enableBlending(Blend blend);
// Blending on, source alpha over one minus source alpha.
inline void enableAlphaBlending() { enableBlending(Blend::Alpha); }
// The weights alone; blending stays on or off as it was.
void setBlendFunction(Blend blend);
void disableBlending();
// Points drawn as antialiased discs (at the best quality the driver offers)
// instead of squares.
void setSmoothPoints(bool on);
// Line width in pixels as given (setLineWidth in DrawOps.h scales it).
void setExactLineWidth(float width);
// Clears colour (to the opaque r, g, b) and depth of the bound framebuffer.
void clearScreen(float r, float g, float b);
// Clears only the colour (to the opaque r, g, b) of the bound framebuffer.
void clearColour(float r, float g, float b);
// Clears only the depth of the bound framebuffer.
void clearDepth();

} // namespace render
