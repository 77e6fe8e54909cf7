/*
 * Shows clock values and the current view's name: lines formats them afresh from DemoClock and
 * GUIManager on each call, and draw paints them over the frame and under the widgets.
 */
#include "demogui/GeneralInfoWindow.h"

#include "democore/DemoClock.h"
#include "demogui/GUIDraw.h"
#include "demogui/InfoLines.h"
#include "demogui/GUIManager.h"

namespace demogui {

std::vector<std::string> GeneralInfoWindow::lines() const {
    const democore::DemoClock& sys = democore::DemoClock::instance();
    return {infoLine("fps = ", sys.fps()), infoLine("time = ", sys.time()), infoLine("demo end = ", sys.demoEnd()),
            infoLine("jump time = ", sys.jumpTime()), GUIManager::viewName(GUIManager::instance().currentView())};
}

void GeneralInfoWindow::draw() {
    drawFrame();
    drawInfoLines(*this, lines());
    drawWidgets();
}

} // namespace demogui
