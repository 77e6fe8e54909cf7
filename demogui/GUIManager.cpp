/*
 * Owns the GUI's windows and dialogs, and runs them frame by frame. Start-up stores the screen and
 * font in the context, then builds the manager, which lays everything out from them. Each frame
 * handleInput feeds either the open dialog or the current view's windows, and draw paints the same
 * view with the dialog on top. A window gets a dialog through openDialog and its answer later
 * through onDialogResult.
 */
#include "demogui/GUIManager.h"
#include "demogui/GUIContext.h"

#include "render/Projection.h"
#include "demogui/GeneralInfoWindow.h"
#include "demogui/GUIConfirmationDialog.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIInfoDialog.h"
#include "demogui/GUIInput.h"
#include "demogui/GUIPalette.h"
#include "demogui/GUITextInputDialog.h"
#include "demogui/HelpWindow.h"
#include "demogui/ParameterWindow.h"
#include "demogui/RenderStatisticsWindow.h"
#include "demogui/SplineEditorWindow.h"
#include "demogui/TimelineWindow.h"
#include "render/FontManager.h"
#include "render/PixelDrawingScope.h"

#include <algorithm>

namespace demogui {

void initGUI(democore::Demo* production) {
    const auto [width, height] = render::screenSize();
    setGUIScreen(width, height);
    Font* font = FontManager::instance().getFont("guifont");
    if (font) font->setScale(0.5f);
    setGUIFont(font);
    palette().reset();
    // The first instance() call builds the manager, so the screen and font must already be set.
    // The windows' createWidgets run inside that call, while production() is still null.
    GUIManager::instance().setProduction(production);
}

GUIManager& GUIManager::instance() { return GUIContext::current().manager(); }

// The context stores its manager only after this constructor returns, so code run from here must
// use the pointer given by setManager: GUIManager::instance() would start building a second
// manager.
GUIManager::GUIManager() { initialise(); }

GUIManager::~GUIManager() = default;

void GUIManager::initialise() {
    const int w = guiScreenWidth(), h = guiScreenHeight();
    // Centred: on an 800 x 600 screen the corner is (300, 250). The slots follow DialogKind's
    // order, which dialog() relies on.
    dialogs_[0] = std::make_unique<GUIConfirmationDialog>((w - 200) / 2, (h - 100) / 2, 200, 100);
    dialogs_[1] = std::make_unique<GUIInfoDialog>((w - 200) / 2, (h - 100) / 2, 200, 100);
    dialogs_[2] = std::make_unique<GUITextInputDialog>((w - 200) / 2, (h - 100) / 2, 200, 100);
    for (auto& d : dialogs_) {
        d->setManager(this);
        d->createWidgets();
    }
    // View 1 ("timeline view") leads with the timeline window; view 2
    // ("spline editor view") is the spline editor alone.
    addWindow(std::make_unique<TimelineWindow>(0, 300, w, 250 + 64 + 55), {1}); // + the song's band and the track strip
    addWindow(std::make_unique<SplineEditorWindow>(0, 100, w, 550), {2});
    generalInfo_ = static_cast<GeneralInfoWindow*>(
        addWindow(std::make_unique<GeneralInfoWindow>(20, 35, 140, 72), {1, 3}));
    renderStatistics_ = static_cast<RenderStatisticsWindow*>(
        addWindow(std::make_unique<RenderStatisticsWindow>(20, 120, 150, 70), {1, 3}));
    help_ = static_cast<HelpWindow*>(addWindow(std::make_unique<HelpWindow>(w - 200, 35, 150, 72), {1, 3}));
    // View 3 ("parameter view") edits the parameters of the scenes playing
    // now, between the information windows and the help; it sizes its height.
    parameters_ = static_cast<ParameterWindow*>(
        addWindow(std::make_unique<ParameterWindow>(180, 35, std::clamp(w - 400, 300, 560), 100), {3}));
    currentView_ = 1;
}

GUIWindow* GUIManager::addWindow(std::unique_ptr<GUIWindow> window, std::initializer_list<int> views, bool first) {
    GUIWindow* raw = window.get();
    // windows_ owns the window while the views hold plain pointers to it; these stay valid as the
    // vector grows, since only the unique_ptr moves.
    windows_.push_back(std::move(window));
    raw->setManager(this);
    raw->createWidgets();
    for (int v : views) {
        // A view number outside 1 to 3 makes at() throw.
        auto& list = views_.at(v - 1);
        list.insert(first ? list.begin() : list.end(), raw);
    }
    return raw;
}

// Kinds start at 1 and slots at 0: TextInput = 3 reads dialogs_[2].
GUIDialog* GUIManager::dialog(DialogKind kind) const { return dialogs_.at(static_cast<int>(kind) - 1).get(); }

bool GUIManager::showsRenderStatistics() const {
    if (!renderStatistics_ || currentView_ < 1 || currentView_ > static_cast<int>(views_.size())) return false;
    const auto& windows = views_.at(currentView_ - 1);
    return std::find(windows.begin(), windows.end(), renderStatistics_) != windows.end();
}

const char* GUIManager::viewName(int view) {
    switch (view) {
    case 1: return "timeline view";
    case 2: return "spline editor view";
    case 3: return "parameter view";
    default: return "";
    }
}

bool GUIManager::handleInput() {
    const GUIInput& in = GUIInput::instance();
    if (activeDialog_) {
        GUIDialog* d = activeDialog_;
        deliverMouseEvents(*d);
        // Inside the dialog its own routing passes the key on (to the focused
        // widget, or to the dialog itself); giving it here as well would type
        // every character twice.
        if (in.keyPressed && !d->contains(in.mouseX, in.mouseY)) d->onKey(in.keyCode);
        if (!d->update()) return true;
        lastResult_ = d->result();
        // Cleared before the requester is told, so that onDialogResult can open another dialog
        // without it being closed here.
        activeDialog_ = nullptr;
        if (requester_) requester_->onDialogResult(message_, lastResult_);
        // The closing frame counts as used too, so the key that ended the dialog does not reach
        // the production.
        return true;
    }
    if (guiCtrlHeld()) {
        // With several digits held the highest view wins, and the new view's windows already get
        // this frame's input.
        for (int v = 1; v <= kViews; ++v)
            if (guiKeyHeld('0' + v)) currentView_ = v;
    }
    bool used = false;
    // update() stands left of the ||, so each window is updated even after an earlier one used the
    // input.
    for (GUIWindow* w : views_.at(currentView_ - 1)) used = w->update() || used;
    return used;
}

void GUIManager::draw() {
    const render::PixelDrawingScope pixels(guiScreenWidth(), guiScreenHeight());
    palette().reset();
    for (GUIWindow* w : views_.at(currentView_ - 1)) w->draw();
    const GUIInput& in = GUIInput::instance();
    fillRect(in.mouseX - 2, in.mouseY - 2, 4, 4, Color4(1.0f, 0.0f, 0.0f, 1.0f));
    if (activeDialog_) activeDialog_->draw();
}

GUIDialog* GUIManager::openDialog(GUIWindow* requester, DialogKind kind, const std::string& message) {
    GUIDialog* d = dialog(kind);
    // open() resets the dialog to its default text, so the requester sets its own text on the
    // returned pointer afterwards. One dialog runs at a time: a new call replaces the active one
    // and its requester.
    d->open();
    activeDialog_ = d;
    requester_ = requester;
    dialogKind_ = kind;
    message_ = message;
    return d;
}

} // namespace demogui
