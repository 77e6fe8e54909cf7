#pragma once
// The developer GUI's owner: every window and dialog, the three views, input
// routing and drawing. Created and initialised on first use (after initGUI
// remembered the screen and the production); owned by the production's
// GUIContext.
#include "demogui/GUIDialog.h"
#include "demogui/GUIWindow.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace democore {
class Demo;
}

namespace demogui {

class GeneralInfoWindow;
class RenderStatisticsWindow;
class HelpWindow;
class ParameterWindow;

// Once at start-up, after the fonts are registered: remembers the window
// size and the production, sets "guifont" to scale 0.5, sets up the palette
// and creates the manager.
void initGUI(democore::Demo* production);

class GUIManager {
public:
    static GUIManager& instance();
    // Lays the windows out for the screen initGUI remembered.
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    static constexpr int kViews = 3;

    // Routes this frame's input; true when the GUI used it (a dialog is open,
    // or a window of the current view holds the keyboard), so the caller
    // skips the production's keys.
    bool handleInput();
    // The current view's windows, the mouse marker, then the active dialog.
    void draw();
    // Opens the dialog of that kind for requester; its result comes back
    // through requester->onDialogResult(message, result). Returns the dialog
    // so the requester can set its text.
    GUIDialog* openDialog(GUIWindow* requester, DialogKind kind, const std::string& message);

    int currentView() const { return currentView_; }
    // "timeline view", "spline editor view", "parameter view" ("" otherwise).
    static const char* viewName(int view);
    // The windows of view 1..3 in list order.
    const std::vector<GUIWindow*>& view(int n) const { return views_.at(n - 1); }

    // Takes a window into the GUI: gives it this manager, runs its
    // createWidgets and puts it into each of the listed views, at the front
    // of the list when first is set (the timeline window leads view 1; the
    // spline editor is view 2). This is how the editor windows plug in.
    GUIWindow* addWindow(std::unique_ptr<GUIWindow> window, std::initializer_list<int> views, bool first = false);

    GUIDialog* activeDialog() const { return activeDialog_; }
    GUIDialog* dialog(DialogKind kind) const;
    GeneralInfoWindow* generalInfoWindow() const { return generalInfo_; }
    RenderStatisticsWindow* renderStatisticsWindow() const { return renderStatistics_; }
    // Whether the current view holds the render statistics window.
    bool showsRenderStatistics() const;
    HelpWindow* helpWindow() const { return help_; }
    ParameterWindow* parameterWindow() const { return parameters_; }
    democore::Demo* production() const { return production_; }
    // A line the GUI shows about the last reload of a saved file (installed
    // by the program; none by default).
    using StatusSource = std::function<std::string()>;
    void setStatusSource(StatusSource source) { statusSource_ = std::move(source); }
    const StatusSource& statusSource() const { return statusSource_; }
    void setProduction(democore::Demo* production) { production_ = production; }

private:
    void initialise();

    democore::Demo* production_ = nullptr;
    int currentView_ = 1;
    std::array<std::vector<GUIWindow*>, kViews> views_;
    std::vector<std::unique_ptr<GUIWindow>> windows_;
    std::array<std::unique_ptr<GUIDialog>, 3> dialogs_;
    GeneralInfoWindow* generalInfo_ = nullptr;
    RenderStatisticsWindow* renderStatistics_ = nullptr;
    HelpWindow* help_ = nullptr;
    ParameterWindow* parameters_ = nullptr;
    StatusSource statusSource_;

    GUIDialog* activeDialog_ = nullptr;
    GUIWindow* requester_ = nullptr;
    DialogKind dialogKind_ = DialogKind::Confirmation;
    DialogResult lastResult_;
    std::string message_;
};

} // namespace demogui
