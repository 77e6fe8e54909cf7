/*
 * Gets the camera's right and up axes and, from such axes, appends camera-facing quads to a batch
 * the caller owns.
 */
#include "scenes/SceneUtil.h"

#include "render/DrawOps.h"
#include "render/ImmediateBatch.h"

namespace scenes {

void cameraRightUp(demomath::Vector3& right, demomath::Vector3& up) {
    demomath::Vector3 viewAxis;
    cameraAxes(right, up, viewAxis);
}

void billboardCorners(render::ImmediateBatch& quads, const demomath::Vector3& c, const demomath::Vector3& right,
                      const demomath::Vector3& up, float w, float h, const float (*tex)[2]) {
    const demomath::Vector3 rw = right * w;
    const demomath::Vector3 uh = up * h;
    // The corners run round the edge, so the quad's sides don't cross; with unit axes, w = 0.5
    // spans 1.0 across.
    const demomath::Vector3 corners[4] = {c - rw - uh, c + rw - uh, c + rw + uh, c - rw + uh};
    for (int i = 0; i < 4; ++i) {
        if (tex) quads.texCoord(tex[i][0], tex[i][1]);
        quads.vertex(corners[i].x, corners[i].y, corners[i].z);
    }
}

} // namespace scenes
