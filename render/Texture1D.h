#pragma once
// A one-dimensional texture of float values (one red channel, linear
// filtering, clamped at the ends), for data a shader samples along one axis:
// a spectrum, a curve. Made on the first upload; deleted with the object.
#include "render/GLTypes.h"

#include <vector>

namespace render {

class Texture1D {
public:
    Texture1D() = default;
    ~Texture1D();
    Texture1D(const Texture1D&) = delete;
    Texture1D& operator=(const Texture1D&) = delete;

    // Replaces the texels with values (its size may change between uploads).
    void upload(const std::vector<float>& values);
    // Binds it on texture unit index (0-based); the unit stays active.
    void bind(int unit) const;
    // Leaves unit index with no 1-D texture bound (and unit 0 active).
    static void unbind(int unit);
    GLuint id() const { return id_; }
    int size() const { return size_; }

private:
    GLuint id_ = 0;
    int size_ = 0;
};

} // namespace render
