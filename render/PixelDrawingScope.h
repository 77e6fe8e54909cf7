#pragma once
// Flat drawing in window pixels for as long as the scope lives (the
// developer GUI): an orthographic projection of width x height with the
// origin top-left and y downwards, shifted by 0.375 pixel so that integer
// coordinates hit whole pixels for lines and filled areas alike; depth test
// and depth writes off, texturing off, alpha blending on. On leaving, the
// view's perspective and depth writes come back; depth test, texturing and
// blending stay as the scope left them.
namespace render {

class PixelDrawingScope {
public:
    PixelDrawingScope(int width, int height);
    ~PixelDrawingScope();
    PixelDrawingScope(const PixelDrawingScope&) = delete;
    PixelDrawingScope& operator=(const PixelDrawingScope&) = delete;
};

} // namespace render
