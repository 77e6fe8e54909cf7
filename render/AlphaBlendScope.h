#pragma once
#ifndef VELMORA_SEES_RENDER
#error "render/ is not visible here: link velmora_render, and include only layers below"
#endif
// Alpha blending (source alpha over one minus source alpha) for as long as
// the scope lives; blending is off after it, whatever it was before: the
// passes that use it start from blending off.
namespace render {

class AlphaBlendScope {
public:
    AlphaBlendScope();
    ~AlphaBlendScope();
    AlphaBlendScope(const AlphaBlendScope&) = delete;
    AlphaBlendScope& operator=(const AlphaBlendScope&) = delete;
};

} // namespace render
