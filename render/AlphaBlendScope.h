#pragma once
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
