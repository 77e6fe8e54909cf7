#pragma once
// Perspective settings and viewport size; sets OpenGL's default state when
// OpenGL starts. OpenGL is touched only after init(), so size changes that
// arrive before a context exists are merely stored.
class GLView {
public:
    // Projection = identity then the perspective; model-view = identity.
    void perspective();
    // Stores the size (height at least 1), sets the viewport, re-applies the perspective.
    void resize(int width, int height);
    // First set-up after the context is current; returns true.
    bool init(int width, int height);
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    int width() const { return width_; }
    int height() const { return height_; }
    float fov() const { return fov_; }
    float nearPlane() const { return near_; }
    float farPlane() const { return far_; }

private:
    float near_ = 0.1f;
    float far_ = 1000.0f;
    float fov_ = 45.0f;
    int width_ = 1024;
    int height_ = 768;
    bool glReady_ = false;
};
