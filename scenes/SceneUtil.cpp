#include "scenes/SceneUtil.h"

#include "base/DemoTime.h"
#include "democore/SyncManager.h"
#include "render/DrawOps.h"

#include <GL/glew.h>

#include <set>

namespace scenes {

float eventValue(const std::string& name) { return eventValueAt(name, base::demoTime()); }

float eventValueAt(const std::string& name, int t) {
    SyncManager& sync = SyncManager::instance();
    const auto& events = sync.events();
    if (const auto it = events.find(name); it != events.end() && it->second) return it->second->value(t);
    static std::set<std::string>* reported = new std::set<std::string>(); // never destroyed
    if (reported->insert(name).second) sync.getEvent(name); // logs "Cannot find event <name>!"
    return 0.0f;
}

void cameraRightUp(demomath::Vector3& right, demomath::Vector3& up) {
    demomath::Vector3 viewAxis;
    cameraAxes(right, up, viewAxis);
}

void billboardCorners(const demomath::Vector3& c, const demomath::Vector3& right,
                      const demomath::Vector3& up, float w, float h, const float (*tex)[2]) {
    const demomath::Vector3 rw = right * w;
    const demomath::Vector3 uh = up * h;
    const demomath::Vector3 corners[4] = {c - rw - uh, c + rw - uh, c + rw + uh, c - rw + uh};
    for (int i = 0; i < 4; ++i) {
        if (tex) glTexCoord2f(tex[i][0], tex[i][1]);
        glVertex3f(corners[i].x, corners[i].y, corners[i].z);
    }
}

} // namespace scenes
