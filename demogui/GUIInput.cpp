/*
 * Builds the GUI's input snapshot by comparing the window's present state with what the previous
 * capture left in the active context. Each capture moves the mouse and wheel values into their
 * previous fields, so a second one in the same frame would wipe the press and release edges.
 * Held-key queries bypass the snapshot and ask the frame's input.
 */
#include "demogui/GUIInput.h"
#include "demogui/GUIContext.h"

#include "base/Input.h"
#include "base/VirtualKeys.h"

#include <vector>

namespace demogui {

namespace {

// The comma, semicolon and slash/question-mark keys are handed on as the
// characters ',', ';' and '?'; the full stop and minus keys (numbers typed
// into the parameter view) keep the window's codes, since 46 and 45 already
// mean Delete and Insert; the text field knows them (GUIInput.h).
std::vector<GUIKey> makeKeys() {
    std::vector<GUIKey> keys;
    for (int c = 'A'; c <= 'Z'; ++c) keys.push_back({c, c});
    for (int c = '0'; c <= '9'; ++c) keys.push_back({c, c});
    // A repeated key counts at its last place: the second Delete stands after space, so Delete
    // wins when both are hit.
    for (int c : {vk::kBackspace, vk::kEnter, vk::kPageUp, vk::kPageDown, vk::kEnd, vk::kHome, vk::kLeft, vk::kUp,
                  vk::kRight, vk::kDown, vk::kInsert, vk::kDelete, vk::kSpace, vk::kDelete})
        keys.push_back({c, c});
    keys.push_back({vk::kComma, ','});
    keys.push_back({vk::kSemicolon, ';'});
    keys.push_back({vk::kInsert, vk::kInsert});
    keys.push_back({vk::kPageUp, vk::kPageUp});
    keys.push_back({vk::kQuestion, '?'});
    keys.push_back({vk::kPeriod, vk::kPeriod});
    keys.push_back({vk::kMinus, vk::kMinus});
    return keys;
}

} // namespace

GUIInput& GUIInput::instance() { return GUIContext::current().input(); }

const GUIKey* guiKeys(int& count) {
    // Built once and kept, so the returned pointer stays valid between calls.
    static const std::vector<GUIKey> keys = makeKeys();
    count = static_cast<int>(keys.size());
    return keys.data();
}

void captureGUIInput() { captureGUIInput(base::frameInput()); }

void captureGUIInput(const Input& window) {
    GUIInput& in = GUIInput::instance();
    in.prevMouseX = in.mouseX;
    in.prevMouseY = in.mouseY;
    in.mouseX = static_cast<int>(window.mouseX);
    in.mouseY = static_cast<int>(window.mouseY);
    in.prevWheel = in.wheel;
    in.wheel = window.wheel;
    const bool left = window.leftButton;
    const bool right = window.rightButton;
    // The edges need the button state of the previous capture, so they are worked out before
    // leftDown and rightDown are overwritten. A button held over two captures gives neither edge.
    in.leftPressed = left && !in.leftDown;
    in.rightPressed = right && !in.rightDown;
    in.leftReleased = in.leftDown && !left;
    in.rightReleased = in.rightDown && !right;
    in.leftDown = left;
    in.rightDown = right;

    in.keyPressed = false;
    in.keyCode = 0;
    int count = 0;
    const GUIKey* keys = guiKeys(count);
    // The loop runs on after a hit: with A and Enter both hit, Enter overwrites the code of A.
    for (int i = 0; i < count; ++i) {
        if (window.isHit(keys[i].windowKey)) {
            in.keyPressed = true;
            in.keyCode = keys[i].code;
        }
    }
}

bool guiKeyHeld(int windowKey) { return base::frameInput().isDown(windowKey); }
bool guiShiftHeld() { return guiKeyHeld(vk::kShift); }
bool guiCtrlHeld() { return guiKeyHeld(vk::kCtrl); }

} // namespace demogui
